#include "platform/format/thousands.h"

#include <algorithm>

namespace okey::fmt {

std::string formatThousands(std::int64_t value) {
    // The magnitude is taken as unsigned so that INT64_MIN has one too. Written by hand: the
    // standard library would need the tr_TR locale installed on the player's machine.
    const bool negative = value < 0;
    std::uint64_t magnitude =
        negative ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
    std::string reversed;
    int digits = 0;
    do {
        if (digits > 0 && digits % 3 == 0) reversed += '.';
        reversed += static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (negative) reversed += '-';
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

}  // namespace okey::fmt
