#pragma once

#include <filesystem>
#include <string_view>

namespace okey::server {

// The server's data folder holds the accounts, the CA's key and the settings with their tokens:
// none of it is for other users of the machine. These give the owner alone access, whatever the
// umask, and narrow what an older server left wider. They throw std::filesystem::filesystem_error.

// The folder and any missing parents; the folder itself ends up 0700.
void createPrivateFolder(const std::filesystem::path& folder);
// An empty file when there is none; the file ends up without group or other access.
void createPrivateFile(const std::filesystem::path& file);
// Takes group and other access from the file when it exists.
void narrowToOwner(const std::filesystem::path& file);
// The file holds `contents`, 0600 before the first byte goes in.
void writePrivateFile(const std::filesystem::path& file, std::string_view contents);

}  // namespace okey::server
