/*
 * Tracks member toggles by node handle and switches the others off when one goes on. toggles()
 * rebuilds its list from those handles on each call, keeping just the toggles that still name this
 * group, so a stale handle adds nothing.
 */
#include "platform/scene/toggle_group.h"

#include <algorithm>

#include "platform/scene/toggle.h"

namespace okey {

// Copies the setting alone; toggles join the copy by registering with it.
ToggleGroup::ToggleGroup(const ToggleGroup& other)
    : Component(other), m_allowSwitchOff(other.m_allowSwitchOff) {}

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    for (auto& h : m_members)
        if (Node* n = h.get())
            for (auto& c : n->components())
                if (auto* t = dynamic_cast<Toggle*>(c.get()); t && t->group() == this)
                    out.push_back(t);
    return out;
}

std::vector<Toggle*> ToggleGroup::activeToggles() const {
    auto all = toggles();
    std::erase_if(all, [](Toggle* t) { return !t->isOn(); });
    return all;
}

void ToggleGroup::setAllTogglesOff() {
    for (Toggle* t : toggles()) t->apply(false, true);
}

void ToggleGroup::registerToggle(Toggle& t) {
    const NodeHandle h(t.node());
    // Clears out empty handles on the way. The search below matters because attached() and
    // setGroup() can both register the same node.
    std::erase_if(m_members, [](const NodeHandle& m) { return !m; });
    if (std::find(m_members.begin(), m_members.end(), h) == m_members.end()) m_members.push_back(h);
}

void ToggleGroup::unregisterToggle(Toggle& t) {
    const NodeHandle h(t.node());
    std::erase_if(m_members, [&h](const NodeHandle& m) { return !m || m == h; });
}

// Expects `on` to be on already. Turning the others off does not lead back here, since apply()
// calls the group only when switching on.
void ToggleGroup::toggleTurnedOn(Toggle& on) {
    for (Toggle* t : toggles())
        if (t != &on && t->isOn()) t->apply(false, true);
}

}  // namespace okey
