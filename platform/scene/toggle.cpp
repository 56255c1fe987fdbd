/*
 * Keeps a switch, its graphic and its group in step. Clicks and setters end in apply(), which
 * ignores a repeated state, shows or hides the graphic and tells the group when the switch goes
 * on. The group answers by calling apply() on the other members that are on.
 */
#include "platform/scene/toggle.h"

#include "platform/scene/toggle_group.h"

namespace okey {

void Toggle::attached() {
    if (auto* g = group()) g->registerToggle(*this);
    setGraphic(m_graphic.get());
}

void Toggle::remapReferences(const NodeRemap& remap) {
    m_group = remap(m_group);
    m_graphic = remap(m_graphic);
}

void Toggle::onPointerClick(PointerEvent&) {
    if (!isInteractable()) return;
    // In a group that must keep one toggle on, clicking the one that is on changes nothing.
    if (m_isOn)
        if (auto* g = group(); g && !g->allowSwitchOff()) return;
    setIsOn(!m_isOn);
}

void Toggle::setIsOn(bool on) {
    apply(on, true);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    apply(on, false);
}

void Toggle::apply(bool on, bool notify) {
    if (on == m_isOn) return;
    m_isOn = on;
    if (Node* g = m_graphic.get()) g->setActive(on);
    markSceneChanged();
    // The group turns the others off first, so this toggle's own listeners run after theirs. Those
    // others notify even when notify is false here.
    if (on)
        if (auto* g = group()) g->toggleTurnedOn(*this);
    if (notify) onValueChanged.invoke(on);
}

ToggleGroup* Toggle::group() const {
    Node* n = m_group.get();
    return n ? n->get<ToggleGroup>() : nullptr;
}

void Toggle::setGroup(ToggleGroup* group) {
    // Must come before m_group is overwritten, because group() finds the old group through it.
    if (auto* old = this->group()) old->unregisterToggle(*this);
    m_group = NodeHandle(group ? group->node() : nullptr);
    // A toggle without a node has nothing to register yet; attached() does it later.
    if (group && node()) {
        group->registerToggle(*this);
        if (m_isOn) group->toggleTurnedOn(*this);
    }
}

void Toggle::setGraphic(Node* graphic) {
    m_graphic = NodeHandle(graphic);
    if (graphic) graphic->setActive(m_isOn);
}

}  // namespace okey
