#pragma once

#include <string>
#include <string_view>

namespace okey::server {

// Whether the text holds a character that shows nothing or changes how its neighbours show
// (format characters, zero-width marks, soft hyphens, variation selectors): a name with one
// reads like another name without it.
bool hasInvisibleCharacter(std::string_view utf8);

// Whether the name mixes scripts the way a look-alike does (Latin with Cyrillic or Greek
// letters, digits of two systems).
bool mixesScripts(std::string_view utf8);

// What two names that a player would read as the same share: their confusable skeletons
// (Unicode's UTS #39, ICU's spoof checker), of the name as written ("Υetkili" with a Greek
// capital reads "Yetkili") and of its case-folded form, Turkish dotted and dotless i included
// ("YETKİLİ", "Yetkılı"). A skeleton keeps the case of what it maps, so neither key alone
// catches both.
struct LookAlikeKeys {
    std::string exact;
    std::string folded;
};
LookAlikeKeys lookAlikeKeys(std::string_view utf8);

// Whether the name reads as one of the staff's titles or has one in it ("Yetkili", "Admin",
// "Moderatör"...), however it is spelled.
bool soundsLikeStaff(std::string_view utf8);

}  // namespace okey::server
