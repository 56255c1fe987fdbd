/*
 * Fills the scene at start, either from the layout on disk or with a screen built in code.
 */
#include "app/scene_content.h"

#include <filesystem>

#include "app/placeholder_scene.h"
#include "ui/layout_loader.h"

namespace okey {

std::unique_ptr<ui::Layout> loadSceneContent(Scene& scene, const std::string& assetDir,
                                             std::shared_ptr<ui::ParsedLayoutFiles> parsedAhead) {
    // A directory or a dangling link of this name counts as no layout, so it too leads to the
    // placeholder.
    if (!std::filesystem::is_regular_file(std::filesystem::path(assetDir) / "ui" / "main.yaml")) {
        buildPlaceholderScene(scene.root());
        return nullptr;
    }
    ui::LayoutOptions options;
    options.assetDir = assetDir;
    options.parsedAhead = std::move(parsedAhead);
    return std::make_unique<ui::Layout>(ui::Layout::load(scene, "main.yaml", options));
}

}  // namespace okey
