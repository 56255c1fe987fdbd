#include <algorithm>
#include <boost/asio/post.hpp>
#include <string>
#include <string_view>

#include "server/gifts/gift_prices.h"
#include "server/table/guarded.h"
#include "server/table/table.h"

namespace okey::server {
namespace {

constexpr const char* kFreeSeat = "Bu koltukta oyuncu yok.";
constexpr const char* kTooFewChips = "Bu hediye için puanınız yetersiz.";
constexpr const char* kNotWritten = "Hediye gönderilemedi, lütfen tekrar deneyin.";
constexpr const char* kNumberName = "Hediye gönderebilmek için isminde bir harf olmalı.";

// A watcher's gift names him in the seat field, and a client takes a number there for a seat:
// a name such as "2" would show the gift as the second seat's and take the price off his chips.
bool readsAsNumber(std::string_view name) {
    return name.find_first_not_of("0123456789+- ") == std::string_view::npos &&
           name.find_first_of("0123456789") != std::string_view::npos;
}

}  // namespace

// Everyone at the table sees the gift; its price goes from the sender to the house.
void Table::sendGift(int64_t account, const Request& request) {
    const int seat = seatOf(account);
    Member* sender = seat != 0 ? &*m_seats[seat].member : spectator(account);
    if (!sender) return;
    const int64_t gift = readInteger(request.value, "gift");
    const auto price = gifts::priceOf(gift);
    if (!price) throw BadRequest("no such gift");
    const int64_t to = readInteger(member(request.message, "gt"), "gt");
    const auto seats = seatNumbers();
    if (std::find(seats.begin(), seats.end(), to) == seats.end()) throw BadRequest("no such seat");
    const auto& receiver = m_seats[static_cast<size_t>(to)].member;
    if (!receiver) throw BadRequest("a gift to a free seat", kFreeSeat);
    if (seat == 0 && readsAsNumber(sender->name)) {
        throw BadRequest("a watcher whose name reads as a seat", kNumberName);
    }
    if (!m_services.chargeGift) return;
    int& sent = m_giftsThisHand[account];
    if (sent >= gifts::kPerHand) {
        deliver(*sender, wire::com("gx"));
        return;
    }
    // Counted at once: gifts racing their commits count against the ten too.
    ++sent;
    const std::string from = seat != 0 ? std::to_string(seat) : sender->name;
    const bool taken = m_services.chargeGift(
        {0, account, receiver->account, gift, *price, m_settings.id},
        [self = shared_from_this(), account, gift, from, to](bool written) {
            boost::asio::post(self->m_strand, [self, account, gift, from, to, written] {
                guarded(self->m_settings.id, "gift", [&] {
                    self->giftWritten(account, wire::gift(gift, from, static_cast<int>(to)),
                                      written);
                });
            });
        });
    if (!taken) {
        --sent;
        throw BadRequest("too few chips for the gift", kTooFewChips);
    }
}

// The table hears of the gift only once it is in the file; its sender may have stood up or
// left meanwhile, and the price is his either way.
void Table::giftWritten(int64_t account, const std::string& shown, bool written) {
    const int seat = seatOf(account);
    Member* sender = seat != 0 ? &*m_seats[seat].member : spectator(account);
    if (!written) {
        if (sender) deliver(*sender, wire::toast(kNotWritten));
        return;
    }
    const int64_t chips = m_services.db.balance(account);
    if (sender) sender->chips = chips;
    broadcast(shown);
    if (m_services.chipsChanged) m_services.chipsChanged(account, chips);
}

}  // namespace okey::server
