#pragma once

#include <string>

namespace okey {

// The asset folder: $OKEY_ASSETS, else share/okey beside the program's folder (/usr/share/okey
// for /usr/bin/okey; the build tree links its own share/okey to the sources' assets), else
// assets/ in the working folder.
std::string assetDirectory();

}  // namespace okey
