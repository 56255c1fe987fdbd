#pragma once

#include <string>

namespace okey {

class Node;

// Builds what the client shows at start under the scene's root, from the asset folder.
void loadSceneContent(Node& root, const std::string& assetDir);

}  // namespace okey
