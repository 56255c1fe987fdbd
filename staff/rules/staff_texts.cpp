/*
 * Turns server JSON into the Turkish texts of the staff panel, its console reports and the
 * sanction notices, and reads the numbers staff type into the action form. The functions work on
 * their arguments alone and share no state, so they can be called in any order. Dates and numbers
 * are parsed before they are printed again, so a malformed one raises fmt::FormatError instead of
 * reaching the text. userReport and the two readers of typed numbers catch that error; the other
 * functions let it pass to their caller.
 */
#include "staff/rules/staff_texts.h"

#include <algorithm>

#include "platform/format/date_time_format.h"
#include "platform/format/date_time_parse.h"
#include "platform/format/integer_parse.h"
#include "platform/format/thousands.h"
#include "platform/format/utf8.h"

namespace okey::staff {

namespace {

constexpr std::size_t kComplaintIdsWidth = 9;  // the complainer's and the accused's ids together
constexpr std::size_t kSourceWidth = 9;
constexpr std::size_t kNameWidth = 15;

std::string formatted(std::string_view dateTime, std::string_view pattern) {
    return fmt::formatDateTime(fmt::parseDateTime(dateTime), pattern);
}

std::string thousands(std::string_view number) {
    return fmt::formatThousands(fmt::parseInt64(number));
}

std::string sumOf(std::string_view a, std::string_view b) {
    std::int64_t sum = 0;
    // Two valid 64-bit values can still add up to more than 64 bits hold, and signed overflow is
    // undefined in C++, so the addition itself reports it.
    if (__builtin_add_overflow(fmt::parseInt64(a), fmt::parseInt64(b), &sum))
        throw fmt::FormatError("the sum of " + std::string(a) + " and " + std::string(b) +
                               " is too large");
    return fmt::formatThousands(sum);
}

bool allDigits(std::string_view text) {
    // The empty case needs its own test, because all_of is true for an empty range.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string separator() {
    std::string line = "\n";
    for (int i = 0; i < 25; ++i) line += "- ";
    return line;
}

std::string filler(std::size_t used, std::size_t width) {
    // The comparison must come before the subtraction: both values are unsigned, so a width of 9
    // less 12 used would wrap to a huge length. With 7 used, two spaces result.
    return used < width ? std::string(width - used, ' ') : std::string();
}

PanelFigures panelFigures(const json::Value& summary) {
    const std::string face = summary.text("face");
    const std::string dev = summary.text("dev");
    // In 64 bits: two 32-bit counts cannot overflow it.
    const std::int64_t players =
        std::int64_t{fmt::parseInt32(face)} + std::int64_t{fmt::parseInt32(dev)};
    // The total comes from the parsed numbers, the partial line from the original texts: "12" and
    // "30" give 42 and "12 / 30".
    return {.players = "OYUNCU SAYISI\n" + std::to_string(players),
            .partial = face + " / " + dev,
            .complaints = "ŞİKAYETLER\n" + summary.text("rep")};
}

std::string complaintsReport(const json::Value& complaints) {
    // The text is local, so one unreadable time loses the whole report, including the lines
    // already built.
    std::string out = "Son şikayetler: \n";
    for (std::size_t i = 0; i < complaints.count(); ++i) {
        const json::Value c = complaints.at(i);
        const std::string source = c.text("source");
        const std::string target = c.text("target");
        out += "[" + formatted(c.text("created"), "yy.MM.dd HH:mm") + "] [" + source + ">" +
               target + "]";
        // Counted in characters, not bytes, so a letter that takes two bytes in UTF-8 does not
        // shift the column. Ids of 4 and 3 characters leave two spaces before the message.
        out += filler(fmt::utf8Length(source) + fmt::utf8Length(target), kComplaintIdsWidth);
        out += c.text("mtext") + "\n";
    }
    return out;
}

UserReport userReport(const json::Value& userq) {
    UserReport report;
    // Appending goes straight into the returned report, so whatever was added before an exception
    // survives it.
    std::string& out = report.text;
    try {
        const json::Value r = userq.at(0);
        const json::Value stats = r["stats"];
        const std::string win = stats.text("win");
        const std::string lost = stats.text("lost");
        // The right-hand side is built completely before it is appended, so a bad number drops its
        // whole statement: with an unreadable score the text stays empty.
        out += r.text("name") + " [" + thousands(r.text("score")) + "]     [g/m/t] : [" + win +
               " / " + lost + " / " + stats.text("left") + "]  = [" + sumOf(win, lost) + "]\n";
        out += "en yüksek puan [" + thousands(stats.text("maxchip")) +
               "]        en yüksek masa: [" + thousands(stats.text("maxwin")) + "]\n";

        // Parsed ahead of the branch, so a bad registration date ends the report even when the
        // player has no last-seen time and the date would not be printed.
        const fmt::DateTime registered = fmt::parseDateTime(r.text("registered"));
        const std::string lastseen = r.text("lastseen");
        if (!lastseen.empty() && lastseen != "null") {
            out += "Son görülme: " + formatted(lastseen, "dd.MM.yy HH:mm:ss") +
                   "      Kayıt tarihi: " + fmt::formatDateTime(registered, "dd.MM.yy HH:mm:ss");
        } else {
            out += "Son görülme: NaN";
        }
        out += separator();

        const std::int64_t daily = fmt::parseInt64(r.text("dailyonline"));
        const std::int64_t total = fmt::parseInt64(r.text("totalonline"));
        // Both figures are divided as seconds and the remainder is dropped: a total of 5400 reads
        // as 90 minutes and 1 hour.
        out += "\nGünlük altiflik:   " + std::to_string(daily / 60) +
               " dakika     Toplam aktiflik: " + std::to_string(total / 60) + " dakika.       [" +
               std::to_string(total / 3600) + " saat]\n";

        // The server writes "False" for a bonus taken today.
        out += std::string("Günlük bonus ") +
               (r.text("coupon") == "False" ? "kullandı." : "kullanmadı.") + separator() +
               "\n[0 susturuldu, 1 küfür_ban, 2 hile_ban, 3 sadece_uyarıldı, 4 diğer]\n";

        const std::string bandate = r.text("bandate");
        const std::string bantype = r.text("bantype");
        // An empty date must not reach the parser, where it would end the report; it is printed as
        // empty brackets instead.
        if (!bandate.empty()) {
            out += "bantarih: [" + formatted(bandate, "dd.MM.yy HH:mm:ss") + "], bantipi: [" +
                   bantype + "]";
        } else {
            out += "bantarih: [" + bandate + "], bantip: [" + bantype + "]";
        }
    } catch (const json::JsonError& e) {
        report.failure = e.what();
    } catch (const fmt::FormatError& e) {
        report.failure = e.what();
    }
    return report;
}

std::string similarAccountsReport(const json::Value& userdip) {
    std::string out = separator() + "\nBenzer hesaplar: ";
    for (std::size_t i = 0; i < userdip.count(); ++i) {
        const json::Value a = userdip.at(i);
        out += "[" + a.text("playerid") + " " + a.text("name") + "]     ";
    }
    return out;
}

std::string friendsReport(const json::Value& userfc) {
    // An empty list still gives a complete line, with a count of 0.
    std::string out = separator() + "\n" + std::to_string(userfc.count()) + " arkadaş: ";
    for (std::size_t i = 0; i < userfc.count(); ++i)
        out += "[" + userfc.at(i).text("target") + "]    ";
    return out;
}

std::string purchasesReport(const json::Value& purchases) {
    std::string out = "Son satın alımlar: \n";
    for (std::size_t i = 0; i < purchases.count(); ++i) {
        const json::Value p = purchases.at(i);
        const std::string source = p.text("source");
        const std::string name = p.text("name");
        out += "[" + formatted(p.text("created"), "yy.MM.dd HH:mm") + "]     [" + source + "]";
        out += filler(fmt::utf8Length(source), kSourceWidth);
        // Five spaces always follow the name, and the padding comes on top: a name of 10
        // characters is followed by 10 spaces. A name over 15 characters pushes its number to the
        // right.
        out += name + "     " + filler(fmt::utf8Length(name), kNameWidth);
        out += thousands(p.text("code")) + "\n";
    }
    return out;
}

SanctionNotice sanctionNotice(std::string_view bantype, std::string_view bandate) {
    // Types 3 and 4 do not show the date, yet they too depend on it being readable, since it is
    // formatted before the type is looked at.
    const std::string until = formatted(bandate, "yyyy.MM.dd HH:mm");
    using Kind = SanctionNotice::Kind;
    if (bantype == "0") return {Kind::Toast, until + " kadar susturuldunuz."};
    if (bantype == "1") return {Kind::BanPanel, "Küfür hakaret içeren kelimeler (" + until + ")"};
    if (bantype == "2") return {Kind::BanPanel, "Oyun içi hile yada puan aktarımı (" + until + ")"};
    if (bantype == "3") return {Kind::Toast, "Sistem: Uyarı aldınız lütfen kurallara uyunuz."};
    if (bantype == "4") return {Kind::BanPanel, "Hesabınız askıya alındı, iletişime geçin."};
    // Types are compared as exact text, so any other value, "01" included, gives Kind::None and no
    // text.
    return {};
}

std::optional<std::int64_t> playerIdOf(std::string_view typed) {
    // Checking the characters first refuses signs and spaces whatever the parser would accept. "0"
    // passes and is returned as 0.
    if (!allDigits(typed)) return std::nullopt;
    try {
        return fmt::parseInt64(typed);
    } catch (const fmt::FormatError&) {
        return std::nullopt;  // more digits than an id can have
    }
}

std::optional<int> dayCountOf(std::string_view typed) {
    if (!allDigits(typed)) return std::nullopt;
    try {
        // The limit here is 32 bits: 2147483648 is all digits but one too large, so it ends as
        // none.
        return fmt::parseInt32(typed);
    } catch (const fmt::FormatError&) {
        return std::nullopt;
    }
}

}  // namespace okey::staff
