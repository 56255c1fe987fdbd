/*
 * Puts a layer of its own between SQLite and the system's file access, so that writes can fail or
 * syncs can wait at a test's command. Once the layer is registered as the default, a database
 * opened without naming another goes through it: opening a file pairs it with the system's file,
 * and later calls are passed on to that. The flags are shared by all threads, so a test can flip
 * them while another thread is writing. The remaining helpers look at the outcome from outside, by
 * a separate read-only connection, by recorded frames and by polling with a time limit. Declare
 * the disk and the scratch file before the database that uses them, so that they are destroyed
 * after it.
 */
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <boost/json.hpp>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/table/member.h"

// What the tests of the store's disk share: a scratch file, a disk that fills up on demand, a
// look into the file as another process sees it, and a peer for frames from any thread.
namespace okey::server::testing_support {

// The process id keeps test processes running side by side apart: the name "clock" in process 42
// gives okey-clock-42.sqlite. Within one process the same name means the same file.
struct TempFile {
    explicit TempFile(const std::string& name)
        : path(std::filesystem::path(testing::TempDir()) /
               ("okey-" + name + "-" + std::to_string(::getpid()) + ".sqlite")) {
        // A killed run whose process id comes up again may have left files here, and the test must
        // start without its rows.
        remove();
    }
    ~TempFile() { remove(); }
    void remove() const {
        // The log and the shared memory file go with the database: a log left behind could be
        // taken for part of the next file of that name. Removing a file that isn't there is no
        // error.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            std::filesystem::remove(path.string() + suffix);
        }
    }
    const std::filesystem::path path;
};

// A disk that fills up on demand: SQLite's own files go through this layer over the system's,
// and every write fails as on a full disk while `full` holds. Unlike the modes of a file, this
// stops a process that runs as root too. While `syncsHeld` holds, a sync waits, as on a slow
// disk: a commit stays under way, and what it writes is not in the file yet.
class FullDisk {
  public:
    FullDisk() {
        s_real = sqlite3_vfs_find(nullptr);
        m_vfs = *s_real;
        m_vfs.zName = "okey-full-disk";
        // SQLite allocates this many bytes for each open file: our header first, the system's own
        // file object right behind it.
        m_vfs.szOsFile = static_cast<int>(sizeof(File)) + s_real->szOsFile;
        m_vfs.xOpen = &open;
        // The 1 makes this the default layer. Connections opened earlier stay on the one they had.
        sqlite3_vfs_register(&m_vfs, 1);
    }
    ~FullDisk() {
        sqlite3_vfs_unregister(&m_vfs);
        // Unregistering the default leaves the choice of the next one to SQLite, so the system's
        // layer is made the default again explicitly.
        sqlite3_vfs_register(s_real, 1);
    }
    // Static, so it outlives the object, and the destructor doesn't reset it: a test that sets it
    // must clear it too.
    static inline std::atomic<bool> full{false};
    static inline std::atomic<bool> syncsHeld{false};

  private:
    // `base` must stay first: SQLite hands back a sqlite3_file pointer, which is cast to File.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
    };
    static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }
    static const sqlite3_io_methods* of(sqlite3_file* f) { return real(f)->pMethods; }

    static int open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* f = reinterpret_cast<File*>(file);
        // One File past the start is the room reserved by szOsFile.
        f->real = reinterpret_cast<sqlite3_file*>(f + 1);
        const int rc = s_real->xOpen(s_real, name, f->real, flags, outFlags);
        // SQLite calls xClose whenever the methods are set, even after a failed open. Where the
        // system set none, there is nothing to forward to, so ours stay null too.
        f->base.pMethods = f->real->pMethods ? &s_methods : nullptr;
        return rc;
    }
    static int close(sqlite3_file* f) { return of(f)->xClose(real(f)); }
    static int read(sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
        return of(f)->xRead(real(f), p, n, at);
    }
    // Writing and truncating check `full`; reads, locks and shared memory go on, so the file can
    // still be read back while the disk is full.
    static int write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        if (full) return SQLITE_FULL;
        return of(f)->xWrite(real(f), p, n, at);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) {
        if (full) return SQLITE_FULL;
        return of(f)->xTruncate(real(f), size);
    }
    static int sync(sqlite3_file* f, int flags) {
        while (syncsHeld) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return of(f)->xSync(real(f), flags);
    }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) {
        return of(f)->xFileSize(real(f), size);
    }
    static int lock(sqlite3_file* f, int level) { return of(f)->xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) { return of(f)->xUnlock(real(f), level); }
    static int checkLock(sqlite3_file* f, int* out) {
        return of(f)->xCheckReservedLock(real(f), out);
    }
    static int control(sqlite3_file* f, int op, void* arg) {
        return of(f)->xFileControl(real(f), op, arg);
    }
    static int sectorSize(sqlite3_file* f) { return of(f)->xSectorSize(real(f)); }
    static int characteristics(sqlite3_file* f) { return of(f)->xDeviceCharacteristics(real(f)); }
    static int shmMap(sqlite3_file* f, int region, int size, int extend, void volatile** p) {
        return of(f)->xShmMap(real(f), region, size, extend, p);
    }
    static int shmLock(sqlite3_file* f, int offset, int n, int flags) {
        return of(f)->xShmLock(real(f), offset, n, flags);
    }
    static void shmBarrier(sqlite3_file* f) { of(f)->xShmBarrier(real(f)); }
    static int shmUnmap(sqlite3_file* f, int deleteFlag) {
        return of(f)->xShmUnmap(real(f), deleteFlag);
    }
    static int fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
        return of(f)->xFetch(real(f), at, n, p);
    }
    static int unfetch(sqlite3_file* f, sqlite3_int64 at, void* p) {
        return of(f)->xUnfetch(real(f), at, p);
    }

    // Static because SQLite's callbacks get no FullDisk. Hence one at a time: a second would find
    // the first as the default, and open() would end up calling itself.
    static inline sqlite3_vfs* s_real = nullptr;
    // Version 3 tells SQLite that the shared memory calls, which a write-ahead log needs, and the
    // fetch calls are present.
    static inline const sqlite3_io_methods s_methods = {3,
                                                        &close,
                                                        &read,
                                                        &write,
                                                        &truncate,
                                                        &sync,
                                                        &fileSize,
                                                        &lock,
                                                        &unlock,
                                                        &checkLock,
                                                        &control,
                                                        &sectorSize,
                                                        &characteristics,
                                                        &shmMap,
                                                        &shmLock,
                                                        &shmBarrier,
                                                        &shmUnmap,
                                                        &fetch,
                                                        &unfetch};
    sqlite3_vfs m_vfs{};
};

inline int64_t fileFigure(const std::filesystem::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr);
    // -1 stands for no row and also for a failed open or prepare, as stepping a null statement is
    // an error. An SQL NULL reads as 0, such as a SUM over no rows.
    const int64_t figure = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_int64(q, 0) : -1;
    // The statement goes first, since sqlite3_close refuses while one is still open.
    sqlite3_finalize(q);
    sqlite3_close(db);
    return figure;
}

// A peer that any thread may write to and the test read.
class LockedPeer : public Peer {
  public:
    void send(std::string frame) override {
        std::lock_guard lock(m_mutex);
        m_frames.push_back(boost::json::parse(frame).as_object());
    }
    // Searches all frames since the peer was made, as none is dropped. `com` is compared with the
    // value under `key`: has("com", "w") finds {"com":"w"}.
    bool has(const char* key, const char* com = nullptr) {
        std::lock_guard lock(m_mutex);
        for (const auto& f : m_frames) {
            if (f.contains(key) && (!com || f.at(key) == com)) return true;
        }
        return false;
    }

    // The oldest frame with a string under `key` wins; empty if there is none.
    std::string text(const char* key) {
        std::lock_guard lock(m_mutex);
        for (const auto& f : m_frames) {
            if (f.contains(key) && f.at(key).is_string()) return std::string(f.at(key).as_string());
        }
        return {};
    }

  private:
    std::mutex m_mutex;
    std::vector<boost::json::object> m_frames;
};

template <typename Done>
bool waitFor(Done done, std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the time, so it runs at least once even with a limit of 0. A
    // call that blocks inside it is not cut short.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace okey::server::testing_support
