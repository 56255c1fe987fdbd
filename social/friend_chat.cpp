/*
 * Runs the chat window that all friends share. Each friend's history and unread count are kept as
 * label text inside that friend's list entry; open() copies the history into the window and
 * currentChatid records whose it is. Typed lines pass through the shared ChatInput to the
 * connection, and "fc" messages come back through receive(), which adds them to the entry and, if
 * that friend's chat is open, to the window.
 */
#include "social/friend_chat.h"

#include <string>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "core/status_script.h"
#include "platform/format/integer_parse.h"
#include "platform/scene/button.h"
#include "platform/scene/image.h"
#include "platform/scene/input_field.h"
#include "platform/scene/scroll_view.h"
#include "social/friend_entry.h"
#include "social/rules/social_texts.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr int kHeader = 3;  // picture 0, title 1, close 2
constexpr int kClose = 2;
constexpr double kScroll = 0.4;

// The label is dereferenced unchecked: every friend entry must carry one under its chat button,
// and likewise one under its unread badge.
Label& historyOf(Node& entry) {
    return *social::part(entry, social::kChatButton).getInChildren<Label>();
}

Label& unreadOf(Node& entry) {
    return *social::part(entry, social::kUnread).getInChildren<Label>();
}

}  // namespace

// The handlers registered here capture `this`, so the object must stay at its address for as long
// as they can fire.
FriendChat::FriendChat(SocialContext& ctx, ChatInput& input) : m_ctx(ctx), m_input(input) {
    lorem().setFitHeight(true);
    ctx.commands.on("fc", [this](const json::Value& msg) { receive(msg); });
    buttonOf(childOf(childOf(ctx.state.FChatScrollRect, kHeader), kClose))
        ->onClick.addListener(ctx.guard([this] { close(); }));
    ctx.state.InputFieldFChat->get<InputField>()->onEndEdit.addListener(
        ctx.guard([this](const std::string&) { submitLine(); }));
}

Label& FriendChat::lorem() const {
    return *labelIn(m_ctx.state.FriendChatLorem);
}

void FriendChat::open(Node& entry) {
    FunctionsState& s = m_ctx.state;
    Node& header = *s.FChatScrollRect->child(kHeader);
    Image& picture = *header.child(0)->getInChildren<Image>();
    if (const Image* own = social::part(entry, social::kPicture).getInChildren<Image>())
        picture.showPictureOf(*own);
    const Label* name = social::part(entry, social::kName).getInChildren<Label>();
    header.child(1)->getInChildren<Label>()->setText((name ? name->text() : "") + "\nile sohbet");

    // Lines submitted from now on go to this friend.
    currentChatid = entry.get<StatusScript>()->playerid;
    social::part(entry, social::kUnread).setActive(false);
    // The number is reset as well as hidden, because receive() counts on from this text.
    unreadOf(entry).setText("0");

    std::string history = historyOf(entry).text();
    // After receive() empties a full history, the next line stored still begins with a line break.
    // Only the copy for the window drops it; the entry keeps its text.
    if (history.starts_with('\n')) history.erase(0, 1);
    lorem().setText(std::move(history));

    s.FChatScrollRect->setActive(true);
    InputField& field = *s.InputFieldFChat->get<InputField>();
    field.focus();
    if (ScrollView* window = s.FChatScrollRect->get<ScrollView>())
        window->setVerticalNormalizedPosition(0);
    m_input.FocusTouchKeyboard(field);
}

void FriendChat::close() {
    setShown(m_ctx.state.FChatScrollRect, false);
    // The id becomes "-1" and is not emptied, so submitLine() then relies on the friend lookup
    // finding no entry for it.
    currentChatid = "-1";
}

// Nothing is added to the window here: the sender's own line shows up when an "fc" message marked
// as own arrives. ChatInput clears the field after the callback even when the callback returns
// without sending.
void FriendChat::submitLine() {
    InputField& field = *m_ctx.state.InputFieldFChat->get<InputField>();
    m_input.submit(field, [this](const std::string& line) {
        // The window is closed or its friend gone: there is nobody to send to.
        if (!currentChatid || !social::friendEntry(m_ctx.state, *currentChatid)) return;
        m_ctx.connection.send(wire::friendChat(line, fmt::parseInt64(*currentChatid)));
    });
}

void FriendChat::receive(const json::Value& msg) {
    FunctionsState& s = m_ctx.state;
    // The array holds the text, the friend's id and a mark that is non-empty for the player's own
    // line. The id names the friend in both directions, so both sides of a talk land in one entry.
    const json::Value fc = msg["fc"];
    const std::string text = fc.at(0).text();
    const std::string playerid = fc.at(1).text();
    const bool own = !fc.at(2).text().empty();
    Node* entry = social::friendEntry(s, playerid);
    // A message for an id with no entry in the list is dropped, without a sound.
    if (!entry) return;

    const bool shown = isOpenFor(playerid);
    Label& history = historyOf(*entry);
    Label& window = lorem();
    std::string name;
    if (own) {
        if (const Label* label = labelIn(childOf(s.ProfileObject, 1))) name = label->text();
    } else if (const Label* label = social::part(*entry, social::kName).getInChildren<Label>()) {
        name = label->text();
    }
    // The break goes before a line, not after it, so a first line has none. An open chat is judged
    // by the window's text, any other by the stored history. This is decided before the cap below
    // may empty them.
    const bool after = !(shown ? window.text() : history.text()).empty();
    const std::string line = (after ? "\n" : "") + social::chatStamp(m_ctx.wallClock.now()) +
                             social::friendChatEntry(own, name, text);

    if (!own && shows(s.LOBBYSCREEN)) m_ctx.playIfQuiet("Audio/chat");
    // Tested before the new line is added, so a history can pass the cap by its last line; the
    // next message then drops the whole of it, not just the oldest part.
    if (social::utf16Length(history.text()) > social::kFriendHistoryCap) {
        history.setText("");
        window.setText("");
    }
    history.setText(history.text() + line);
    if (shown) {
        window.setText(window.text() + line);
        if (ScrollView* view = s.FChatScrollRect->get<ScrollView>())
            m_ctx.tweener.scrollVertical(*view, 0, kScroll).ease(Ease::Linear);
    } else {
        Label& unread = unreadOf(*entry);
        // The label itself is the counter: "4" is read as 4 and written back as "5". The badge is
        // shown again each time because open() hides it.
        const int count = fmt::parseInt32(unread.text());
        social::part(*entry, social::kUnread).setActive(true);
        unread.setText(std::to_string(count + 1));
    }
}

}  // namespace okey
