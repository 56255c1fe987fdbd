/*
 * Checks the interactive widgets and the text label by driving them as a player would, through the
 * scene's pointer, key and text events, and then reading their values, their child nodes and the
 * events they sent. Listeners append to local vectors, so the tests see the order and number of
 * notifications as well as the final value. The label tests replace real fonts with a measurer of
 * fixed character widths, which makes wrapping and sizes plain arithmetic. Most checks follow
 * directly after the call, because the widgets react at once and not on a later frame.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/format/utf8.h"
#include "platform/scene/dropdown.h"
#include "platform/scene/event_trigger.h"
#include "platform/scene/input_field.h"
#include "platform/scene/label.h"
#include "platform/scene/rect_mask.h"
#include "platform/scene/slider.h"
#include "platform/scene/toggle.h"
#include "platform/scene/toggle_group.h"
#include "tests/platform/scene/scene_fixture.h"

namespace okey {
namespace {

using test::box;

// Presses and releases at one point. Tests with several clicks pass growing times, so that later
// presses are also later in the scene's event time.
void click(Scene& scene, Vec2 at, double time = 0) {
    scene.events().pointerDown(at, time);
    scene.events().pointerUp(at);
}

TEST(Slider, ClampsRoundsAndNotifiesOnlyOnChange) {
    Scene scene;
    auto& slider = box(scene.root(), "CreateSlider", {0, 0}, {500, 40}).add<Slider>();
    std::vector<float> seen;
    slider.onValueChanged.addListener([&seen](float v) { seen.push_back(v); });
    // The value is still inside the range after this, so it brings no event; the first one
    // recorded is the 10 from raising the minimum.
    slider.setMaxValue(1000);
    slider.setMinValue(10);  // raises the value to the new minimum
    slider.setWholeNumbers(true);
    slider.setValue(250.4f);
    slider.setValue(250.2f);  // rounds to the same whole number: no event
    slider.setValue(5000);
    slider.setValue(-5);
    // A value that is not a number is ignored: it changes nothing and adds no event, so the list
    // ends with the 10 from the call before.
    slider.setValue(NAN);
    EXPECT_EQ(seen, (std::vector<float>{10, 250, 1000, 10}));

    // Raising the minimum above the old maximum before setting the new maximum still ends with
    // the range asked for.
    slider.setMinValue(2000);
    slider.setMaxValue(5000);
    slider.setValue(2500);
    EXPECT_EQ(slider.value(), 2500);
    // The share is counted from the minimum: (2500 - 2000) / (5000 - 2000).
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 500.f / 3000.f);
}

TEST(Slider, PressAndDragSetTheValueFromThePointer) {
    Scene scene;
    Node& n = box(scene.root(), "slider", {0, 0}, {400, 40});
    auto& slider = n.add<Slider>();
    Node& fill = n.addChild("Fill");
    // With its pivot on the left, the fill grows to the right from a fixed point when its width
    // changes.
    fill.setPivot({0, 0.5f});
    slider.setFillRect(&fill);
    slider.setMaxValue(100);
    slider.setWholeNumbers(true);
    auto& ev = scene.events();

    // The slider spans x -200 to 200, so -100 is 100 of 400 units along, which gives 25 on a scale
    // to 100.
    ev.pointerDown({-100, 0}, 0);  // a quarter of the way
    EXPECT_EQ(slider.value(), 25);
    ev.pointerMove({100, 5});
    // The drag that began on the slider goes on steering it after the pointer has left its area.
    ev.pointerMove({500, 5});  // beyond the end: clamped
    EXPECT_EQ(slider.value(), 100);
    ev.pointerUp({500, 5});
    EXPECT_FLOAT_EQ(fill.size().x, 400);

    slider.setValue(50);
    EXPECT_FLOAT_EQ(fill.size().x, 200);
    EXPECT_FLOAT_EQ(fill.localPosition().x, -200);  // stays anchored at the left edge

    slider.setInteractable(false);
    // This press at the left end would give 0 if the slider still took input.
    ev.pointerDown({-200, 0}, 1);
    EXPECT_EQ(slider.value(), 50);
}

// Three toggles share one group, 200 units apart. Turning one on has to turn off the one that was
// on, and graphics and events must follow.
TEST(ToggleGroup, KeepsOneOnUnlessSwitchOffIsAllowed) {
    Scene scene;
    Node& groupNode = scene.root().addChild("group");
    auto& group = groupNode.add<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        Node& n = box(groupNode, "choice" + std::to_string(i), {200.f * i, 0});
        Node& check = n.addChild("Checkmark");
        auto& t = n.add<Toggle>();
        t.setGraphic(&check);
        t.setGroup(&group);
        toggles.push_back(&t);
    }
    // The listeners are added after the toggles have joined the group, so the log holds just what
    // the clicks and later calls cause.
    std::vector<std::string> log;
    for (int i = 0; i < 3; ++i)
        toggles[i]->onValueChanged.addListener(
            [&log, i](bool on) { log.push_back(std::to_string(i) + (on ? "on" : "off")); });

    click(scene, {0, 0});
    // The group turns the old choice off before the new one reports itself on, which is why the
    // log reads 0off and then 2on.
    click(scene, {400, 0}, 1);
    click(scene, {400, 0}, 2);  // clicking the one that is on keeps it on
    EXPECT_EQ(log, (std::vector<std::string>{"0on", "0off", "2on"}));
    EXPECT_EQ(group.activeToggles(), (std::vector<Toggle*>{toggles[2]}));
    EXPECT_TRUE(toggles[2]->graphic()->active());
    EXPECT_FALSE(toggles[0]->graphic()->active());

    group.setAllowSwitchOff(true);
    // With switching off allowed, the same click that had no effect before now turns the toggle
    // off and adds the fourth log entry.
    click(scene, {400, 0}, 3);
    EXPECT_FALSE(group.anyTogglesOn());

    // The change is made silently, so the log still has the four entries from the clicks.
    toggles[1]->setIsOnWithoutNotify(true);
    EXPECT_EQ(log.size(), 4u);
    // Once it has left, turning on a member of the group no longer turns this toggle off.
    toggles[1]->setGroup(nullptr);
    toggles[0]->setIsOn(true);
    EXPECT_TRUE(toggles[1]->isOn());  // left the group
}

// Follows one field through typing, editing and both ways of ending an edit. The order counts:
// each step starts from the text and the focus that the step before left.
TEST(InputField, EndsEditOnEnterAndFocusLossAndKeepsTheLimit) {
    Scene scene;
    Node& n = box(scene.root(), "NameCContent", {0, 0}, {400, 60});
    Node& textNode = n.addChild("Text");
    textNode.add<Label>();
    Node& placeholder = n.addChild("Placeholder");
    auto& field = n.add<InputField>();
    field.setTextLabel(&textNode);
    field.setPlaceholder(&placeholder);
    field.setCharacterLimit(6);
    std::vector<std::string> ended;
    field.onEndEdit.addListener([&ended](const std::string& t) { ended.push_back(t); });
    auto& ev = scene.events();
    EXPECT_TRUE(placeholder.active());

    field.focus();
    EXPECT_EQ(ev.focusedInput(), &field);
    ev.textInput("Gül");
    // Three of the six characters are used, so only the first three of these fit. The result takes
    // eight bytes, since two of its letters need two bytes each.
    ev.textInput("şen<b>");  // cut at six characters, not six bytes
    EXPECT_EQ(field.text(), "Gülşen");
    EXPECT_FALSE(placeholder.active());
    EXPECT_FALSE(textNode.get<Label>()->richText());  // typed tags show as typed
    // Backspace removes the last letter, and Home followed by Delete removes the first. The next
    // input therefore goes in at the front, where four letters are left.
    ev.key(Key::Backspace);
    ev.key(Key::Home);
    ev.key(Key::Delete);
    ev.textInput("Ç\n\u202E\u2028");  // controls and direction marks are not text
    EXPECT_EQ(field.text(), "Çülşe");
    ev.key(Key::KeypadEnter);
    EXPECT_EQ(ended, (std::vector<std::string>{"Çülşe"}));
    EXPECT_EQ(ev.focusedInput(), nullptr);
    // The field gave up the focus on Enter, so this text has no receiver.
    ev.textInput("x");
    EXPECT_EQ(field.text(), "Çülşe");

    click(scene, {0, 0});  // focus again, then press elsewhere
    // Moves the caret to the end, so the next character is appended wherever the click had put the
    // caret.
    ev.key(Key::End);
    ev.textInput("!");
    click(scene, {0, 400}, 1);
    EXPECT_EQ(ended, (std::vector<std::string>{"Çülşe", "Çülşe!"}));

    // Text set by code obeys the same limit of six characters, counting the space.
    field.setText("çok uzun bir isim");
    EXPECT_EQ(field.text(), "çok uz");
    ev.textInput("\xff\xfe");  // broken bytes from the platform are dropped, not stored
}

TEST(InputField, DisabledFieldCannotBeFocused) {
    Scene scene;
    Node& n = box(scene.root(), "chatInputField", {0, 0}, {400, 60});
    auto& field = n.add<InputField>();
    field.setInteractable(false);
    click(scene, {0, 0});
    EXPECT_EQ(scene.events().focusedInput(), nullptr);
    field.setInteractable(true);
    field.focus();
    EXPECT_TRUE(field.isFocused());
    scene.events().textInput("a");
    // Once disabled, the field takes no more text although it had the focus, and a click does not
    // give the focus back.
    field.setEnabled(false);
    scene.events().textInput("b");
    click(scene, {0, 0}, 1);
    EXPECT_FALSE(field.isFocused());
    EXPECT_EQ(field.text(), "a");
}

TEST(Dropdown, ChoosesAnOptionFromItsList) {
    Scene scene;
    Node& n = box(scene.root(), "DropdownMenu", {0, 0}, {300, 50});
    Node& caption = n.addChild("Label");
    caption.add<Label>();
    auto& dd = n.add<Dropdown>();
    dd.setCaptionLabel(&caption);
    // Setting the options shows the first one in the caption without any choice having been made.
    dd.setOptions({"Uyarı", "Sustur", "<b>Ban</b>"});
    std::vector<int> seen;
    dd.onValueChanged.addListener([&seen](int v) { seen.push_back(v); });
    EXPECT_EQ(caption.get<Label>()->text(), "Uyarı");

    click(scene, {0, 0});
    ASSERT_TRUE(dd.isExpanded());
    click(scene, {700, 400}, 1);  // anywhere else closes the list and changes nothing
    EXPECT_FALSE(dd.isExpanded());
    EXPECT_TRUE(seen.empty());

    click(scene, {0, 0}, 2);
    // Rows of 48 below the widget's bottom edge (y = -25): the third row is centred at -145.
    click(scene, {0, -145}, 3);
    EXPECT_FALSE(dd.isExpanded());
    EXPECT_EQ(dd.value(), 2);
    EXPECT_EQ(caption.get<Label>()->text(), "<b>Ban</b>");
    EXPECT_FALSE(caption.get<Label>()->richText());
    // The value is already 2, the last index, and 7 adds no event. The call with -1 ends at 0 and
    // is reported.
    dd.setValue(7);
    dd.setValue(-1);
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
    // Nodes of the closed list are cleared out here, before the root's children are counted.
    scene.collectGarbage();
    EXPECT_EQ(scene.root().childCount(), 1);  // list and blocker are gone
}

// The view covers y -50 to 50 and the later sibling y -300 to -100. The third row at -145 lies
// outside the first and under the second, so the click reaches it only if the open list is neither
// masked nor covered.
TEST(Dropdown, ListIsNotClippedByTheScrollViewAround) {
    Scene scene;
    Node& view = box(scene.root(), "view", {0, 0}, {400, 100});
    view.add<RectMask>();
    Node& n = box(view, "DropdownMenu", {0, 0}, {300, 50});
    auto& dd = n.add<Dropdown>();
    dd.setOptions({"a", "b", "c"});
    box(scene.root(), "later sibling", {0, -200}, {400, 200});
    click(scene, {0, 0});
    click(scene, {0, -145}, 1);
    EXPECT_EQ(dd.value(), 2);
}

TEST(EventTrigger, CallsItsPressListeners) {
    Scene scene;
    auto& trigger = box(scene.root(), "PullTile", {0, 0}).add<EventTrigger>();
    int presses = 0;
    trigger.onPointerDownEvent.addListener([&presses](PointerEvent& e) {
        ++presses;
        EXPECT_EQ(e.hit->name(), "PullTile");
    });
    click(scene, {0, 0});
    EXPECT_EQ(presses, 1);
}

// Every character is 10 units wide at size 20 (scaled by size), bold adds 1 per character.
struct FakeMeasurer : TextMeasurer {
    Vec2 measure(std::string_view s, float size, bool bold) const override {
        // Counts characters and not bytes, so a Turkish letter of two bytes is as wide as any
        // other.
        const auto chars = static_cast<float>(fmt::utf8Length(s));
        return {chars * (size / 2 + (bold ? 1 : 0)), size};
    }
};

TEST(Label, PreferredWidthMeasuresTheWidestStyledLine) {
    Scene scene;
    FakeMeasurer measurer;
    scene.setTextMeasurer(&measurer);
    auto& label = scene.root().addChild("ToastObj2").add<Label>();
    label.setFontSize(20);
    label.setText("Giriş yapılıyor.");
    // Sixteen characters of 10 units each.
    EXPECT_FLOAT_EQ(label.preferredWidth(), 160);
    label.setText("<size=40>ab</size>c\n<b>defg</b>");
    EXPECT_FLOAT_EQ(label.preferredWidth(), 50);  // 2·20 + 10 against 4·11 bold
    // Each line is as tall as its largest text: 40 for the first and 20 for the second.
    EXPECT_FLOAT_EQ(label.preferredHeight(), 60);
    label.setRichText(false);
    // The first line is now 19 plain characters, 9 and 7 of them from the size tags.
    EXPECT_FLOAT_EQ(label.preferredWidth(), 190);  // the tags count as characters
}

TEST(Label, WrapsAtTheNodeWidthAndCanFitItsHeight) {
    Scene scene;
    FakeMeasurer measurer;
    scene.setTextMeasurer(&measurer);
    Node& log = scene.root().addChild("GameChatLorem");
    log.setSize({100, 10});
    auto& label = log.add<Label>();
    label.setFontSize(20);  // 10 units a character, 20 a line
    struct Case {
        const char* text;
        float height;
    };
    // A line holds 100 units, which is ten characters at size 20. Empty text still takes one line,
    // and so does the empty line between two breaks.
    const Case cases[] = {
        {"", 20},
        {"short", 20},
        {"ten chars!", 20},                 // exactly the width
        {"aaaa bbbb cccc", 40},             // "aaaa bbbb " then "cccc"
        {"abcdefghijklmnopqrstuvwxy", 60},  // one long word cut between letters
        {"çğıİöşüçğıİöş", 40},              // letters of two bytes are never cut inside
        {"a\n\nb", 60},
        {"<size=40>big</size> small words here", 80},  // 60+10 fit, then "small ", "words here"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label.setText(c.text);
        EXPECT_FLOAT_EQ(label.preferredHeight(), c.height);
    }
    // The label still holds the last case, which on one line is as tall as its biggest word, 40.
    label.setWrap(false);
    EXPECT_FLOAT_EQ(label.preferredHeight(), 40);

    label.setWrap(true);
    // From here the label sets the height of its own node, replacing the 10 given above, and
    // follows each change of text: one more line of 20 makes 100.
    label.setFitHeight(true);
    EXPECT_FLOAT_EQ(log.size().y, 80);
    label.setText(std::string(label.text()) + "\nmore");
    EXPECT_FLOAT_EQ(log.size().y, 100);
}

}  // namespace
}  // namespace okey
