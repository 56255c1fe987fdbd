#include <string>

#include "app/options.h"

namespace okey {

// The page's files live in memory for the visit; what lasts is in the browser's storage.
std::string defaultSettingsDir() {
    return "/home/web_user/okey";
}

}  // namespace okey
