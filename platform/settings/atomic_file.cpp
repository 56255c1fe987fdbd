#include "platform/settings/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/settings/storage_error.h"

namespace okey {
namespace {

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path, int error) {
    throw StorageError(what + " " + path.string() + ": " + std::strerror(error));
}

class FileDescriptor {
  public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // close() reports the last write errors on some file systems, so its result counts.
    int close() {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

  private:
    int m_fd;
};

void writeAll(int fd, std::string_view contents, const std::filesystem::path& path) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            fail("cannot write", path, errno);
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

void writeFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         mode_t mode) {
    const std::filesystem::path folder = file.parent_path();
    std::string temporary = (folder / ("." + file.filename().string() + ".XXXXXX")).string();
    // mkstemp creates the file 0600, so a secret is never readable by others, not even briefly.
    FileDescriptor fd(::mkostemp(temporary.data(), O_CLOEXEC));
    if (fd.get() < 0) fail("cannot create a file in", folder, errno);
    try {
        if (::fchmod(fd.get(), mode) != 0) fail("cannot set the mode of", temporary, errno);
        writeAll(fd.get(), contents, temporary);
        if (::fsync(fd.get()) != 0) fail("cannot flush", temporary, errno);
        if (fd.close() != 0) fail("cannot close", temporary, errno);
        if (::rename(temporary.c_str(), file.c_str()) != 0) fail("cannot replace", file, errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The rename itself is only durable once the folder is flushed too.
    FileDescriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.get() >= 0) ::fsync(folderFd.get());
}

void createFolder(const std::filesystem::path& folder, std::optional<mode_t> mode) {
    std::error_code ec;
    const bool created = std::filesystem::create_directories(folder, ec);
    if (ec) fail("cannot create", folder, ec.value());
    // Only a folder made here is narrowed: a folder the player named (say /tmp) is not ours to
    // change, and the files inside get their own modes anyway.
    if (created && mode && ::chmod(folder.c_str(), *mode) != 0) {
        fail("cannot set the mode of", folder, errno);
    }
}

FileRead readOwnFile(const std::filesystem::path& file, std::optional<mode_t> tightenTo) {
    FileRead result;
    FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0) return result;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return result;
    if (info.st_uid != ::geteuid()) {
        result.ownedByOthers = true;
        return result;
    }
    if (tightenTo && (info.st_mode & 07777 & ~*tightenTo) != 0) {
        ::fchmod(fd.get(), info.st_mode & 07777 & *tightenTo);
    }
    std::string contents;
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return result;
        if (got == 0) break;
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    result.contents = std::move(contents);
    return result;
}

}  // namespace okey
