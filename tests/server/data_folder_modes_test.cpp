#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "server/config/options.h"
#include "server/store/database.h"

// The data folder holds the accounts, the CA's key and the settings with their tokens: owner
// only, whatever the umask, also where an older server left them readable by everyone.
namespace okey::server {
namespace {

mode_t modeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class DataFolderModes : public testing::Test {
  protected:
    // The widest umask, so nothing below comes out narrow by luck.
    void SetUp() override {
        m_umask = ::umask(0);
        std::filesystem::remove_all(m_dir);
    }
    void TearDown() override {
        ::umask(m_umask);
        std::filesystem::remove_all(m_dir);
    }

    const std::filesystem::path m_dir = std::filesystem::path(testing::TempDir()) /
                                        ("okey-data-modes-" + std::to_string(::getpid()));

  private:
    mode_t m_umask = 0;
};

TEST_F(DataFolderModes, TheDatabaseAndItsLogAreOwnerOnly) {
    std::filesystem::create_directories(m_dir);
    const auto file = m_dir / "okey.sqlite";
    const std::filesystem::path log = file.string() + "-wal";
    const std::filesystem::path shared = file.string() + "-shm";
    {
        Database db(file);
        db.createBot("Bot", 1);
        ASSERT_TRUE(std::filesystem::exists(log));
        for (const auto& path : {file, log, shared}) EXPECT_EQ(modeOf(path), 0600u) << path;
    }
    // As an older server left it.
    ::chmod(file.c_str(), 0644);
    Database db(file);
    db.createBot("Bot2", 1);
    for (const auto& path : {file, log, shared}) EXPECT_EQ(modeOf(path), 0600u) << path;
}

TEST_F(DataFolderModes, TheServerMakesItsFolderAndSettingsOwnerOnly) {
    const auto dir = m_dir / "fresh";
    ASSERT_TRUE(loadOptions({"--data-dir", dir.string()}).has_value());
    EXPECT_EQ(modeOf(dir), 0700u);
    EXPECT_EQ(modeOf(dir / "settings.json"), 0600u) << "it holds the picture token";

    const auto old = m_dir / "old";
    std::filesystem::create_directories(old);
    ::chmod(old.c_str(), 0755);
    std::ofstream(old / "settings.json") << R"({"picture_token": "kept"})";
    ::chmod((old / "settings.json").c_str(), 0644);
    const auto options = loadOptions({"--data-dir", old.string()});
    EXPECT_EQ(options->pictureToken, "kept");
    EXPECT_EQ(modeOf(old), 0700u);
    EXPECT_EQ(modeOf(old / "settings.json"), 0600u);
}

}  // namespace
}  // namespace okey::server
