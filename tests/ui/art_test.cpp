#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace okey::ui {
namespace {

// The renderer rasterises SVG with nanosvg, which silently skips what it does not know (text,
// filters, masks, clip paths, images, <use>): art drawn with those would lose parts in the game.
TEST(Art, EverySvgUsesOnlyWhatTheRasteriserDraws) {
    const std::set<std::string> drawn = {
        "svg",  "g",        "defs",    "path",           "rect",           "circle", "ellipse",
        "line", "polyline", "polygon", "linearGradient", "radialGradient", "stop",
    };
    const std::regex tag(R"(<([A-Za-z][\w:-]*))");
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(OKEY_SOURCE_DIR "/assets/art")) {
        if (entry.path().extension() != ".svg") continue;
        ++files;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        const std::string svg = text.str();
        const std::string name = entry.path().filename().string();
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tag);
             it != std::sregex_iterator(); ++it)
            EXPECT_TRUE(drawn.contains((*it)[1])) << name << " uses <" << (*it)[1] << ">";
        // Without a size and view box the rasteriser guesses the picture's extent.
        const std::regex root(
            R"(<svg[^>]*\bwidth="[0-9.]+"[^>]*\bheight="[0-9.]+"[^>]*\bviewBox=)");
        EXPECT_TRUE(std::regex_search(svg, root)) << name << " lacks width, height or viewBox";
        EXPECT_NE(svg.find("</svg>"), std::string::npos) << name << " is cut short";
    }
    EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace okey::ui
