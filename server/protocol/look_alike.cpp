/*
 * Judges names by how they look, using ICU's character properties and its spoof checker. One
 * lazily made checker serves both the script check and the skeletons; the staff test compares
 * skeletons of folded text, so that spelling tricks and case fall away together. ICU failures in
 * the checker surface as std::runtime_error.
 */
#include "server/protocol/look_alike.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <array>
#include <memory>
#include <stdexcept>

namespace okey::server {
namespace {

struct CheckerClose {
    void operator()(USpoofChecker* checker) const { uspoof_close(checker); }
};
using CheckerPtr = std::unique_ptr<USpoofChecker, CheckerClose>;

void check(UErrorCode status, const char* step) {
    if (U_FAILURE(status)) {
        throw std::runtime_error(std::string("spoof checker: ") + step + ": " +
                                 u_errorName(status));
    }
}

// Made once; ICU allows checks and skeletons from any thread on a checker set up beforehand.
const USpoofChecker& checker() {
    // Initialisation of a local static is thread-safe, and if it throws, the next call tries
    // again.
    static const CheckerPtr made = [] {
        UErrorCode status = U_ZERO_ERROR;
        CheckerPtr c(uspoof_open(&status));
        check(status, "open");
        // Replaces the default set of checks, so invisible characters are not tested here;
        // hasInvisibleCharacter looks for those.
        uspoof_setChecks(c.get(), USPOOF_RESTRICTION_LEVEL | USPOOF_MIXED_NUMBERS, &status);
        check(status, "checks");
        uspoof_setRestrictionLevel(c.get(), USPOOF_MODERATELY_RESTRICTIVE);
        return c;
    }();
    return *made;
}

// A skeleton keeps the dots of ö, so "moderatör" and "moderator" each need an entry.
constexpr std::array<const char*, 5> kStaffTitles = {"yetkili", "admin", "yönetici", "moderatör",
                                                     "moderator"};

}  // namespace

bool hasInvisibleCharacter(std::string_view utf8) {
    const icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    for (int32_t i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        if (u_charType(c) == U_FORMAT_CHAR ||
            u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT) ||
            u_hasBinaryProperty(c, UCHAR_VARIATION_SELECTOR)) {
            return true;
        }
        // Characters beyond U+FFFF take two UTF-16 units, so the step is 1 or 2; stepping by 1
        // would land inside a pair.
        i += U16_LENGTH(c);
    }
    return false;
}

bool mixesScripts(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t result = uspoof_checkUTF8(&checker(), utf8.data(),
                                            static_cast<int32_t>(utf8.size()), nullptr, &status);
    check(status, "check");
    // The result is a set of bits, one for each failed check; any of them counts.
    return result != 0;
}

// The keys are for comparing with other keys, not for showing: a skeleton can spell one letter as
// several, such as "m" as "rn".
LookAlikeKeys lookAlikeKeys(std::string_view utf8) {
    auto skeletonOf = [](const icu::UnicodeString& text) {
        UErrorCode status = U_ZERO_ERROR;
        icu::UnicodeString skeleton;
        uspoof_getSkeletonUnicodeString(&checker(), 0, text, skeleton, &status);
        check(status, "skeleton");
        std::string out;
        skeleton.toUTF8String(out);
        return out;
    };
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    LookAlikeKeys keys;
    keys.exact = skeletonOf(text);
    // Turkish folding: I with ı, İ with i, as a Turkish reader pairs them.
    keys.folded = skeletonOf(text.foldCase(U_FOLD_CASE_EXCLUDE_SPECIAL_I));
    return keys;
}

bool soundsLikeStaff(std::string_view utf8) {
    const std::string key = lookAlikeKeys(utf8).folded;
    for (const char* title : kStaffTitles) {
        // The title goes through the same mapping as the name, since its plain spelling would not
        // match: "admin" has the skeleton "adrnin". For "YETKILI", folding gives "yetkılı" and the
        // skeleton "yetkili", which is found.
        if (key.find(lookAlikeKeys(title).folded) != std::string::npos) return true;
    }
    return false;
}

}  // namespace okey::server
