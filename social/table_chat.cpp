/*
 * Carries the table's chat in both directions. Typed lines, canned messages and the congratulation
 * go out over the connection, while a "chat" message from the server is formatted, appended to the
 * log label and, for a seated sender, shown in a bubble at the seat. A sent line is not logged
 * here: the log grows only through receive. Panel, log and seats are nodes in the shared
 * controller state, and the per-seat tween handles let a new line replace the running animation of
 * the one before.
 */
#include "social/table_chat.h"

#include <functional>
#include <string>

#include "core/controller/functions_script.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "platform/scene/button.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/input_field.h"
#include "platform/scene/scroll_view.h"
#include "social/rules/social_texts.h"
#include "social/social.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr int kBubble = 2;        // child of a seat view
constexpr int kCongratulate = 0;  // child of istakaMiniObj
constexpr int kCooldownBar = 0;
constexpr double kCannedCooldown = 15;
constexpr double kLogScroll = 0.4;
// The panel rises from below into place and drops away when closed.
constexpr float kPanelFromY = 560;
// Closing stops at 300, short of the 560 where opening starts. The panel is hidden there, and the
// next opening sets its own start with from().
constexpr float kPanelClosedY = 300;
constexpr double kPanelOpen = 0.4;
constexpr double kPanelFadeIn = 0.15;
constexpr double kPanelClose = 0.2;
// A bubble above the own seat rises, one at another seat drops; a spectator sees the bottom
// seat's bubble rise as well.
constexpr float kOwnFrom = 33, kOwnTo = 51;
constexpr float kOtherFrom = -33, kOtherTo = -66;
constexpr float kBottomFrom = 33, kBottomTo = 66;
constexpr double kBubbleSlide = 0.3;
constexpr double kBubbleStays = 5;
constexpr double kBubbleFade = 0.2;
constexpr float kBubblePadding = 30;

// Every button below `n`, each with its own node: the canned messages.
void forEachButtonBelow(Node& n, const std::function<void(Node&)>& fn) {
    // Depth first. The start node itself is not tested, and the search also goes on below a button
    // it has found.
    for (const auto& child : n.children()) {
        if (child->get<Button>()) fn(*child);
        forEachButtonBelow(*child, fn);
    }
}

}  // namespace

// The nodes must be bound by now: the panel button, the canned messages and the congratulation
// button are dereferenced at once. The log label and the input field may be absent here and are
// then left unwired.
TableChat::TableChat(SocialContext& ctx, ChatInput& input) : m_ctx(ctx), m_input(input) {
    // The log grows with its lines inside its scroll view.
    if (Label* log = labelIn(m_ctx.state.GameChatLorem)) log->setFitHeight(true);

    Commands& c = ctx.commands;
    c.on("chat", [this](const json::Value& msg) { receive(msg); });
    c.onCom("msx",
            [&ctx](const json::Value&) { ctx.game.ToastBox2("Bu masada sohbet kapatıldı."); });
    c.onCom("mso", [&ctx](const json::Value&) {
        ctx.game.ToastBox("Bu özelliği masa sahibi kullanabilir.");
    });

    const FunctionsState& s = ctx.state;
    buttonOf(s.ButtonChatPanel)->onClick.addListener(ctx.guard([this] {
        ShowChatPanel();
        m_ctx.game.pressPulse(m_ctx.state.ButtonChatPanel);
    }));
    if (InputField* field = this->input())
        field->onEndEdit.addListener(ctx.guard([this](const std::string&) { submitLine(); }));
    forEachButtonBelow(*s.HazirMesajlar.get(), [this](Node& button) {
        // Each listener keeps a handle instead of the node reference, so a tap can test whether
        // the button still exists.
        button.get<Button>()->onClick.addListener(m_ctx.guard([this, handle = button.handle()] {
            if (handle) cannedMessage(*handle.get());
        }));
    });
    buttonOf(childOf(s.istakaMiniObj, kCongratulate))->onClick.addListener(ctx.guard([this] {
        congratulate();
    }));
}

// Null when the handle is empty or its node has no InputField, so each caller tests the result.
InputField* TableChat::input() const {
    const NodeHandle& field = m_ctx.state.chatInputField;
    return field ? field->get<InputField>() : nullptr;
}

// The active flag alone picks the direction. It drops only when the closing slide completes, so
// until then the panel still counts as shown.
void TableChat::ShowChatPanel() {
    FunctionsState& s = m_ctx.state;
    Tweener& tweener = m_ctx.tweener;
    m_ctx.game.clickSound();
    Node& panel = *s.ChatPanel.get();
    if (!panel.active()) {
        // Spectator pictures are requested on opening only, once for each row present at that
        // moment.
        if (const NodeHandle rows = childOf(s.SpectorRect, 0)) {
            for (const auto& row : rows->children()) m_ctx.game.getImage(row->handle());
        }
        tweener.localMoveY(panel, 0, kPanelOpen).from(kPanelFromY).ease(Ease::OutBack);
        tweener.fade(*panel.get<CanvasGroup>(), 1, kPanelFadeIn).from(0);
        panel.setActive(true);
        if (InputField* field = input()) {
            field->setInteractable(true);
            // With an on-screen keyboard the field is not focused on opening; there openKeyboard
            // brings the keyboard up.
            if (!m_ctx.device.hasOnScreenKeyboard()) field->focus();
        }
        scrollLogDown();
    } else {
        // The callback holds its own copy of the handle and uses nothing of this object, so it
        // needs no guard.
        const NodeHandle handle = s.ChatPanel;
        tweener.localMoveY(panel, kPanelClosedY, kPanelClose).onComplete([handle] {
            setShown(handle, false);
        });
        // Locked as the slide begins, not when it ends, so nothing can be typed into a panel on
        // its way out.
        if (InputField* field = input()) field->setInteractable(false);
    }
}

// ChatInput is shared with the friend chat; the sender passed along is what makes this line go to
// the table.
void TableChat::submitLine() {
    if (InputField* field = input()) {
        m_input.submit(
            *field, [this](const std::string& line) { m_ctx.connection.send(wire::chat(line)); });
    }
}

void TableChat::cannedMessage(Node& button) {
    Node& bar = *button.child(kCooldownBar);
    // A full bar (scale 1) means ready. Sending sets it to 0 and it grows evenly over 15, so
    // halfway, at 7.5, it stands at 0.5 and a tap is dropped without a notice.
    if (bar.localScale().x != 1) return;
    const Label* text = button.getInChildren<Label>();
    if (!text) return;
    // What goes out is the button's visible label, so changing a label changes the message. A
    // button without one has already returned, with its cooldown not started.
    m_ctx.connection.send(wire::chat(text->text()));
    m_ctx.game.pressPulse(button.handle());
    Vec3 scale = bar.localScale();
    scale.x = 0;
    bar.setLocalScale(scale);
    m_ctx.tweener.scaleX(bar, 1, kCannedCooldown).ease(Ease::Linear);
}

void TableChat::congratulate() {
    FunctionsState& s = m_ctx.state;
    // With fewer than two players nothing is sent, but the rack still disappears and the sound
    // still plays.
    if (s.playerLen >= 2) m_ctx.connection.send(wire::congratulate());
    setShown(s.istakaMiniObj, false);
    m_ctx.audio.play("Audio/snapp");
}

void TableChat::openKeyboard() {
    if (const InputField* field = input()) m_input.FocusTouchKeyboard(*field);
}

void TableChat::receive(const json::Value& msg) {
    FunctionsState& s = m_ctx.state;
    const json::Value line = msg["chat"].at(0);
    const int p = line["p"].toInt();
    const std::string name = line.text("name");
    const std::string text = line.text("msg");
    // Built before anything changes: a seat below 0 fails here and leaves the log as it was.
    const std::string entry = social::tableChatEntry(p, name, text);

    Label& log = *labelIn(s.GameChatLorem);
    // The cap is tested before the new line is added: a log of exactly 10000 units is kept and may
    // grow past the cap, and one of 10001 is dropped so that the new line starts it afresh.
    std::string all =
        social::utf16Length(log.text()) > social::kTableLogCap ? std::string() : log.text();
    const StatusScript* own = s.ProfileObject ? s.ProfileObject->get<StatusScript>() : nullptr;
    // The own line is recognised by name, not by seat, so it makes no sound. Without a profile
    // record every line counts as someone else's.
    if (!own || name != own->nomre) m_ctx.playIfQuiet("Audio/chat");
    if (!all.empty()) all += '\n';
    all += social::chatStamp(m_ctx.wallClock.now());
    all += entry;
    log.setText(std::move(all));
    // Spectators (0) and senders above 4 have no seat view, so their lines appear in the log
    // alone. The test also keeps the array index in showBubble within 0 to 3.
    if (p >= 1 && p <= 4) showBubble(p, text);
    scrollLogDown();
}

void TableChat::showBubble(int p, const std::string& msg) {
    FunctionsState& s = m_ctx.state;
    const std::size_t k = static_cast<std::size_t>(p - 1);
    Node& seatView = *s.playersObjArr[k].get();
    Node& bubble = *seatView.child(kBubble);
    Label& text = *bubble.getInChildren<Label>();
    text.setText(msg);

    Tweener& tweener = m_ctx.tweener;
    // Otherwise the slide of an earlier line would go on moving the same bubble against the new
    // one.
    m_bubbleSlides[k].kill();
    const bool own = p == s.seat;
    m_bubbleSlides[k] = tweener.localMoveY(bubble, own ? kOwnTo : kOtherTo, kBubbleSlide)
                            .from(own ? kOwnFrom : kOtherFrom)
                            .ease(Ease::InOutCirc)
                            .handle();
    // A spectator's seat is 0 and never equals p, so the slide just started is the one for other
    // seats. For the view at the bottom position it is replaced by a rise from 33 to 66.
    if (s.seat == 0 && seatView.localPosition().y == s.altP.y) {
        m_bubbleSlides[k].kill();
        m_bubbleSlides[k] = tweener.localMoveY(bubble, kBottomTo, kBubbleSlide)
                                .from(kBottomFrom)
                                .ease(Ease::InOutCirc)
                                .handle();
    }

    CanvasGroup& group = *bubble.get<CanvasGroup>();
    // Killed before the alpha is reset, or the earlier line's fade would take the new text with
    // it. With lines at 0 and 3, the old fade would begin at 5; now it begins at 8 and ends at
    // 8.2.
    DOChatArr[k].kill();
    group.setAlpha(1);
    DOChatArr[k] = tweener.fade(group, 0, kBubbleFade).delay(kBubbleStays).handle();

    // Measured after setText, so the width follows the new message; the height stays as it was.
    bubble.setSize({text.preferredWidth() + kBubblePadding, bubble.size().y});
    bubble.setActive(true);
}

void TableChat::scrollLogDown() {
    if (ScrollView* log = m_ctx.state.GChatScrollRect->get<ScrollView>())
        m_ctx.tweener.scrollVertical(*log, 0, kLogScroll).ease(Ease::Linear);
}

// The names by which the rest of the client opens the panel and the keyboard.
void FunctionsScript::ShowChatPanel() {
    m_social->tableChat.ShowChatPanel();
}
void FunctionsScript::openChatKeyboard() {
    m_social->tableChat.openKeyboard();
}

}  // namespace okey
