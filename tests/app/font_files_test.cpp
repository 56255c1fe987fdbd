/*
 * Checks the font search on a temporary folder tree that is filled step by step, from no font to
 * both families.
 */
#include "app/text/font_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace okey {
namespace {

TEST(FontFiles, PrefersNotoThenDejaVuAndSaysWhenNoneIsThere) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "okey_font_files_test";
    // The folder name is fixed, so fonts left by an earlier run would spoil the first check, which
    // expects none.
    fs::remove_all(root);
    fs::create_directories(root / "noto");
    fs::create_directories(root / "dejavu");
    std::vector<std::string> dirs = {(root / "noto").string(), (root / "dejavu").string()};
    EXPECT_FALSE(findFontFiles(dirs));

    // One letter is enough content, as the search goes by file name.
    std::ofstream(root / "dejavu" / "DejaVuSans.ttf") << "x";
    auto dejavu = findFontFiles(dirs);
    ASSERT_TRUE(dejavu);
    EXPECT_EQ(fs::path(dejavu->regular).filename(), "DejaVuSans.ttf");
    EXPECT_EQ(dejavu->bold, dejavu->regular);  // no bold face: the regular one serves

    std::ofstream(root / "noto" / "NotoSans-Regular.ttf") << "x";
    std::ofstream(root / "noto" / "NotoSans-Bold.ttf") << "x";
    // DejaVu is still there, so this result shows a preference.
    auto noto = findFontFiles(dirs);
    ASSERT_TRUE(noto);
    EXPECT_EQ(fs::path(noto->regular).filename(), "NotoSans-Regular.ttf");
    EXPECT_EQ(fs::path(noto->bold).filename(), "NotoSans-Bold.ttf");
}

}  // namespace
}  // namespace okey
