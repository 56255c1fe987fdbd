#include "social/gift_script.h"

#include <limits>
#include <optional>
#include <stdexcept>

#include "core/controller/functions_script.h"
#include "core/controller/node_bindings.h"
#include "core/controller/scene_access.h"
#include "core/dispatch/outgoing.h"
#include "core/rules/short_texts.h"
#include "core/status_script.h"
#include "platform/format/format_error.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "platform/scene/image.h"
#include "platform/scene/label.h"
#include "platform/scene/rich_text.h"
#include "platform/scene/scroll_view.h"
#include "platform/scene/toggle.h"
#include "social/social.h"

namespace okey {

using namespace scene_access;

namespace {

constexpr int kSeats = 4;
// Children of a choice, of the panel, of its send buttons' holder and of a seat view.
constexpr int kPrice = 1;
constexpr int kName = 2;
constexpr int kClose = 1;
constexpr int kSendButtons = 2;
constexpr int kSendToSeat = 1;
constexpr int kSendToAll = 2;
constexpr int kOccupied = 1;
constexpr int kSeatChips = 2;  // child of the occupied part
// A gift someone gives himself, or one from a spectator, drops into the slot from above; one from
// another seat flies over from the sender's slot.
constexpr float kDropHeight = 125;
constexpr double kDropSeconds = 0.5;
constexpr double kFlightSeconds = 1;
constexpr double kLogScroll = 0.4;

// Choice `id`'s id as the panel reads it: a 16-bit number, then 1..14 or none.
std::optional<int> giftId(std::string_view id) {
    // A text that is no number throws, whereas a number out of range gives none: "14" is gift 14,
    // "15" is none.
    const int n = fmt::parseInt16(id);
    if (n < 1 || n > GiftScript::kGifts) return std::nullopt;
    return n;
}

int seatOf(const json::Value& msg, std::string_view key) {
    const int seat = fmt::parseInt16(msg.text(key));
    if (seat < 1 || seat > kSeats)
        throw std::out_of_range("\"" + std::string(key) + "\" is no seat: " + msg.text(key));
    return seat;
}

// The seat a "gf" names, or none when it is a spectator's name (an absent one is empty). A name
// that reads as a number is taken for a seat, as the server knows, so it must be one.
std::optional<int> senderSeat(const json::Value& msg) {
    const std::string gf = msg.text("gf");
    try {
        fmt::parseInt16(gf);
    } catch (const fmt::FormatError&) {
        return std::nullopt;
    }
    return seatOf(msg, "gf");
}

std::int64_t lessPrice(std::int64_t chips, std::int32_t price) {
    // Compared this way round so the test itself does not overflow for a price of 0 or more. The
    // result may fall below zero: 100 less 250 is -150 and passes.
    if (chips < std::numeric_limits<std::int64_t>::min() + price)
        throw std::out_of_range("chips below the least count");
    return chips - price;
}

Label& labelOf(Node& n) {
    return *n.get<Label>();
}

}  // namespace

GiftScript::GiftScript(SocialContext& ctx) : m_ctx(ctx) {
    Node& root = m_ctx.scene.root();
    GiftPanel = bindNode(root, "GiftPanel", "VIREL/*GiftPanel", Needs::Fading).handle();
    GiftToggleGroup =
        bindNode(root, "GiftToggleGroup", "VIREL/*GiftPanel/GiftToggleGroup", Needs::Node).handle();
    if (GiftToggleGroup->childCount() != kGifts)
        throw LayoutBindingError("the layout's GiftToggleGroup holds " +
                                 std::to_string(GiftToggleGroup->childCount()) +
                                 " choices, not 14");
    for (int id = 1; id <= kGifts; ++id) {
        const std::string where = "GiftToggleGroup/#" + std::to_string(id - 1);
        bindNode(*GiftToggleGroup.get(), where, "#" + std::to_string(id - 1), Needs::Toggle);
        bindNode(choice(id), where + " price", "#1", Needs::Label);
        bindNode(choice(id), where + " name", "#2", Needs::Label);
    }
    Node& images = bindNode(root, "GiftImages", "VIREL/*GiftImages", Needs::Node);
    for (int i = 0; i < kPictures; ++i) {
        const std::string where = "GiftImages/#" + std::to_string(i);
        GiftImages.push_back(
            bindNode(images, where, "#" + std::to_string(i), Needs::Image).get<Image>()->sprite());
    }
    for (int i = 0; i < kSeats; ++i) {
        const std::string seat = "VIREL/*playersObjArr/#" + std::to_string(i);
        GiftButton[i] = bindNode(root, "GiftButton " + std::to_string(i + 1), seat + "/GiftButton",
                                 Needs::Button)
                            .handle();
        bindNode(root, "seat chips " + std::to_string(i + 1), seat + "/#1/#2", Needs::Label);
        m_rest[i] = GiftButton[i]->localPosition();
    }

    for (int i = 0; i < kSeats; ++i) {
        buttonOf(GiftButton[i])->onClick.addListener(m_ctx.guard([this, i] {
            ShowGiftPanel();
            g_to = static_cast<std::uint8_t>(i + 1);
        }));
    }
    buttonOf(childOf(GiftPanel, kClose))->onClick.addListener(m_ctx.guard([this] {
        ShowGiftPanel();
    }));
    const NodeHandle send = childOf(GiftPanel, kSendButtons);
    buttonOf(childOf(send, kSendToSeat))->onClick.addListener(m_ctx.guard([this] {
        sendToChosen();
    }));
    buttonOf(childOf(send, kSendToAll))->onClick.addListener(m_ctx.guard([this] { sendToAll(); }));

    ctx.commands.on("gift", [this](const json::Value& msg) { received(msg); });
    ctx.commands.onCom("gx", [&ctx](const json::Value&) {
        ctx.game.ToastBox("Daha fazla hediye gönderemezsin.");
    });
}

void GiftScript::ShowGiftPanel() {
    m_ctx.game.clickSound();
    if (!shows(GiftPanel)) {
        // No seat is chosen until a slot sets one, so a target from an earlier opening cannot
        // receive a gift by mistake.
        g_to = 0;
        m_ctx.game.openPanel(GiftPanel);
    } else if (groupOf(GiftPanel)->alpha() == 1) {
        m_ctx.game.closePanel(GiftPanel);
    }
}

Node& GiftScript::choice(int id) const {
    return *GiftToggleGroup->child(id - 1);
}

std::int32_t GiftScript::giftCost(std::string_view id) const {
    const std::optional<int> n = giftId(id);
    if (!n) return 0;
    std::string digits;
    // The label is written for reading, so its separators are dropped: "1.500" and "1,500" both
    // give 1500. Other characters stay and reach the parse.
    for (const char c : labelOf(*choice(*n).child(kPrice)).text())
        if (c != '.' && c != ',') digits += c;
    return fmt::parseInt32(digits);
}

std::string GiftScript::giftString(std::string_view id) const {
    const std::optional<int> n = giftId(id);
    if (!n) return "-";
    return labelOf(*choice(*n).child(kName)).text();
}

int GiftScript::chosen() const {
    // Should more than one toggle be on, the lowest id wins.
    for (int id = 1; id <= kGifts; ++id)
        if (choice(id).get<Toggle>()->isOn()) return id;
    return 0;
}

void GiftScript::sendToChosen() {
    const int id = chosen();
    // Without a chosen gift or a target seat nothing is sent, yet the panel closes all the same.
    if (id != 0 && g_to >= 1 && g_to <= kSeats) m_ctx.connection.send(wire::gift(id, g_to));
    closeAfterSending();
}

void GiftScript::sendToAll() {
    const int id = chosen();
    // Without a chosen gift the loop does not start. With seats 1, 2 and 4 occupied, three
    // messages go out, one per seat; the player's own seat is not skipped.
    for (int seat = 1; seat <= kSeats && id != 0; ++seat) {
        if (shows(childOf(m_ctx.state.playersObjArr[seat - 1], kOccupied)))
            m_ctx.connection.send(wire::gift(id, seat));
    }
    closeAfterSending();
}

// A send closes the panel even in the last moment of its fade-in, when a toggle would not: a
// quick hand must not find the panel still open over the table.
void GiftScript::closeAfterSending() {
    m_ctx.game.clickSound();
    if (!shows(GiftPanel)) return;
    // The opening motion ends at once, so the fade out starts from the open panel.
    m_ctx.tweener.killAll(*GiftPanel.get(), true);
    m_ctx.game.closePanel(GiftPanel);
}

void GiftScript::showNoGift(const Node& seatView) {
    for (int i = 0; i < kSeats; ++i) {
        // Seats are matched by node identity, so a view that is no seat changes nothing.
        if (m_ctx.state.playersObjArr[i].get() != &seatView) continue;
        m_flights[i].kill(true);
        GiftButton[i]->get<Image>()->setSprite(GiftImages[0]);
    }
}

void GiftScript::flyFrom(int seat, Vec3 worldFrom) {
    const int i = seat - 1;
    Node& slot = *GiftButton[i].get();
    m_flights[i].kill();
    // The slots hang under different seats, so the start is given as a world position. The way
    // back is in the slot's own local terms, in which m_rest was taken.
    slot.setPosition(worldFrom);
    m_flights[i] =
        m_ctx.tweener.localMove(slot, m_rest[i], kFlightSeconds).ease(Ease::OutCirc).handle();
}

void GiftScript::dropInto(int seat) {
    const int i = seat - 1;
    const Vec3 rest = m_rest[i];
    m_flights[i].kill();
    // With a rest at y 40 the slot starts at 165 and falls to 40. The end comes from m_rest and
    // not from the current position, which a cut-off flight may have left anywhere along its way.
    m_flights[i] = m_ctx.tweener.localMove(*GiftButton[i].get(), rest, kDropSeconds)
                       .from(Vec3{rest.x, rest.y + kDropHeight, rest.z})
                       .ease(Ease::OutCirc)
                       .handle();
}

void GiftScript::logLine(const std::string& line) {
    Label& log = *labelIn(m_ctx.state.GameChatLorem);
    std::string text = log.text();
    if (!text.empty()) text += '\n';
    text += "<size=20>" + line + "</size>";
    log.setText(std::move(text));
}

// A gift to oneself carries its line break at the end of its line, not before it, whatever the
// log holds already.
void GiftScript::logSelfLine(const std::string& line) {
    Label& log = *labelIn(m_ctx.state.GameChatLorem);
    log.setText(log.text() + "<size=20>" + line + "</size>\n");
}

void GiftScript::scrollLog() {
    if (ScrollView* view = m_ctx.state.GChatScrollRect->get<ScrollView>())
        m_ctx.tweener.scrollVertical(*view, 0, kLogScroll).ease(Ease::Linear);
}

void GiftScript::received(const json::Value& msg) {
    FunctionsState& s = m_ctx.state;
    // Everything is read and checked first: a bad number leaves the table as it was.
    const std::string giftText = msg.text("gift");
    // Ids 0 and 15 have a picture but no choice: they cost nothing and are named "-".
    const int gift = fmt::parseInt16(giftText);
    if (gift < 0 || gift >= kPictures) throw std::out_of_range("no such gift: " + giftText);
    const int r = seatOf(msg, "gt");
    const std::optional<int> from = senderSeat(msg);
    const std::int32_t price = giftCost(giftText);
    const std::string name = giftString(giftText);
    const std::string receiver =
        escapeRichText(statusScriptOf(*s.playersObjArr[r - 1].get()).nomre);
    std::int64_t senderChips = 0;
    std::optional<std::int64_t> ownChips;
    if (from) {
        senderChips = lessPrice(
            fmt::parseInt64(statusScriptOf(*s.playersObjArr[*from - 1].get()).chip), price);
        const StatusScript* own = s.ProfileObject ? s.ProfileObject->get<StatusScript>() : nullptr;
        if (*from == s.seat && own) ownChips = lessPrice(fmt::parseInt64(own->chip), price);
    }

    m_ctx.audio.play("Audio/gift");
    GiftButton[r - 1]->get<Image>()->setSprite(GiftImages[gift]);
    std::string line;
    if (!from) {
        // A spectator: he holds no seat whose chips could show the price.
        const std::string sender = escapeRichText(msg.text("gf"));
        line = sender + ", " + receiver + "'e " + name + " gönderdi.";
        dropInto(r);
        logLine(line);
    } else {
        Node& senderView = *s.playersObjArr[*from - 1].get();
        StatusScript& record = statusScriptOf(senderView);
        record.chip = std::to_string(senderChips);
        setText(childOf(childOf(senderView.handle(), kOccupied), kSeatChips),
                rules::subScore(record.chip));
        if (*from == r) {
            line = receiver + " kendine " + name + " aldı.";
            dropInto(r);
            logSelfLine(line);
        } else {
            line = escapeRichText(record.nomre) + ", " + receiver + "'e " + name + " gönderdi.";
            flyFrom(r, GiftButton[*from - 1]->position());
            logLine(line);
            scrollLog();
        }
        if (ownChips) {
            s.ProfileObject->get<StatusScript>()->chip = std::to_string(*ownChips);
            setText(s.ChipButton, fmt::formatThousands(*ownChips));
        }
    }
    m_ctx.game.ToastBox(line);
}

// The name by which the seats and the lobby empty a gift slot.
void FunctionsScript::showNoGift(Node& seatView) {
    m_social->gifts.showNoGift(seatView);
}

}  // namespace okey
