#pragma once

#include <filesystem>

namespace okey {

// The XDG base folders of the game: $XDG_CONFIG_HOME/okey (settings) and $XDG_DATA_HOME/okey
// (the credential file), falling back to ~/.config/okey and ~/.local/share/okey. A relative XDG
// value is ignored, as the XDG rules say.
std::filesystem::path defaultSettingsFolder();
std::filesystem::path defaultDataFolder();

}  // namespace okey
