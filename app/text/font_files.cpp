/*
 * Looks for a known font family in the given folders and returns the paths of its faces. The
 * family order outweighs the folder order: a NotoSans in the last folder beats a DejaVuSans in the
 * first.
 */
#include "app/text/font_files.h"

#include <filesystem>

namespace okey {

std::optional<FontFiles> findFontFiles(const std::vector<std::string>& searchDirs) {
    static const std::pair<const char*, const char*> families[] = {
        {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf"},
        {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"},
    };
    for (auto [regular, bold] : families) {
        for (const std::string& dir : searchDirs) {
            std::filesystem::path r = std::filesystem::path(dir) / regular;
            if (!std::filesystem::is_regular_file(r)) continue;
            std::filesystem::path b = std::filesystem::path(dir) / bold;
            // The bold face is looked for only beside the regular one.
            return FontFiles{r.string(),
                             std::filesystem::is_regular_file(b) ? b.string() : r.string()};
        }
    }
    return std::nullopt;
}

}  // namespace okey
