/*
 * Lists the properties a layout may set on the interactive components and returns the tables
 * through widgetKinds. Simple values go to the component at once; references to other nodes and
 * the starting state are queued through the context until the node's subtree is built. The queue
 * keeps the order of the table, so an entry that depends on others stands below them. Starting
 * states use the WithoutNotify setters.
 */
#include "platform/scene/button.h"
#include "platform/scene/dropdown.h"
#include "platform/scene/event_trigger.h"
#include "platform/scene/input_field.h"
#include "platform/scene/slider.h"
#include "platform/scene/toggle.h"
#include "platform/scene/toggle_group.h"
#include "ui/src/component_kinds.h"

namespace okey::ui {

namespace {

using Ctx = PropertyContext;

template <class T>
TypedProperty<T> interactable() {
    return {"interactable", [](T& c, const Value& v, Ctx&) { c.setInteractable(v.asBool()); }};
}

// A property naming another node of the subtree, relative to the component's node.
template <class T>
TypedProperty<T> nodeRef(std::string_view name, void (T::*set)(Node*)) {
    // The component is held by reference until the step runs, so it must stay where it is in
    // memory. The path is resolved when this node is complete: its children and what its ancestors
    // have built so far can be reached, a sibling further down the file cannot.
    return {name, [set](T& c, const Value& v, Ctx& ctx) {
                ctx.withNode(*c.node(), v, [&c, set](Node& n) { (c.*set)(&n); });
            }};
}

ComponentKind button() {
    return makeKind<Button>("Button", {interactable<Button>()});
}

ComponentKind toggle() {
    return makeKind<Toggle>(
        "Toggle", {
                      interactable<Toggle>(),
                      nodeRef<Toggle>("graphic", &Toggle::setGraphic),
                      {"group",
                       [](Toggle& c, const Value& v, Ctx& ctx) {
                           // v is copied, as the step outlives this call and still needs it to
                           // report a place. A group of ".." works because the parent's components
                           // are applied before its children are built.
                           ctx.withNode(*c.node(), v, [&c, v](Node& n) {
                               auto* group = n.get<ToggleGroup>();
                               if (!group) v.fail("node '" + n.name() + "' has no ToggleGroup");
                               c.setGroup(group);
                           });
                       }},
                      // After the graphic and the group are known, so both reflect the state.
                      {"isOn",
                       [](Toggle& c, const Value& v, Ctx& ctx) {
                           // The capture converts the value now, so a wrong type fails at once and
                           // only the assignment waits.
                           ctx.later([&c, on = v.asBool()] { c.setIsOnWithoutNotify(on); });
                       }},
                  });
}

ComponentKind toggleGroup() {
    return makeKind<ToggleGroup>(
        "ToggleGroup", {
                           {"allowSwitchOff", [](ToggleGroup& c, const Value& v,
                                                 Ctx&) { c.setAllowSwitchOff(v.asBool()); }},
                       });
}

// Range and whole numbers are set at once, the two rects and then the value from the queue, so the
// value meets the final range and both parts.
ComponentKind slider() {
    return makeKind<Slider>(
        "Slider",
        {
            interactable<Slider>(),
            {"minValue", [](Slider& c, const Value& v, Ctx&) { c.setMinValue(v.asFloat()); }},
            {"maxValue", [](Slider& c, const Value& v, Ctx&) { c.setMaxValue(v.asFloat()); }},
            {"wholeNumbers",
             [](Slider& c, const Value& v, Ctx&) { c.setWholeNumbers(v.asBool()); }},
            nodeRef<Slider>("fillRect", &Slider::setFillRect),
            nodeRef<Slider>("handleRect", &Slider::setHandleRect),
            {"value",
             [](Slider& c, const Value& v, Ctx& ctx) {
                 ctx.later([&c, value = v.asFloat()] { c.setValueWithoutNotify(value); });
             }},
        });
}

ComponentKind dropdown() {
    return makeKind<Dropdown>(
        "Dropdown",
        {
            interactable<Dropdown>(),
            {"options", [](Dropdown& c, const Value& v, Ctx&) { c.setOptions(v.asStringList()); }},
            {"rowHeight",
             [](Dropdown& c, const Value& v, Ctx&) {
                 const float h = v.asFloat();
                 if (h <= 0) v.fail("a row height must be above 0");
                 c.setRowHeight(h);
             }},
            nodeRef<Dropdown>("captionLabel", &Dropdown::setCaptionLabel),
            {"value",
             [](Dropdown& c, const Value& v, Ctx& ctx) {
                 const int value = v.asInt();
                 // Checked against the options set by the entry above, which is why they come
                 // first in the table: with three options 0 to 2 pass and 3 is refused. With no
                 // options no value passes.
                 if (value < 0 || value >= static_cast<int>(c.options().size()))
                     v.fail("value " + std::to_string(value) + " is not an index of the " +
                            std::to_string(c.options().size()) + " options");
                 ctx.later([&c, value] { c.setValueWithoutNotify(value); });
             }},
        });
}

ComponentKind inputField() {
    return makeKind<InputField>(
        "InputField",
        {
            interactable<InputField>(),
            {"characterLimit",
             [](InputField& c, const Value& v, Ctx&) {
                 const int limit = v.asInt();
                 if (limit < 0) v.fail("a character limit is 0 (none) or more");
                 c.setCharacterLimit(limit);
             }},
            nodeRef<InputField>("textLabel", &InputField::setTextLabel),
            nodeRef<InputField>("placeholder", &InputField::setPlaceholder),
            {"text",
             [](InputField& c, const Value& v, Ctx& ctx) {
                 // Queued after both labels, so the text is set with them already in place.
                 ctx.later([&c, text = v.asString()] { c.setTextWithoutNotify(text); });
             }},
        });
}

}  // namespace

std::vector<ComponentKind> widgetKinds() {
    // An empty list still leaves EventTrigger the "enabled" property that makeKind adds.
    return {button(),
            toggle(),
            toggleGroup(),
            slider(),
            dropdown(),
            inputField(),
            makeKind<EventTrigger>("EventTrigger", {})};
}

}  // namespace okey::ui
