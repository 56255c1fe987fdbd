#include "social/chat_input.h"

namespace okey {

void ChatInput::FocusTouchKeyboard(const InputField& field) {
    if (m_ctx.keyboard) TouchKlavye = m_ctx.keyboard->open(field.text());
}

void ChatInput::submit(InputField& field, const std::function<void(const std::string&)>& send) {
    const auto sent = [&field] {
        field.setText("");
        field.focus();
    };
    if (TouchKlavye && TouchKlavye->done() && !field.text().empty()) {
        // A confirmed keyboard is used once: its text stays "done" until another keyboard opens,
        // and must not go out again with the next line typed into the field.
        const std::string line = TouchKlavye->text();
        TouchKlavye.reset();
        send(line);
        sent();
    }
    if (!field.text().empty() && field.submitted()) {
        send(field.text());
        sent();
    }
}

}  // namespace okey
