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
    refreshCaption();
}

void Dropdown::clearOptions() {
    m_options.clear();
    set(0, true);
    refreshCaption();
}

void Dropdown::setValue(int v) {
    set(v, true);
}

void Dropdown::setValueWithoutNotify(int v) {
    set(v, false);
}

void Dropdown::set(int v, bool notify) {
    v = std::clamp(v, 0, std::max(0, static_cast<int>(m_options.size()) - 1));
    if (v == m_value) return;
    m_value = v;
    refreshCaption();
    markSceneChanged();
    if (notify) onValueChanged.invoke(m_value);
}

const std::string& Dropdown::selectedText() const {
    static const std::string none;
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
    const Rect r = self.rect();
    const float h = m_rowHeight * static_cast<float>(m_options.size());
    Node& list = self.addChild("Dropdown List");
    list.setPivot({0.5f, 1});
    list.setSize({r.width(), h});
    list.setLocalPosition({(r.min.x + r.max.x) / 2, r.min.y, 0});
    list.add<Image>().setColor(Color::rgb255(255, 255, 255));
    for (size_t i = 0; i < m_options.size(); ++i) {
        Node& row = list.addChild("Item " + std::to_string(i) + ": " + m_options[i]);
        row.setPivot({0.5f, 1});
        row.setSize({r.width(), m_rowHeight});
        row.setLocalPosition({0, -m_rowHeight * static_cast<float>(i), 0});
        auto& bg = row.add<Image>();
        bg.setColor(static_cast<int>(i) == m_value ? Color::rgb255(220, 220, 220)
                                                   : Color::rgb255(255, 255, 255));
        const int index = static_cast<int>(i);
        const NodeHandle me(node());
        row.add<Button>().onClick.addListener([me, index] {
            if (Node* n = me.get())
                if (auto* d = n->get<Dropdown>()) {
                    d->hide();
                    d->setValue(index);
                }
        });
        Node& text = row.addChild("Item Label");
        text.setSize({r.width() - 20, m_rowHeight});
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
    Node* list = m_list.get();
    m_list = {};
    if (!list) return;
    if (Scene* s = list->scene())
        s->destroy(*list);
    else
        list->setActive(false);
}

}  // namespace okey
