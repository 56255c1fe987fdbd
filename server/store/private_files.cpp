#include "server/store/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace okey::server {
namespace {

[[noreturn]] void fail(const char* what, const std::filesystem::path& path, int error) {
    throw std::filesystem::filesystem_error(what, path,
                                            std::error_code(error, std::generic_category()));
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Some file systems report the last write errors only here.
    int close() {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

  private:
    int m_fd;
};

// What belongs to another user (say a shared /tmp named as the folder) is not ours to change.
void narrow(int fd, const std::filesystem::path& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) fail("cannot read the mode of", path, errno);
    const mode_t mode = info.st_mode & 07777;
    if (info.st_uid != ::geteuid()) return;
    if ((mode & 077) != 0 && ::fchmod(fd, mode & 07700) != 0) {
        fail("cannot set the mode of", path, errno);
    }
}

Descriptor openPrivate(const std::filesystem::path& file, int flags) {
    // 0600 at creation, so the file is never readable by others, not even briefly.
    Descriptor fd(::open(file.c_str(), flags | O_CREAT | O_CLOEXEC, 0600));
    if (fd.get() < 0) fail("cannot open", file, errno);
    narrow(fd.get(), file);
    return fd;
}

}  // namespace

void createPrivateFolder(const std::filesystem::path& folder) {
    if (folder.has_parent_path()) std::filesystem::create_directories(folder.parent_path());
    if (::mkdir(folder.c_str(), 0700) == 0) {
        // Exactly 0700: a strict umask may have taken the owner's own bits.
        if (::chmod(folder.c_str(), 0700) != 0) fail("cannot set the mode of", folder, errno);
        return;
    }
    if (errno != EEXIST) fail("cannot create", folder, errno);
    // An older server made its folder 0755.
    Descriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) fail("cannot open", folder, errno);
    narrow(fd.get(), folder);
}

void createPrivateFile(const std::filesystem::path& file) {
    openPrivate(file, O_RDWR);
}

void narrowToOwner(const std::filesystem::path& file) {
    Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) return;
        fail("cannot open", file, errno);
    }
    narrow(fd.get(), file);
}

void writePrivateFile(const std::filesystem::path& file, std::string_view contents) {
    Descriptor fd = openPrivate(file, O_WRONLY | O_TRUNC);
    while (!contents.empty()) {
        const ssize_t written = ::write(fd.get(), contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            fail("cannot write", file, errno);
        }
        contents.remove_prefix(static_cast<size_t>(written));
    }
    if (fd.close() != 0) fail("cannot write", file, errno);
}

}  // namespace okey::server
