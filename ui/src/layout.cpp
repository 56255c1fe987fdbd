/*
 * Answers lookups by name in the templates and fonts that loading has collected in a Layout.
 */
#include <stdexcept>

#include "ui/layout_loader.h"

namespace okey::ui {

const Node& Layout::templ(std::string_view name) const {
    // Throws for an unknown name, so callers unsure of one can ask hasTemplate first.
    auto it = m_templates.find(name);
    if (it == m_templates.end())
        throw std::out_of_range("the layout has no template '" + std::string(name) + "'");
    return *it->second;
}

bool Layout::hasTemplate(std::string_view name) const {
    return m_templates.contains(name);
}

std::vector<std::string> Layout::templateNames() const {
    std::vector<std::string> names;
    for (const auto& [name, node] : m_templates) names.push_back(name);
    return names;
}

const FontStyle* Layout::font(std::string_view name) const {
    auto it = m_fonts.find(name);
    // Null for an unknown name; otherwise a pointer into the layout's own map.
    return it == m_fonts.end() ? nullptr : &it->second;
}

}  // namespace okey::ui
