#pragma once

// Build settings of the settings panel's links, read from the settings with these defaults.
namespace okey {

inline constexpr const char* kStorePageKey = "store_page_url";
inline constexpr const char* kStorePageDefault = "https://example.com/okey/store";
inline constexpr const char* kSocialPageKey = "social_page_url";
inline constexpr const char* kSocialPageDefault = "https://example.com/okey/social";

}  // namespace okey
