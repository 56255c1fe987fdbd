/*
 * Loads small layouts written in the tests and checks the scene that comes out: transforms,
 * component properties, references between widgets, templates, includes, and the target and
 * options of a load. The usual path is file() to write the YAML, load() to build it into m_scene
 * and node() to fetch the results. Tests about templates or fonts also keep the returned Layout,
 * because neither can be found among the scene's nodes.
 */
#include <gtest/gtest.h>

#include "platform/scene/button.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/dropdown.h"
#include "platform/scene/image.h"
#include "platform/scene/input_field.h"
#include "platform/scene/label.h"
#include "platform/scene/scroll_view.h"
#include "platform/scene/slider.h"
#include "platform/scene/toggle.h"
#include "platform/scene/toggle_group.h"
#include "platform/scene/vertical_layout.h"
#include "tests/ui/layout_fixture.h"

namespace okey::ui::testing {
namespace {

using LayoutLoader = LayoutFixture;

TEST_F(LayoutLoader, BuildsNodesInFileOrderWithTheirTransforms) {
    file("main.yaml", R"(
canvas: [1920, 1080]
nodes:
  - name: Screen
    children:
      - name: A
        active: false
        position: [10, -20]
        size: [300, 40]
        pivot: [0, 1]
        scale: 2
        rotation: -90
      - name: B
        position: [1, 2, 3]
        scale: [0.5, 0.25]
)");
    load();
    Node& screen = node("Screen");
    ASSERT_EQ(screen.childCount(), 2);
    Node& a = *screen.child(0);
    EXPECT_EQ(a.name(), "A");
    EXPECT_FALSE(a.active());
    // A position of two numbers leaves z at 0, and a single scale number spreads to all three
    // axes. B's scale pair instead sets x and y and leaves z at 1.
    EXPECT_EQ(a.localPosition(), (Vec3{10, -20, 0}));
    EXPECT_EQ(a.size(), (Vec2{300, 40}));
    EXPECT_EQ(a.pivot(), (Vec2{0, 1}));
    EXPECT_EQ(a.localScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(a.rotationZ(), -90);
    Node& b = *screen.child(1);
    EXPECT_EQ(b.name(), "B");
    // B's entry does not mention active, so this pins the default.
    EXPECT_TRUE(b.active());
    EXPECT_EQ(b.localPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(b.localScale(), (Vec3{0.5f, 0.25f, 1}));
    EXPECT_EQ(b.size(), (Vec2{100, 100})) << "an unset size keeps the node's default";
}

TEST_F(LayoutLoader, SetsComponentPropertiesWithFontsAndColours) {
    file("main.yaml", R"(
fonts:
  big: { family: display, size: 60, bold: true }
nodes:
  - name: Panel
    CanvasGroup: { alpha: 0, interactable: false, blocksRaycasts: false }
    Image: { sprite: art/tile, color: "#FF2F2F80", fillMethod: Radial360, fillAmount: 0.25, raycastTarget: false }
    children:
      - name: Caption
        Label: { text: "<b>Çift</b>\nGit", fontSize: 40, font: big, color: "#18BADC", alignment: TopLeft, wrap: false }
      - name: Plain
        Label: { text: "İ ğ ş", font: big, bold: false, richText: false }
)");
    load();
    Node& panel = node("Panel");
    auto* group = panel.get<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->alpha(), 0);
    EXPECT_FALSE(group->interactable());
    EXPECT_FALSE(group->blocksRaycasts());
    auto* image = panel.get<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite(), "art/tile");
    // Eight hex digits carry alpha last: FF 2F 2F 80 is 255, 47, 47, 128. The caption's six
    // digits, 18 BA DC, give 24, 186, 220 and take the default alpha.
    EXPECT_EQ(image->color(), Color::rgb255(255, 47, 47, 128));
    EXPECT_EQ(image->fillMethod(), FillMethod::Radial360);
    EXPECT_EQ(image->fillAmount(), 0.25f);
    EXPECT_FALSE(image->raycastTarget());

    auto* caption = node("Panel/Caption").get<Label>();
    ASSERT_NE(caption, nullptr);
    // In the C++ raw string "\n" is a backslash and a letter; YAML's double quotes turn the two
    // into the line break expected here.
    EXPECT_EQ(caption->text(), "<b>Çift</b>\nGit");
    EXPECT_EQ(caption->font(), "display");
    // In the file fontSize: 40 stands ahead of font: big, whose own size is 60. Applying the keys
    // one by one in file order would end at 60.
    EXPECT_EQ(caption->fontSize(), 40)
        << "an explicit size adjusts the named font, whatever the order";
    EXPECT_TRUE(caption->bold());
    EXPECT_EQ(caption->color(), Color::rgb255(24, 186, 220));
    EXPECT_EQ(caption->alignment(), TextAlign::TopLeft);
    EXPECT_FALSE(caption->wrap());
    auto* plain = node("Panel/Plain").get<Label>();
    EXPECT_EQ(plain->fontSize(), 60);
    // The font big is bold, so this holds only if the label's own bold wins over the font's. The
    // size, which the label does not give, still comes from the font.
    EXPECT_FALSE(plain->bold());
    EXPECT_FALSE(plain->richText());
}

TEST_F(LayoutLoader, WiresWidgetsToTheNodesTheyName) {
    file("main.yaml", R"(
nodes:
  - name: Options
    ToggleGroup: { allowSwitchOff: true }
    children:
      - name: Seri
        Toggle: { isOn: true, graphic: Check, group: .. }
        children:
          - name: Check
      - name: Stake
        Slider: { value: 300, minValue: 100, maxValue: 1000, wholeNumbers: true, fillRect: Area/Fill, handleRect: Area/Handle }
        children:
          - name: Area
            children:
              - name: Fill
              - name: Handle
      - name: Pick
        Dropdown: { value: 1, options: [Bir, İki, Üç], captionLabel: Caption }
        children:
          - name: Caption
            Label:
      - name: Chat
        InputField: { text: "Merhaba", characterLimit: 40, textLabel: Text, placeholder: Hint }
        children:
          - name: Text
            Label:
          - name: Hint
            Label: { text: "Yaz..." }
      - name: List
        ScrollView: { content: Viewport/Content, horizontal: true, vertical: false }
        VerticalLayout: { spacing: 8, padding: { top: 4, left: 2 }, childAlignment: Center }
        children:
          - name: Viewport
            children:
              - name: Content
      - name: Go
        Button: { interactable: false }
)");
    load();
    auto* seri = node("Options/Seri").get<Toggle>();
    ASSERT_NE(seri, nullptr);
    EXPECT_TRUE(seri->isOn());
    // A reference is a path from the widget's own node: "Check" is a child of Seri, and ".." is
    // its parent Options, which holds the group. The Toggle's keys stand ahead of the children
    // they name, so a reference can be resolved only after the children have been built.
    EXPECT_EQ(seri->graphic(), &node("Options/Seri/Check"));
    EXPECT_EQ(seri->group(), node("Options").get<ToggleGroup>());
    EXPECT_TRUE(node("Options").get<ToggleGroup>()->allowSwitchOff());

    auto* stake = node("Options/Stake").get<Slider>();
    ASSERT_NE(stake, nullptr);
    EXPECT_EQ(stake->value(), 300) << "the value is set after the range it must lie in";
    EXPECT_EQ(stake->minValue(), 100);
    EXPECT_EQ(stake->maxValue(), 1000);
    EXPECT_TRUE(stake->wholeNumbers());
    EXPECT_EQ(stake->fillRect(), &node("Options/Stake/Area/Fill"));
    EXPECT_EQ(stake->handleRect(), &node("Options/Stake/Area/Handle"));

    auto* pick = node("Options/Pick").get<Dropdown>();
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->options(), (std::vector<std::string>{"Bir", "İki", "Üç"}));
    // The file gives value ahead of options here, yet index 1 means something only once the list
    // is filled: it picks the second entry.
    EXPECT_EQ(pick->value(), 1);
    EXPECT_EQ(pick->captionLabel(), &node("Options/Pick/Caption"));

    auto* chat = node("Options/Chat").get<InputField>();
    ASSERT_NE(chat, nullptr);
    EXPECT_EQ(chat->text(), "Merhaba");
    EXPECT_EQ(chat->characterLimit(), 40);
    // The widget refers to the node and not to the Label on it, so the comparison is with the
    // node's address.
    EXPECT_EQ(chat->textLabel(), &node("Options/Chat/Text"));
    EXPECT_EQ(chat->placeholder(), &node("Options/Chat/Hint"));

    auto* list = node("Options/List").get<ScrollView>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->content(), &node("Options/List/Viewport/Content"));
    EXPECT_TRUE(list->horizontal());
    EXPECT_FALSE(list->vertical());
    auto* stack = node("Options/List").get<VerticalLayout>();
    EXPECT_EQ(stack->spacing(), 8);
    EXPECT_EQ(stack->padding().top, 4);
    EXPECT_EQ(stack->padding().left, 2);
    // Sides that the padding map leaves out stay at 0.
    EXPECT_EQ(stack->padding().bottom, 0);
    EXPECT_EQ(stack->childAlignment(), HorizontalAlign::Center);

    auto* go = node("Options/Go").get<Button>();
    ASSERT_NE(go, nullptr);
    EXPECT_FALSE(go->interactable());
}

TEST_F(LayoutLoader, KeepsTemplatesOutOfTheSceneAndCopiesThemOnUse) {
    file("main.yaml", R"(
templates:
  - name: Row
    size: [400, 60]
    Image: { sprite: art/tile }
    Button:
    children:
      - name: Label
        Label: { text: "?" }
      - name: Icon
        Image: { sprite: art/tile }
  - name: WideRow
    use: Row
    size: [800, 60]
nodes:
  - name: List
    children:
      - use: Row
        name: First
        position: [0, 30]
        Image: { color: "#00FF00" }
        override:
          Label: { Label: { text: "Bir" } }
          Icon: { active: false }
        children:
          - name: Badge
      - use: WideRow
)");
    Layout layout = load();
    // Fatal, because templ() throws for a name it does not know, as the last check of this group
    // shows.
    ASSERT_TRUE(layout.hasTemplate("Row"));
    const Node& row = layout.templ("Row");
    EXPECT_EQ(row.scene(), nullptr) << "a template is not part of the scene";
    EXPECT_EQ(row.child(0)->get<Label>()->text(), "?") << "using a template leaves it unchanged";
    EXPECT_EQ(layout.templ("WideRow").size(), (Vec2{800, 60}));
    // WideRow itself gives only a new size; both children, Label and Icon, come from Row.
    EXPECT_EQ(layout.templ("WideRow").childCount(), 2);
    EXPECT_EQ(layout.templateNames(), (std::vector<std::string>{"Row", "WideRow"}));
    EXPECT_THROW(layout.templ("Nope"), std::out_of_range);

    Node& first = node("List/First");
    EXPECT_EQ(first.size(), (Vec2{400, 60}));
    EXPECT_EQ(first.localPosition(), (Vec3{0, 30, 0}));
    // The two children copied from Row come first, and Badge, listed under the use itself, is
    // appended after them.
    ASSERT_EQ(first.childCount(), 3);
    // In the override the outer Label is the name of a child node and the inner one is the
    // component on it, which is why the word appears twice.
    EXPECT_EQ(first.child(0)->get<Label>()->text(), "Bir");
    EXPECT_FALSE(first.child(1)->active());
    EXPECT_EQ(first.child(2)->name(), "Badge");
    EXPECT_EQ(first.get<Image>()->sprite(), "art/tile")
        << "a use changes, not replaces, a component";
    EXPECT_EQ(first.get<Image>()->color(), Color::rgb255(0, 255, 0));
    EXPECT_EQ(node("List").child(1)->name(), "WideRow")
        << "an unnamed use keeps the template's name";

    // Code instantiates a template the same way.
    Node& copy = m_scene.instantiate(layout.templ("Row"), node("List"));
    // The template's own scene() is null, so a copy has to be given its scene when it is added
    // under List.
    EXPECT_EQ(copy.scene(), &m_scene);
    EXPECT_NE(copy.get<Button>(), nullptr);
}

TEST_F(LayoutLoader, ReferencesInsideATemplatePointIntoEachCopy) {
    file("main.yaml", R"(
templates:
  - name: Switch
    Toggle: { graphic: "#0", isOn: true }
    children:
      - name: Check
nodes:
  - use: Switch
    name: Sound
    override:
      "#0": { active: false }
)");
    Layout layout = load();
    Node& sound = node("Sound");
    // The template names its graphic as "#0". Had the copy kept the template's pointer, this would
    // be the template's child and switching Sound would act on a node outside the scene.
    EXPECT_EQ(sound.get<Toggle>()->graphic(), sound.child(0));
    EXPECT_FALSE(sound.child(0)->active()) << "an override may step by child index";
    const Node& tmpl = layout.templ("Switch");
    // The template must still point at its own child, and that child stays active, since the
    // override applies to the copy alone.
    EXPECT_EQ(tmpl.get<Toggle>()->graphic(), tmpl.child(0));
    EXPECT_TRUE(tmpl.child(0)->active());
}

TEST_F(LayoutLoader, SplicesIncludedFilesWhereTheyStand) {
    file("main.yaml", R"(
nodes:
  - include: parts/common.yaml
  - name: Screen
    children:
      - name: Before
      - include: parts/screen.yaml
      - use: Chip
        name: After
)");
    // main.yaml includes this file first, so the font and the template are known by the time Chip
    // is used further down. A template has to be defined before its use.
    file("parts/common.yaml", R"(
fonts:
  body: { family: sans, size: 30 }
templates:
  - name: Chip
    Label: { font: body }
)");
    // An include path starts from the folder of the file that holds it: "deeper.yaml" here means
    // parts/deeper.yaml.
    file("parts/screen.yaml", R"(
nodes:
  - name: FromInclude
  - include: deeper.yaml
)");
    file("parts/deeper.yaml", "nodes:\n  - name: Deepest\n");
    Layout layout = load();
    Node& screen = node("Screen");
    // Before, the two nodes from the nested includes, and After make four. An include adds no node
    // of its own, and what it brings takes its place in the order.
    ASSERT_EQ(screen.childCount(), 4);
    EXPECT_EQ(screen.child(0)->name(), "Before");
    EXPECT_EQ(screen.child(1)->name(), "FromInclude");
    EXPECT_EQ(screen.child(2)->name(), "Deepest");
    EXPECT_EQ(screen.child(3)->name(), "After");
    // The size comes from the font body, which is defined in another file than the one that uses
    // the template.
    EXPECT_EQ(screen.child(3)->get<Label>()->fontSize(), 30);
    ASSERT_NE(layout.font("body"), nullptr);
    EXPECT_EQ(layout.font("body")->family, "sans");
}

TEST_F(LayoutLoader, LoadsUnderAnyNodeOfAScene) {
    file("lobby.yaml", "nodes:\n  - name: Rooms\n");
    Node& holder = m_scene.root().addChild("Holder");
    Layout::load(holder, "lobby.yaml", {.assetDir = dir()});
    EXPECT_EQ(holder.child(0)->name(), "Rooms");
    // The same file has just loaded under Holder, so the only difference here is that Loose was
    // never added to a scene.
    auto detached = std::make_shared<Node>("Loose");
    EXPECT_THROW(Layout::load(*detached, "lobby.yaml", {.assetDir = dir()}), LayoutError)
        << "templates are copied through the scene";
}

TEST_F(LayoutLoader, CheckArtCanBeSwitchedOff) {
    file("main.yaml", "nodes:\n  - name: A\n    Image: { sprite: art/not_drawn_yet }\n");
    EXPECT_THROW(load(), LayoutError);
    // A second, empty scene is used, so the node found below cannot be one left behind by the load
    // that failed.
    Scene scene;
    Layout::load(scene, "main.yaml", {.assetDir = dir(), .checkArt = false});
    EXPECT_EQ(scene.root().findPath("A")->get<Image>()->sprite(), "art/not_drawn_yet");
}

}  // namespace
}  // namespace okey::ui::testing
