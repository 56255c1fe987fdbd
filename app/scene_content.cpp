#include "app/scene_content.h"

#include "app/placeholder_scene.h"

namespace okey {

void loadSceneContent(Node& root, const std::string&) {
    buildPlaceholderScene(root);
}

}  // namespace okey
