#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace okey {

// Replaces `file` with `contents` so that a crash or a full disk leaves either the old file or
// the new one, never a mix: a temporary file in the same folder is written, flushed to disk and
// renamed over the old one. The file gets `mode` whatever the umask. Throws StorageError.
void writeFileAtomically(const std::filesystem::path& file, std::string_view contents, mode_t mode);

// The folder and its missing parents; when the folder itself is created here it gets `mode`
// (umask aside). Throws StorageError.
void createFolder(const std::filesystem::path& folder, std::optional<mode_t> mode = std::nullopt);

// The file's bytes, or nothing when it does not exist or cannot be read. Symbolic links are not
// followed. `tightenTo`, when given, drops any permission bits beyond it from the file.
struct FileRead {
    std::optional<std::string> contents;
    bool ownedByOthers = false;  // the file belongs to another user and was not read
};
FileRead readOwnFile(const std::filesystem::path& file, std::optional<mode_t> tightenTo);

}  // namespace okey
