/*
 * Turns layout files into nodes, components, templates and fonts, and stops at the first mistake
 * with a LayoutError. Layout::load sets up a LayoutBuilder; its loadFile parses a file and
 * readFile works through the top-level keys in order, which is why a template must be defined
 * before its use. buildItems and applyKeys call each other down the node tree, and an include goes
 * back into loadFile under the same parent. Steps that need finished nodes are queued through
 * later() and run when the node that queued them is complete.
 */
#include <cctype>
#include <deque>

#include "ui/layout_loader.h"
#include "ui/node_path.h"
#include "ui/src/component_kinds.h"
#include "ui/src/parsed_layout_files.h"
#include "ui/src/yaml_value.h"

namespace fs = std::filesystem;

namespace okey::ui {

namespace {

// Decides which keys applyKeys accepts: `use` and `override` belong to an Instance alone, and a
// Change may not rename its node, so `name` there is reported as an unknown key.
enum class NodeForm {
    Plain,     // a node written out in full
    Instance,  // `use: Template` plus changes to the copy
    Change,    // one entry of `override:`, changing a node inside an instance
};

// The capital letter alone tells a component from a node key: "Imagee" is reported as an unknown
// component, "positon" as an unknown key of the node.
bool isComponentKey(const std::string& key) {
    return !key.empty() && std::isupper(static_cast<unsigned char>(key[0]));
}

// Layout paths and sprite keys are data, yet they must never reach outside their folder.
bool escapesFolder(const fs::path& relative) {
    // An empty path is refused too. The root name is tested separately because on Windows "C:tile"
    // has one without being absolute.
    if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return true;
    // Any "..": "art/../ui/main" would otherwise pass as a key under art/.
    for (const auto& part : relative)
        if (part == "..") return true;
    return false;
}

}  // namespace

// The state of a single load. It is also the PropertyContext handed to the property setters, which
// call back into sprite, font, later and withNode while applyComponent runs. Scene, layout and
// options are held by reference and must outlive it.
class LayoutBuilder : public PropertyContext {
  public:
    LayoutBuilder(Scene& scene, Layout& layout, const LayoutOptions& options)
        : m_scene(scene), m_layout(layout), m_options(options), m_uiDir(options.assetDir / "ui") {}

    // The null passed on marks the top file: it alone may name a canvas, and its errors have no
    // include to point at.
    void loadTop(const fs::path& file, Node& parent) {
        if (escapesFolder(file))
            throw LayoutError(file.string(), 0, 0, "a layout file must lie under ui/");
        loadFile(m_uiDir / file, parent, nullptr);
    }

    // Returns the key as written, without folder or extension; "art/tile" is accepted when
    // art/tile.svg or art/tile.png exists under the asset folder.
    std::string sprite(const Value& key) override {
        const std::string text = key.asString();
        // A backslash separates folders on Windows but is an ordinary character elsewhere, where a
        // ".." beside it would not show up as a path part.
        if (text.find('\\') != std::string::npos || escapesFolder(text) ||
            text.rfind("art/", 0) != 0)
            key.fail("sprite '" + text + "' must be a key under art/, like \"art/tile\"");
        if (m_options.checkArt) {
            const fs::path base = m_options.assetDir / text;
            // concat changes the path in place, hence the copies. It appends the extension as
            // plain text, so a dot inside the key is kept.
            if (!fs::is_regular_file(fs::path(base).concat(".svg")) &&
                !fs::is_regular_file(fs::path(base).concat(".png")))
                key.fail("sprite '" + text + "' has no art: no " + text + ".svg or .png in " +
                         m_options.assetDir.string());
        }
        return text;
    }

    // The reference points into the layout's std::map, whose entries stay where they are when more
    // fonts are added.
    const FontStyle& font(const Value& name) override {
        const std::string text = name.asString();
        auto it = m_layout.m_fonts.find(text);
        if (it == m_layout.m_fonts.end()) name.fail("unknown font '" + text + "'");
        return it->second;
    }

    // Valid only while applyKeys is reading a node, since m_pending is null outside of that.
    void later(std::function<void()> step) override { m_pending->push_back(std::move(step)); }

    // The path is captured by value, so the step can still report its line; `from` is captured by
    // reference and must live until the step runs. A ScrollView's `content: Viewport/Content`
    // needs this, as those children are built after the component.
    void withNode(Node& from, const Value& path, std::function<void(Node&)> then) override {
        const std::string text = path.asString();
        later([&from, path, text, then = std::move(then)] {
            Node* target = findByPath(from, text);
            if (!target) path.fail("node '" + from.name() + "' has no node '" + text + "'");
            then(*target);
        });
    }

  private:
    // `includedAt` is the value of the include that led here, or null for the top file. A missing
    // or cyclic file is reported at that include, not in the file it names.
    void loadFile(const fs::path& path, Node& parent, const Value* includedAt) {
        // Normalised, so that one file reached by two spellings compares equal below and has the
        // name take() is asked for.
        const std::string& name = m_fileNames.emplace_back(path.lexically_normal().string());
        // Only files still being read count, so including a file twice side by side is no cycle.
        // When main includes a and a includes main, the error falls on the line in a. For the top
        // file the list is empty, so `includedAt` is not null here.
        for (const std::string* open : m_openFiles)
            if (*open == name) includedAt->fail("'" + name + "' includes itself");
        if (!fs::is_regular_file(path)) {
            if (includedAt) includedAt->fail("cannot open layout file '" + name + "'");
            throw LayoutError(name, 0, 0, "cannot open layout file");
        }
        YAML::Node doc;
        try {
            std::optional<YAML::Node> ahead;
            // Nothing comes back for a file in a subfolder or one already taken; it is then read
            // from disk.
            if (m_options.parsedAhead) ahead = m_options.parsedAhead->take(name);
            doc = ahead ? *ahead : YAML::LoadFile(path.string());
        } catch (const YAML::ParserException& e) {
            // yaml-cpp counts lines and columns from 0, the report from 1. This handler must come
            // before the one for its base class, which would drop the place.
            throw LayoutError(name, e.mark.line + 1, e.mark.column + 1, e.msg);
        } catch (const YAML::Exception& e) {
            throw LayoutError(name, 0, 0, e.msg);
        }
        m_openFiles.push_back(&name);
        const fs::path dir = path.parent_path();
        // An empty file parses to null and adds nothing.
        if (!doc.IsNull()) readFile(Value(name, doc), parent, dir, includedAt == nullptr);
        m_openFiles.pop_back();
    }

    // `dir` is the folder of this file, from which its includes are resolved. Fonts and templates
    // go into the one Layout whichever file holds them, so their names must be unique across the
    // whole load.
    void readFile(const Value& doc, Node& parent, const fs::path& dir, bool isTop) {
        for (const auto& e : doc.entries()) {
            if (e.key == "canvas") {
                if (!isTop) e.keyAt.fail("only the top layout file names the canvas");
                checkCanvas(e.value);
            } else if (e.key == "fonts") {
                readFonts(e.value);
            } else if (e.key == "templates") {
                for (const Value& item : e.value.items()) readTemplate(item, dir);
            } else if (e.key == "nodes") {
                buildItems(e.value, parent, dir);
            } else {
                e.keyAt.fail("unknown key '" + e.key +
                             "' of a layout file (canvas, fonts, templates, nodes)");
            }
        }
    }

    // The numbers of a layout only make sense on the canvas they were drawn for.
    void checkCanvas(const Value& v) {
        const Vec2 drawnFor = v.asVec2();
        // The size of the scene's root counts, even when the layout is built under another node.
        const Vec2 actual = m_scene.root().size();
        if (!(drawnFor == actual))
            v.fail("the layout is drawn for a " + std::to_string(int(drawnFor.x)) + " x " +
                   std::to_string(int(drawnFor.y)) + " canvas, the scene's is " +
                   std::to_string(int(actual.x)) + " x " + std::to_string(int(actual.y)));
    }

    void readFonts(const Value& fonts) {
        for (const auto& e : fonts.entries()) {
            if (m_layout.m_fonts.contains(e.key)) e.keyAt.fail("font '" + e.key + "' given twice");
            if (!e.value.has("family")) e.value.fail("font '" + e.key + "' needs a family");
            // Only the family is required; without the other keys a font is 32 units and not bold.
            FontStyle style;
            for (const auto& f : e.value.entries()) {
                if (f.key == "family") {
                    style.family = f.value.asString();
                } else if (f.key == "size") {
                    style.size = f.value.asFloat();
                    if (style.size <= 0) f.value.fail("a font size must be above 0");
                } else if (f.key == "bold") {
                    style.bold = f.value.asBool();
                } else {
                    f.keyAt.fail("unknown key '" + f.key + "' of a font (family, size, bold)");
                }
            }
            m_layout.m_fonts.emplace(e.key, std::move(style));
        }
    }

    // A template is built like any node, but on the shelf outside the scene. It is registered
    // last, so a `use` of its own name inside it finds nothing and is reported.
    void readTemplate(const Value& item, const fs::path& dir) {
        if (!item.isMap() || !item.has("name")) item.fail("a template needs a name");
        const Value nameAt = item.get("name");
        const std::string name = nameAt.asString();
        if (m_layout.m_templates.contains(name)) nameAt.fail("template '" + name + "' given twice");
        Node& shelf = *m_layout.m_templateShelf;
        Node* root = nullptr;
        if (item.has("use")) {
            // A template may start as a copy of an earlier one; applyKeys then gives it its own
            // name and changes.
            root = &m_scene.instantiate(templateFor(item.get("use")), shelf);
            applyKeys(*root, item, NodeForm::Instance, dir);
        } else {
            root = &shelf.addChild(name);
            applyKeys(*root, item, NodeForm::Plain, dir);
        }
        m_layout.m_templates.emplace(name, root);
    }

    const Node& templateFor(const Value& nameAt) {
        const std::string name = nameAt.asString();
        auto it = m_layout.m_templates.find(name);
        if (it == m_layout.m_templates.end())
            nameAt.fail("unknown template '" + name + "' (a template is defined before its use)");
        return *it->second;
    }

    // Each item is an include, a use or a plain node, tested in that order. An item with both
    // `use` and `name` is therefore a renamed copy.
    void buildItems(const Value& list, Node& parent, const fs::path& dir) {
        for (const Value& item : list.items()) {
            if (!item.isMap()) item.fail("expected a node, an include or a use of a template");
            if (item.has("include")) {
                // Keys beside `include` would have no node to apply to, so they are refused and
                // not dropped.
                if (item.yaml().size() != 1)
                    item.fail("an include stands alone: { include: file }");
                include(item.get("include"), parent, dir);
            } else if (item.has("use")) {
                Node& copy = m_scene.instantiate(templateFor(item.get("use")), parent);
                applyKeys(copy, item, NodeForm::Instance, dir);
            } else {
                if (!item.has("name")) item.fail("a node needs a name");
                applyKeys(parent.addChild({}), item, NodeForm::Plain, dir);
            }
        }
    }

    void include(const Value& fileAt, Node& parent, const fs::path& dir) {
        const fs::path relative = fileAt.asString();
        // Relative to the including file: from ui/parts, "../a.yaml" gives ui/a.yaml and is
        // accepted, while from ui/ "../art/tile.svg" leaves the folder. Normalising comes first,
        // so that only a ".." leading out of ui/ is left for the check.
        const fs::path target = (dir / relative).lexically_normal();
        // Needed on its own, because joining `dir` with an absolute path yields that path, which
        // could lie under ui/ and pass the second test.
        if (relative.is_absolute() ||
            escapesFolder(target.lexically_relative(m_uiDir.lexically_normal())))
            fileAt.fail("an include must name a file under ui/");
        loadFile(target, parent, &fileAt);
    }

    // Applies one map to a node that already exists. The order is fixed: the name, the node's own
    // keys as the file gives them, the children, the overrides, and last the steps queued
    // meanwhile.
    void applyKeys(Node& node, const Value& map, NodeForm form, const fs::path& dir) {
        // A list for each node, so a child's steps run when the child is complete and do not wait
        // for its ancestors.
        std::vector<std::function<void()>> pending;
        auto* outer = m_pending;
        m_pending = &pending;
        const Value* children = nullptr;
        const Value* changes = nullptr;
        // Kept in a local for the whole call, since `children` and `changes` point into it.
        const auto entries = map.entries();
        // The name first, so that a mistake further down names its node.
        if (form != NodeForm::Change && map.has("name")) node.setName(map.get("name").asString());
        for (const auto& e : entries) {
            const Value& v = e.value;
            if (e.key == "name" && form != NodeForm::Change) {
                node.setName(v.asString());
            } else if (e.key == "use" && form == NodeForm::Instance) {
                // The caller made the copy.
            } else if (e.key == "override" && form == NodeForm::Instance) {
                changes = &v;
            } else if (e.key == "active") {
                node.setActive(v.asBool());
            } else if (e.key == "position") {
                node.setLocalPosition(v.asVec3());
            } else if (e.key == "size") {
                node.setSize(v.asVec2());
            } else if (e.key == "pivot") {
                node.setPivot(v.asVec2());
            } else if (e.key == "scale") {
                node.setLocalScale(v.asScale());
            } else if (e.key == "rotation") {
                node.setRotationZ(v.asFloat());
            } else if (e.key == "children") {
                // Put off until the loop ends, so the node's components exist before its children
                // are built. A child's `Toggle: { group: .. }` finds the parent's ToggleGroup
                // wherever `children` stands in the file.
                children = &v;
            } else if (isComponentKey(e.key)) {
                applyComponent(node, e);
            } else {
                e.keyAt.fail("unknown key '" + e.key + "' of node '" + node.name() + "'");
            }
        }
        // In an instance these are added to the copied children. Overrides come afterwards and can
        // reach both.
        if (children) buildItems(*children, node, dir);
        if (changes) {
            for (const auto& c : changes->entries()) {
                Node* target = findByPath(node, c.key);
                // A path starting with ".." would lead out of the copy, so it is reported like a
                // missing node.
                if (!target || c.key.starts_with(".."))
                    c.keyAt.fail("node '" + node.name() + "' has no node '" + c.key + "'");
                applyKeys(*target, c.value, NodeForm::Change, dir);
            }
        }
        // Restored before the steps run: a step that calls later() then adds to the outer list and
        // not to the vector this loop walks. At the outermost node that list is null, so steps
        // there must not queue more.
        m_pending = outer;
        for (auto& step : pending) step();
    }

    void applyComponent(Node& node, const Value::Entry& e) {
        const ComponentKind* kind = findComponentKind(e.key);
        if (!kind)
            e.keyAt.fail("unknown component '" + e.key + "' (known: " + componentKindNames() + ")");
        // In an instance or an override the copied component is found and changed; a new one is
        // added only where there is none.
        Component* component = kind->find(node);
        if (!component) component = &kind->add(node);
        if (e.value.yaml().IsNull()) return;  // `Button:` alone: the component with its defaults
        const auto given = e.value.entries();
        // Every name is checked before any property is set, because the loop below passes over
        // names the kind does not have.
        for (const auto& p : given) {
            bool known = false;
            for (const Property& candidate : kind->properties) known |= candidate.name == p.key;
            if (!known) {
                std::string names;
                for (const Property& candidate : kind->properties)
                    names += (names.empty() ? "" : ", ") + std::string(candidate.name);
                p.keyAt.fail("unknown property '" + p.key + "' of " + std::string(kind->name) +
                             " (" + names + ")");
            }
        }
        // In the kind's order, not the file's: a slider's range before its value, a label's
        // font before a size that adjusts it.
        for (const Property& property : kind->properties)
            for (const auto& p : given)
                if (p.key == property.name) property.set(*component, p.value, *this);
    }

    Scene& m_scene;
    Layout& m_layout;
    const LayoutOptions& m_options;
    fs::path m_uiDir;
    std::deque<std::string> m_fileNames;  // Values point at these names, so they must not move
    // The files being read, from the top file down to the innermost include.
    std::vector<const std::string*> m_openFiles;
    // Points at the local list of the innermost applyKeys.
    std::vector<std::function<void()>>* m_pending = nullptr;
};

Layout Layout::load(Scene& scene, const fs::path& file, const LayoutOptions& options) {
    return load(scene.root(), file, options);
}

// When this throws, no Layout is returned, but nodes already added under `parent` stay there.
Layout Layout::load(Node& parent, const fs::path& file, const LayoutOptions& options) {
    Scene* scene = parent.scene();
    // A node outside any scene, such as one on a template shelf, cannot be the parent: the builder
    // needs the scene to copy templates and to compare the canvas.
    if (!scene) throw LayoutError(file.string(), 0, 0, "a layout is built under a node of a scene");
    Layout layout;
    LayoutBuilder(*scene, layout, options).loadTop(file, parent);
    // The template pointers survive the return, as their nodes belong to the shelf, which the
    // Layout holds through a shared_ptr.
    return layout;
}

}  // namespace okey::ui
