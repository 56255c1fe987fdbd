/*
 * Edits one line of UTF-8 text with a caret counted in characters. Typing, deleting and the text
 * setters all end in store(), which applies the limit, keeps the caret inside the text, refreshes
 * the labels and then notifies. Focus begins in onSelect() and ends in deactivate(), which reports
 * the final text once.
 */
#include "platform/scene/input_field.h"

#include <algorithm>
#include <string_view>

#include "platform/format/utf8.h"
#include "platform/scene/event_system.h"
#include "platform/scene/label.h"
#include "platform/scene/scene.h"

namespace okey {

namespace {

// The caret and the character limit count characters, as ints.
int characterCount(std::string_view text) {
    return static_cast<int>(fmt::utf8Length(text));
}

// Turns a character position into a byte position: in "éa", 1 gives 2. Negative counts become 0
// before the unsigned cast would make them huge.
size_t byteOffset(std::string_view text, int characters) {
    return fmt::utf8Prefix(text, static_cast<size_t>(std::max(characters, 0))).size();
}

}  // namespace

// Without this a copied field would write into the template's label and placeholder.
void InputField::remapReferences(const NodeRemap& remap) {
    m_textLabel = remap(m_textLabel);
    m_placeholder = remap(m_placeholder);
}

void InputField::onPointerClick(PointerEvent&) {
    if (isInteractable() && !m_focused) onSelect();
}

void InputField::onSelect() {
    if (!isInteractable() || m_focused) return;
    m_focused = true;
    m_caret = characterCount(m_text);
    markSceneChanged();
}

void InputField::onDeselect() {
    deactivate();
}

void InputField::deactivate() {
    if (!m_focused) return;
    // Cleared before the listeners run, so one that moves the focus away causes no second
    // onEndEdit.
    m_focused = false;
    markSceneChanged();
    onEndEdit.invoke(m_text);
}

// Return and Escape end editing but leave the selection alone, so a node that is still selected is
// focused directly, as is a field outside a scene.
void InputField::focus() {
    Scene* s = node() ? node()->scene() : nullptr;
    if (s && s->events().selectedElement() != node())
        s->events().setSelectedElement(node());
    else
        onSelect();
}

void InputField::setText(std::string text) {
    store(std::move(text), true);
}

void InputField::setTextWithoutNotify(std::string text) {
    store(std::move(text), false);
}

void InputField::setCharacterLimit(int limit) {
    m_characterLimit = std::max(0, limit);
    store(m_text, true);
}

void InputField::store(std::string text, bool notify) {
    // Cut before comparing: with limit 3 and "abc" stored, "abcd" counts as no change.
    if (m_characterLimit > 0) text.resize(byteOffset(text, m_characterLimit));
    m_caret = std::min(m_caret, characterCount(text));
    if (text == m_text) {
        refreshLabels();
        return;
    }
    // Text and labels are current before a listener sees the change.
    m_text = std::move(text);
    refreshLabels();
    markSceneChanged();
    if (notify) onValueChanged.invoke(m_text);
}

void InputField::insertText(const std::string& utf8) {
    if (!m_focused) return;
    std::string typed = fmt::printableUtf8(utf8);
    if (m_characterLimit > 0) {
        // With limit 5 and "abc" stored, typing "wxyz" adds only "wx".
        const int room = m_characterLimit - characterCount(m_text);
        if (room <= 0) return;
        typed.resize(byteOffset(typed, room));
    }
    if (typed.empty()) return;
    std::string next = m_text;
    next.insert(byteOffset(next, m_caret), typed);
    const int caret = m_caret + characterCount(typed);
    store(std::move(next), true);
    // store() never raises the caret, so it is moved here: "xy" typed at 1 in "ab" gives "axyb"
    // and caret 3.
    m_caret = caret;
}

// True means the key belongs to the field, even if nothing changed, as with Backspace at the
// start.
bool InputField::handleKey(Key k) {
    if (!m_focused) return false;
    const int length = characterCount(m_text);
    switch (k) {
        case Key::Return:
        case Key::KeypadEnter:
            // Listeners of onEndEdit tell a submit from leaving the field by this flag.
            m_submitted = true;
            deactivate();
            m_submitted = false;
            return true;
        case Key::Escape:
            deactivate();
            return true;
        case Key::Backspace:
            if (m_caret > 0) {
                std::string next = m_text;
                const size_t from = byteOffset(next, m_caret - 1);
                next.erase(from, byteOffset(next, m_caret) - from);
                // Lowered before store() clamps it: at the end of "abc" the caret goes from 3 to
                // 2, while lowering it afterwards would give 1.
                --m_caret;
                store(std::move(next), true);
            }
            return true;
        case Key::Delete:
            if (m_caret < length) {
                std::string next = m_text;
                const size_t from = byteOffset(next, m_caret);
                next.erase(from, byteOffset(next, m_caret + 1) - from);
                store(std::move(next), true);
            }
            return true;
        case Key::Left:
            moveCaret(m_caret - 1);
            return true;
        case Key::Right:
            moveCaret(m_caret + 1);
            return true;
        case Key::Home:
            moveCaret(0);
            return true;
        case Key::End:
            moveCaret(length);
            return true;
        default:
            return false;
    }
}

void InputField::moveCaret(int to) {
    m_caret = std::clamp(to, 0, characterCount(m_text));
    markSceneChanged();
}

void InputField::setTextLabel(Node* n) {
    m_textLabel = NodeHandle(n);
    refreshLabels();
}

void InputField::setPlaceholder(Node* n) {
    m_placeholder = NodeHandle(n);
    refreshLabels();
}

// A label or placeholder that is unset or destroyed is skipped.
void InputField::refreshLabels() {
    if (Node* n = m_textLabel.get())
        if (auto* l = n->get<Label>()) {
            // What a person typed is shown as typed, never as tags.
            l->setRichText(false);
            l->setText(m_text);
        }
    if (Node* p = m_placeholder.get()) p->setActive(m_text.empty());
}

}  // namespace okey
