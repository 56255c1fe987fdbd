// The automation channel of the page: lines come from window.okeyAutomation (the page's script
// calls okey_automation_submit) instead of standard input; answers go to standard output as on
// the desktop, which the page's script reads line by line to settle its promises.
#include <emscripten/emscripten.h>

#include <functional>
#include <string>
#include <utility>

#include "app/automation/command_channel.h"

namespace {

// The live channel's way in; empty while there is none.
std::function<void(std::string)>& submitLine() {
    static std::function<void(std::string)> submit;
    return submit;
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void okey_automation_submit(const char* line) {
    if (line && submitLine()) submitLine()(line);
}

namespace okey::automation {

CommandChannel::CommandChannel(std::istream&, std::function<void()> wake)
    : m_state(std::make_shared<State>()) {
    m_state->wake = std::move(wake);
    submitLine() = [state = m_state](std::string line) {
        state->lines.push_back(std::move(line));
        state->wake();
    };
}

CommandChannel::~CommandChannel() {
    submitLine() = nullptr;
}

std::optional<std::string> CommandChannel::next() {
    if (m_state->lines.empty()) return std::nullopt;
    std::string l = std::move(m_state->lines.front());
    m_state->lines.pop_front();
    return l;
}

// The page never closes its channel.
bool CommandChannel::ended() const {
    return false;
}

}  // namespace okey::automation
