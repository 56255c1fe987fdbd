/*
 * Keeps the lobby's friend entries in step with the server. The constructor binds each message
 * code to a handler, which finds the entry by player id and updates its StatusScript record
 * together with what is drawn. The records are the list's memory: later messages compare against
 * them, and the in-game button carries a second record that joinFriendGame reads when pressed.
 * Apart from the full list, messages about a player without an entry change nothing, so "friends"
 * has to come first.
 */
#include "social/friend_list.h"

#include <string>
#include <string_view>
#include <vector>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/friend_game.h"
#include "core/rules/rooms.h"
#include "core/rules/table_options.h"
#include "core/status/status_click.h"
#include "core/status_script.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "platform/scene/button.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/rich_text.h"
#include "social/friend_entry.h"
#include "social/social.h"

namespace okey {

using namespace scene_access;
using social::part;

namespace {

constexpr int kCountLabel = 2;  // child of FriendScrollRect
// Smaller lists keep the label's invitation to play with friends.
constexpr std::size_t kCountShownFrom = 6;
constexpr float kOfflineAlpha = 0.5f;
constexpr double kPictureDelay = 3;
// A friend whose chips grow by more than this at once is told about in a box.
constexpr std::int64_t kBigWin = 10'000'000;

// One parsed row of "friends". The score stays as text for the entry's record, while chips is the
// same number parsed for display.
struct FriendRow {
    std::string name, uid, playerid, score;
    std::int64_t chips = 0;
};

// Reads the name back from the entry's label, giving an empty string if the name part has no
// label.
std::string nameOf(Node& entry) {
    const Label* name = part(entry, social::kName).getInChildren<Label>();
    return name ? name->text() : std::string();
}

// The signed change from before to now: 15,000,000 after 4,000,000 gives 11,000,000, and a loss
// comes out negative. Plain subtraction of two extreme counts would be undefined behaviour, so an
// overflow throws instead.
std::int64_t difference(std::int64_t now, std::int64_t before) {
    std::int64_t gain = 0;
    if (__builtin_sub_overflow(now, before, &gain))
        throw std::out_of_range("fscore: the change of chips is out of range");
    return gain;
}

}  // namespace

FriendList::FriendList(SocialContext& ctx, FriendChat& chat, NotificationBoxes& boxes)
    : m_ctx(ctx), m_chat(chat), m_boxes(boxes) {
    Commands& c = ctx.commands;
    c.on("friends", [this](const json::Value& msg) { friends(msg); });
    c.on("on", [this](const json::Value& msg) { online(msg); });
    c.on("off", [this](const json::Value& msg) { offline(msg); });
    c.on("delf", [this](const json::Value& msg) { removed(msg); });
    c.on("ijg", [this](const json::Value& msg) { atTable(msg); });
    c.on("ilg", [this](const json::Value& msg) { leftTable(msg); });
    c.on("fscore", [this](const json::Value& msg) { chips(msg); });
    // The server's answers about friend requests are notices only.
    FunctionsScript& game = ctx.game;
    // The name is text from a player and goes into a rich text notice, so it is escaped to keep
    // tags in it from taking effect.
    c.on("freq2", [&game](const json::Value& msg) {
        game.ToastBox(escapeRichText(msg.text("freq2")) + " arkadaşlık isteğinizi onayladı.");
    });
    // The handler keeps the text as a string_view without copying it. That holds for the string
    // literals passed below; a temporary string would be gone by the time the answer arrives.
    const auto notice = [&c, &game](std::string_view code, std::string_view text) {
        c.onCom(code, [&game, text](const json::Value&) { game.ToastBox(text); });
    };
    notice("freq", "Arkadaşlık isteği iletildi.");
    notice("frex", "Arkadaşlık isteği iptal edildi.");
    notice("frez", "Arkadaşlık isteğiniz onaylandı.");
    notice("ftx", "Yeni istek göndermek için 10 saniye beklemelisin.");
    notice("gc10", "10 el kazanmadan bu işlevi kullanamaz.");
}

// Adds entries for new friends and refreshes those already listed. It removes nobody: that is left
// to "delf" and clear(). If one message names a player twice, the second row finds the entry made
// by the first and overwrites its values.
void FriendList::friends(const json::Value& msg) {
    FunctionsState& s = m_ctx.state;
    const json::Value list = msg["friends"];
    // Every row is read before the list changes, so a bad one changes nothing.
    std::vector<FriendRow> rows;
    for (std::size_t i = 0; i < list.count(); ++i) {
        const json::Value f = list.at(i);
        FriendRow row{f.text("name"), f.text("uid"), f.text("playerid"), f.text("score")};
        // Parsing here also vouches for the text that goes into the record, which chips() parses
        // again as the previous count.
        row.chips = fmt::parseInt64(row.score);
        rows.push_back(std::move(row));
    }
    if (rows.size() >= kCountShownFrom)
        setText(childOf(s.FriendScrollRect, kCountLabel),
                fmt::formatThousands(static_cast<std::int64_t>(rows.size())) + " arkadaş");

    Node& entries = *social::friendEntries(s);
    const StatusClick::Handler click = m_ctx.guard(
        [game = &m_ctx.game](Node& view, Node& target) { game->statusClick(view, target); });
    for (const FriendRow& row : rows) {
        // A friend listed again (the next login's list) keeps his entry and its conversation.
        Node* entry = social::friendEntry(s, row.playerid);
        if (!entry) {
            entry = &m_ctx.scene.instantiate(*s.preFriendObj.get(), entries);
            // A new entry starts dimmed as offline until "on" arrives. A friend listed again skips
            // this block, so his online look stays as it was.
            entry->get<CanvasGroup>()->setAlpha(kOfflineAlpha);
            Button* chat = buttonOf(part(*entry, social::kChatButton).handle());
            // Attached once, at creation, so a repeated list does not make one press open the chat
            // twice. The handle is tested on each press because the entry can be destroyed while
            // the listener still exists.
            chat->onClick.addListener(m_ctx.guard([this, handle = entry->handle()] {
                if (handle) m_chat.open(*handle.get());
            }));
        }
        StatusScript& record = clickableStatus(*entry, click);
        // In the entry's record nomre is the friend's name, which the online and offline notices
        // read; in the in-game button's record the same field holds the room.
        record.nomre = row.name;
        record.uniq = row.uid;
        record.playerid = row.playerid;
        record.chip = row.score;
        entry->setActive(true);
        setText(part(*entry, social::kChips), fmt::formatThousands(row.chips));
        setText(part(*entry, social::kName), row.name);
        // The picture is requested three seconds after the row is filled. A handle is passed along
        // rather than a reference, since the friend may be removed in the meantime.
        m_ctx.tweener.delayedCall(kPictureDelay,
                                  m_ctx.guard([game = &m_ctx.game, handle = entry->handle()] {
                                      game->getImage(handle);
                                  }));
    }
}

void FriendList::online(const json::Value& msg) {
    Node* entry = social::friendEntry(m_ctx.state, msg.text("on"));
    if (!entry) return;
    m_ctx.game.ToastBox2(escapeRichText(entry->get<StatusScript>()->nomre) + " aktif.");
    entry->get<CanvasGroup>()->setAlpha(1);
    part(*entry, social::kChatButton).setActive(true);
    // The latest arrival goes on top: if A and then B come online, B stands above A. Together with
    // the move to the end in offline() this keeps online friends first.
    entry->setAsFirstSibling();
}

void FriendList::offline(const json::Value& msg) {
    Node* entry = social::friendEntry(m_ctx.state, msg.text("off"));
    if (!entry) return;
    m_ctx.game.ToastBox2(escapeRichText(entry->get<StatusScript>()->nomre) + " çevrimdışı.");
    entry->get<CanvasGroup>()->setAlpha(kOfflineAlpha);
    part(*entry, social::kChatButton).setActive(false);
    // The unread mark goes along with the chat button. The conversation itself stays in that
    // button's label and is there again when the friend returns.
    part(*entry, social::kUnread).setActive(false);
    entry->setAsLastSibling();
}

void FriendList::removed(const json::Value& msg) {
    const std::string playerid = msg.text("delf");
    Node* entry = social::friendEntry(m_ctx.state, playerid);
    if (!entry) return;
    // The conversation goes with the entry; its window would write to a friend no longer there.
    if (m_chat.isOpenFor(playerid)) m_chat.close();
    m_ctx.scene.destroy(*entry);
}

// Shows the button to the friend's table in place of his chips and loads it with what
// joinFriendGame will need. The room index stays zero-based here.
void FriendList::atTable(const json::Value& msg) {
    FunctionsState& s = m_ctx.state;
    // The value is a list, of which the first element is used.
    const json::Value table = msg["ijg"].at(0);
    Node* entry = social::friendEntry(s, table.text("playerid"));
    if (!entry) return;
    const std::string gameId = table.text("gameId");
    const std::string stake = table.text("u");
    const std::string room = table.text("r");
    // All read and checked first: the button joins with them later, and the room picks a
    // carousel item now.
    fmt::parseInt64(gameId);
    fmt::parseInt64(stake);
    const int roomIndex = fmt::parseInt32(room);
    if (roomIndex < 0 || roomIndex >= rules::kRoomCount)
        throw std::out_of_range("ijg: room index " + room + " is no room");
    const rules::FriendGame options =
        rules::friendGameFromFields(table.text("s"), table.text("g"), table.text("d"));
    std::string roomName;
    // The name is looked up before the entry is touched, and just while the lobby shows, as the
    // notice at the end has the same condition.
    if (shows(s.LOBBYSCREEN)) roomName = m_ctx.game.carouselRoomName(room);

    Node& button = part(*entry, social::kInGameButton);
    StatusScript& record = statusScriptOf(button);
    record.uniq = gameId;
    record.playerid = table.text("playerid");
    record.chip = stake;
    record.nomre = room;
    // The component is added at the friend's first table and reused for later ones, so a button
    // never gathers several sets of options.
    FriendGame& flags =
        button.get<FriendGame>() ? *button.get<FriendGame>() : button.add<FriendGame>();
    flags.setOptions(options);
    button.setActive(true);
    part(*entry, social::kChips).setActive(false);
    Button& press = *buttonOf(button.handle());
    // One action per button: a later table replaces the earlier one.
    press.onClick.removeAllListeners();
    press.onClick.addListener(m_ctx.guard([this, handle = button.handle()] {
        if (handle) joinFriendGame(*handle.get());
    }));
    if (shows(s.LOBBYSCREEN))
        m_ctx.game.ToastBox2(escapeRichText(nameOf(*entry)) + " " + roomName + "'de masada.");
}

// Undoes the swap made by atTable. The button keeps its old record and listener while hidden; the
// next table overwrites both before showing it again.
void FriendList::leftTable(const json::Value& msg) {
    Node* entry = social::friendEntry(m_ctx.state, msg.text("ilg"));
    if (!entry) return;
    part(*entry, social::kInGameButton).setActive(false);
    part(*entry, social::kChips).setActive(true);
}

void FriendList::chips(const json::Value& msg) {
    FunctionsState& s = m_ctx.state;
    const json::Value score = msg["fscore"];
    const std::string playerid = score.at(0).text();
    const std::string chipText = score.at(1).text();
    if (m_boxes.full()) return;
    Node* entry = social::friendEntry(s, playerid);
    if (!entry) return;
    const std::int64_t now = fmt::parseInt64(chipText);
    StatusScript& record = *entry->get<StatusScript>();
    // Measured against the count in the record, so this has to come before the record is
    // overwritten. Both parses and the subtraction can throw, and doing them first leaves record
    // and label unchanged in that case.
    const std::int64_t gain = difference(now, fmt::parseInt64(record.chip));
    record.chip = chipText;
    setText(part(*entry, social::kChips), fmt::formatThousands(now));
    // The limit itself does not count: a gain of 10,000,000 shows no box, 10,000,001 does. Losses
    // are negative and never reach it.
    if (gain > kBigWin && !shows(s.VIREL)) m_boxes.bigWin(*entry, gain);
}

void FriendList::clear() {
    // The loop takes the first child until none is left, which relies on destroy detaching the
    // node at once. The chat is closed afterwards even when there is no list node.
    if (Node* entries = social::friendEntries(m_ctx.state)) {
        while (entries->childCount() > 0) m_ctx.scene.destroy(*entries->child(0));
    }
    m_chat.close();
}

// The name by which ResetGame empties the list for the next login.
void FunctionsScript::clearFriendList() {
    m_social->friendList.clear();
}

}  // namespace okey
