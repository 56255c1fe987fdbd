/*
 * Finds one node from a textual path and answers with either the node or a message. The whole path
 * is split and checked by parseStep before the tree is searched, so a malformed late step is
 * reported ahead of a missing early one. The first step is looked up in the whole tree, later ones
 * among direct children, and pick chooses among the candidates in both cases.
 */
#include "app/automation/node_path.h"

#include <charconv>
#include <vector>

#include "platform/scene/node.h"

namespace okey::automation {

namespace {

struct Step {
    std::string_view name;
    int index = -1;  // -1: the name must be unique
};

bool parseStep(std::string_view text, Step& step) {
    step = {text, -1};
    if (text.size() >= 3 && text.back() == ']') {
        size_t open = text.rfind('[');
        // A bracket at the very start leaves no name before it, so "[0]" is taken as a plain name
        // without an index.
        if (open != std::string_view::npos && open > 0) {
            // For "Tile[12]" the size is 8 and open is 4, so 8 - 4 - 2 = 2 characters are taken:
            // "12".
            std::string_view digits = text.substr(open + 1, text.size() - open - 2);
            int i = 0;
            auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), i);
            // from_chars stops at the first character that is no digit, so the end pointer is
            // compared too; otherwise "B[1x]" would pass as 1. A number too big for int fails
            // through ec. "B[-1]" parses but is refused, which keeps -1 free to mean no index.
            if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size() || i < 0)
                return false;
            step = {text.substr(0, open), i};
        }
    }
    return !step.name.empty();
}

// A node is added before its descendants, so a match that contains another match gets the lower
// index.
void collectNamed(Node& n, std::string_view name, std::vector<Node*>& out) {
    if (n.name() == name) out.push_back(&n);
    for (auto& c : n.children()) collectNamed(*c, name, out);
}

std::string describe(const Step& s) {
    std::string d(s.name);
    if (s.index >= 0) d += "[" + std::to_string(s.index) + "]";
    return d;
}

std::variant<Node*, std::string> pick(const std::vector<Node*>& found, const Step& step,
                                      const std::string& where) {
    if (step.index >= 0) {
        if (step.index < static_cast<int>(found.size())) return found[step.index];
        return "no " + describe(step) + where + " (" + std::to_string(found.size()) +
               " with that name)";
    }
    if (found.empty()) return "no node named \"" + std::string(step.name) + "\"" + where;
    if (found.size() > 1)
        return "ambiguous: " + std::to_string(found.size()) + " nodes named \"" +
               std::string(step.name) + "\"" + where + "; add [i]";
    return found.front();
}

}  // namespace

std::variant<Node*, std::string> resolveNodePath(Node& root, std::string_view path) {
    if (path.empty()) return std::string("empty path");
    std::vector<Step> steps;
    size_t start = 0;
    while (true) {
        size_t slash = path.find('/', start);
        // On the last step slash is npos, and the huge length makes substr take all that is left.
        // A trailing slash, as in "A/", leaves an empty part, which parseStep refuses.
        std::string_view part = path.substr(start, slash - start);
        Step s;
        if (!parseStep(part, s)) return "bad path step \"" + std::string(part) + "\"";
        steps.push_back(s);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }

    std::vector<Node*> found;
    collectNamed(root, steps[0].name, found);
    auto current = pick(found, steps[0], "");
    if (std::holds_alternative<std::string>(current)) return current;
    Node* node = std::get<Node*>(current);
    std::string walked = describe(steps[0]);

    for (size_t k = 1; k < steps.size(); ++k) {
        found.clear();
        for (auto& c : node->children())
            if (c->name() == steps[k].name) found.push_back(c.get());
        current = pick(found, steps[k], " under " + walked);
        if (std::holds_alternative<std::string>(current)) return current;
        node = std::get<Node*>(current);
        walked += "/" + describe(steps[k]);
    }
    return node;
}

}  // namespace okey::automation
