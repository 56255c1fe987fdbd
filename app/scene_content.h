#pragma once

#include <memory>
#include <string>

namespace okey {

class Scene;
namespace ui {
class Layout;
class ParsedLayoutFiles;
}  // namespace ui

// Builds what the client shows at start: the layout of ui/main.yaml under the asset folder, or,
// when the folder has no layout, a placeholder login screen (then the result is null). A broken
// layout throws its LayoutError, naming file and line. `parsedAhead` holds the folder's files
// parsed ahead (ui::parseLayoutFilesAhead), or is null.
std::unique_ptr<ui::Layout> loadSceneContent(
    Scene& scene, const std::string& assetDir,
    std::shared_ptr<ui::ParsedLayoutFiles> parsedAhead = nullptr);

}  // namespace okey
