/*
 * Gathers the kinds of the three families into one list and looks them up by component name.
 */
#include "ui/src/component_kinds.h"

namespace okey::ui {

namespace {

const std::vector<ComponentKind>& kinds() {
    // Built on first use and never changed afterwards, so the pointers findComponentKind returns
    // stay valid.
    static const std::vector<ComponentKind> all = [] {
        std::vector<ComponentKind> v;
        for (auto family : {graphicKinds, widgetKinds, arrangingKinds})
            for (ComponentKind& k : family()) v.push_back(std::move(k));
        return v;
    }();
    return all;
}

}  // namespace

const ComponentKind* findComponentKind(std::string_view name) {
    for (const ComponentKind& k : kinds())
        if (k.name == name) return &k;
    return nullptr;
}

std::string componentKindNames() {
    std::string names;
    for (const ComponentKind& k : kinds())
        names += (names.empty() ? "" : ", ") + std::string(k.name);
    return names;
}

float readUnit(const Value& v) {
    const float f = v.asFloat();
    // Both ends are accepted: 0 and 1 pass, 1.2 is refused.
    if (f < 0 || f > 1) v.fail("expected a number from 0 to 1");
    return f;
}

}  // namespace okey::ui
