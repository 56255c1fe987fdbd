/*
 * Describes two layout components, the scroll view and the vertical stack, as tables of property
 * names and setters that a layout file can drive. makeKind wraps each table and adds "enabled" at
 * its end; arrangingKinds hands both to the common registry. A setter converts the YAML value and
 * passes it straight to the component, except for the scroll content, which names another node and
 * so waits until the subtree is built.
 */
#include "platform/scene/scroll_view.h"
#include "platform/scene/vertical_layout.h"
#include "ui/src/component_kinds.h"

namespace okey::ui {

namespace {

using Ctx = PropertyContext;

// A number for all four sides, or any of left, right, top, bottom (the others 0).
Padding readPadding(const Value& v) {
    // A plain number such as 12 gives 12 on all four sides; a map such as { left: 8, top: 4 }
    // leaves right and bottom at 0.
    if (v.isScalar()) {
        const float all = v.asFloat();
        return {all, all, all, all};
    }
    Padding p;
    for (const auto& e : v.entries()) {
        if (e.key == "left") {
            p.left = e.value.asFloat();
        } else if (e.key == "right") {
            p.right = e.value.asFloat();
        } else if (e.key == "top") {
            p.top = e.value.asFloat();
        } else if (e.key == "bottom") {
            p.bottom = e.value.asFloat();
        } else {
            // A misspelt side is an error placed at the key itself, not a side silently left at 0.
            e.keyAt.fail("unknown side '" + e.key + "' of a padding (left, right, top, bottom)");
        }
    }
    return p;
}

ComponentKind scrollView() {
    return makeKind<ScrollView>(
        "ScrollView",
        {
            {"content",
             [](ScrollView& c, const Value& v, Ctx& ctx) {
                 // The path starts at the scroll view's own node. The lookup waits because
                 // children are built after the components' properties are set, so a content child
                 // need not exist yet.
                 ctx.withNode(*c.node(), v, [&c](Node& n) { c.setContent(&n); });
             }},
            {"vertical", [](ScrollView& c, const Value& v, Ctx&) { c.setVertical(v.asBool()); }},
            {"horizontal",
             [](ScrollView& c, const Value& v, Ctx&) { c.setHorizontal(v.asBool()); }},
            {"inertia", [](ScrollView& c, const Value& v, Ctx&) { c.setInertia(v.asBool()); }},
            {"decelerationRate",
             [](ScrollView& c, const Value& v, Ctx&) { c.setDecelerationRate(readUnit(v)); }},
            {"scrollSensitivity",
             [](ScrollView& c, const Value& v, Ctx&) { c.setScrollSensitivity(v.asFloat()); }},
            {"clamped", [](ScrollView& c, const Value& v, Ctx&) { c.setClamped(v.asBool()); }},
        });
}

ComponentKind verticalLayout() {
    return makeKind<VerticalLayout>(
        "VerticalLayout",
        {
            {"spacing", [](VerticalLayout& c, const Value& v, Ctx&) { c.setSpacing(v.asFloat()); }},
            {"padding",
             [](VerticalLayout& c, const Value& v, Ctx&) { c.setPadding(readPadding(v)); }},
            {"childAlignment",
             [](VerticalLayout& c, const Value& v, Ctx&) {
                 c.setChildAlignment(
                     v.asEnum<HorizontalAlign>({{"Left", HorizontalAlign::Left},
                                                {"Center", HorizontalAlign::Center},
                                                {"Right", HorizontalAlign::Right}}));
             }},
            {"childControlWidth",
             [](VerticalLayout& c, const Value& v, Ctx&) { c.setChildControlWidth(v.asBool()); }},
            {"fitHeight",
             [](VerticalLayout& c, const Value& v, Ctx&) { c.setFitHeight(v.asBool()); }},
        });
}

}  // namespace

std::vector<ComponentKind> arrangingKinds() {
    return {scrollView(), verticalLayout()};
}

}  // namespace okey::ui
