#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/node.h"
#include "platform/scene/scene.h"
#include "ui/layout_error.h"

namespace okey::ui {

class ParsedLayoutFiles;

// Starts reading and parsing every layout file under <assetDir>/ui on threads of their own; a
// load given the result (LayoutOptions::parsedAhead) takes its files from there.
std::shared_ptr<ParsedLayoutFiles> parseLayoutFilesAhead(const std::filesystem::path& assetDir);

struct LayoutOptions {
    // Folder holding ui/ (the layout files) and art/ (the sprites).
    std::filesystem::path assetDir = "assets";
    // A sprite key must name a file under art/; tests of the loader alone may switch this off.
    bool checkArt = true;
    // The files parsed ahead by parseLayoutFilesAhead for the same folder, or null.
    std::shared_ptr<ParsedLayoutFiles> parsedAhead = nullptr;
};

// A font as the layout names it: family, size in canvas units, weight.
struct FontStyle {
    std::string family;
    float size = 32;
    bool bold = false;
};

// What a layout file built: its nodes sit under the scene's root; its templates are kept here,
// outside the scene, for code to instantiate (a tile, a table-list row...).
class Layout {
  public:
    // Builds ui/<file> under the scene's root, in file order, after the root's existing children.
    // Throws LayoutError naming file, line and problem.
    static Layout load(Scene& scene, const std::filesystem::path& file,
                       const LayoutOptions& options = {});
    // The same under any node of a scene (a screen's file loaded into its own holder).
    static Layout load(Node& parent, const std::filesystem::path& file,
                       const LayoutOptions& options = {});

    // Throws std::out_of_range naming the template when there is none of that name.
    const Node& templ(std::string_view name) const;
    bool hasTemplate(std::string_view name) const;
    std::vector<std::string> templateNames() const;

    const FontStyle* font(std::string_view name) const;

  private:
    friend class LayoutBuilder;
    // Templates hang under this node, which is in no scene: nothing updates or draws them.
    std::shared_ptr<Node> m_templateShelf = std::make_shared<Node>("Templates");
    std::map<std::string, Node*, std::less<>> m_templates;
    std::map<std::string, FontStyle, std::less<>> m_fonts;
};

}  // namespace okey::ui
