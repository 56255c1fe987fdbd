/*
 * Keeps a chosen index into a list of texts and builds the popup that picks it. Every change of
 * the index goes through set(), which clamps it, updates the caption and then notifies; the option
 * setters also refresh the caption, because a text can change while its index does not. show()
 * builds new nodes at each opening, and their click listeners hold a handle to the dropdown's node
 * and end in hide(). Whether the list is open is read from the m_list handle alone.
 */
#include "platform/scene/dropdown.h"

#include <algorithm>

#include "platform/scene/button.h"
#include "platform/scene/image.h"
#include "platform/scene/label.h"
#include "platform/scene/scene.h"

namespace okey {

std::unique_ptr<Component> Dropdown::clone() const {
    auto copy = std::make_unique<Dropdown>(*this);
    copy->m_list = {};  // an open list belongs to the original only
    copy->m_blocker = {};
    return copy;
}

void Dropdown::remapReferences(const NodeRemap& remap) {
    m_caption = remap(m_caption);
}

void Dropdown::onPointerClick(PointerEvent&) {
    if (!isInteractable()) return;
    if (isExpanded())
        hide();
    else
        show();
}

void Dropdown::setOptions(std::vector<std::string> options) {
    m_options = std::move(options);
    set(m_value, true);
    refreshCaption();
}

void Dropdown::addOption(std::string option) {
    m_options.push_back(std::move(option));
    // The first option added turns an empty caption into its text although m_value stays 0.
    refreshCaption();
}

void Dropdown::clearOptions() {
    m_options.clear();
    set(0, true);
    // With index 0 already chosen, set() returns early and would leave the removed text showing.
    refreshCaption();
}

void Dropdown::setValue(int v) {
    set(v, true);
}

void Dropdown::setValueWithoutNotify(int v) {
    set(v, false);
}

void Dropdown::set(int v, bool notify) {
    // Without options the range is 0..0, which keeps clamp's bounds in order; with three options,
    // 7 becomes 2.
    v = std::clamp(v, 0, std::max(0, static_cast<int>(m_options.size()) - 1));
    if (v == m_value) return;
    m_value = v;
    refreshCaption();
    markSceneChanged();
    if (notify) onValueChanged.invoke(m_value);
}

const std::string& Dropdown::selectedText() const {
    static const std::string none;
    // m_value is 0 even when the list is empty, so the index is checked before use.
    if (m_value < 0 || m_value >= static_cast<int>(m_options.size())) return none;
    return m_options[static_cast<size_t>(m_value)];
}

void Dropdown::setCaptionLabel(Node* n) {
    m_caption = NodeHandle(n);
    refreshCaption();
}

void Dropdown::refreshCaption() {
    if (Node* n = m_caption.get())
        if (auto* l = n->get<Label>()) {
            l->setRichText(false);
            l->setText(selectedText());
        }
}

bool Dropdown::isExpanded() const {
    return static_cast<bool>(m_list);
}

void Dropdown::show() {
    if (isExpanded() || !node()) return;
    Node& self = *node();
    // Listeners look the dropdown up through this handle, since its node may be gone when a row is
    // clicked.
    const NodeHandle me(&self);
    auto closeAndChoose = [me](int index) {
        if (Node* n = me.get())
            if (auto* d = n->get<Dropdown>()) {
                // Closed first, so listeners of onValueChanged find the list already shut; -1 only
                // closes.
                d->hide();
                if (index >= 0) d->setValue(index);
            }
    };
    // On the canvas itself, so no clipping parent cuts the list and no later sibling covers it.
    Scene* scene = self.scene();
    Node& layer = scene ? scene->root() : self;
    if (scene) {
        Node& blocker = layer.addChild("Blocker");
        blocker.setSize({Scene::kCanvasWidth * 4, Scene::kCanvasHeight * 4});
        blocker.add<Image>().setColor({0, 0, 0, 0});
        blocker.add<Button>().onClick.addListener([closeAndChoose] { closeAndChoose(-1); });
        m_blocker = blocker.handle();
    }

    const Rect r = self.rect();
    // The list's top centre, its pivot, goes to the dropdown's bottom centre, carried through
    // world space into the layer's coordinates.
    const Vec2 bottom = self.localToWorld({(r.min.x + r.max.x) / 2, r.min.y});
    const Vec2 at = layer.worldToLocal(bottom);
    const Vec3 scale = self.lossyScale(), layerScale = layer.lossyScale();
    const float h = m_rowHeight * static_cast<float>(m_options.size());
    Node& list = layer.addChild("Dropdown List");
    list.setPivot({0.5f, 1});
    list.setSize({r.width(), h});
    list.setLocalPosition({at.x, at.y, 0});
    // Keeps the dropdown's size on screen: scale 0.5 under a layer of scale 2 gives 0.25.
    if (scene) list.setLocalScale({scale.x / layerScale.x, scale.y / layerScale.y, 1});
    list.add<Image>().setColor(Color::rgb255(255, 255, 255));
    for (size_t i = 0; i < m_options.size(); ++i) {
        Node& row = list.addChild("Item " + std::to_string(i) + ": " + m_options[i]);
        row.setPivot({0.5f, 1});
        row.setSize({r.width(), m_rowHeight});
        // Rows hang from the list's top: at the default height of 48, row 2 starts at -96.
        row.setLocalPosition({0, -m_rowHeight * static_cast<float>(i), 0});
        row.add<Image>().setColor(static_cast<int>(i) == m_value ? Color::rgb255(220, 220, 220)
                                                                 : Color::rgb255(255, 255, 255));
        const int index = static_cast<int>(i);
        row.add<Button>().onClick.addListener([closeAndChoose, index] { closeAndChoose(index); });
        Node& text = row.addChild("Item Label");
        text.setSize({r.width() - 20, m_rowHeight});
        text.setLocalPosition({0, -m_rowHeight / 2, 0});
        auto& label = text.add<Label>();
        label.setRichText(false);
        label.setText(m_options[i]);
        label.setColor(Color::rgb255(50, 50, 50));
        label.setAlignment(TextAlign::MiddleLeft);
        label.setRaycastTarget(false);
    }
    m_list = list.handle();
}

void Dropdown::hide() {
    for (NodeHandle* h : {&m_list, &m_blocker}) {
        Node* n = h->get();
        *h = {};
        if (!n) continue;
        if (Scene* s = n->scene())
            s->destroy(*n);
        else
            n->setActive(false);
    }
}

}  // namespace okey
