#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/node.h"
#include "ui/layout_loader.h"
#include "ui/src/yaml_value.h"

namespace okey::ui {

// What a property may need beyond its own value: the checked art, the layout's fonts, and nodes
// of the subtree being built (which exist only once the node's children are built).
class PropertyContext {
  public:
    virtual ~PropertyContext() = default;
    virtual std::string sprite(const Value& key) = 0;
    virtual const FontStyle& font(const Value& name) = 0;
    // Runs `step` once the node being built is complete: its children and its other properties.
    virtual void later(std::function<void()> step) = 0;
    // Runs `then`, once the node being built is complete, with the node at `path` from `from`:
    // child names joined by "/", "#n" for child n, ".." for the parent (see ui/node_path.h).
    virtual void withNode(Node& from, const Value& path, std::function<void(Node&)> then) = 0;
};

using PropertySetter = std::function<void(Component&, const Value&, PropertyContext&)>;

struct Property {
    std::string_view name;
    PropertySetter set;
};

// A component type as the layout names it ("Image", "Label"...), with the properties a file may
// set on it.
struct ComponentKind {
    std::string_view name;
    std::function<Component*(Node&)> find;
    std::function<Component&(Node&)> add;
    std::vector<Property> properties;
};

const ComponentKind* findComponentKind(std::string_view name);
std::string componentKindNames();

// The kinds, by family (each in its own file).
std::vector<ComponentKind> graphicKinds();    // CanvasGroup, Image, Label, RectMask
std::vector<ComponentKind> widgetKinds();     // Button, Toggle, ToggleGroup, Slider, Dropdown...
std::vector<ComponentKind> arrangingKinds();  // ScrollView, VerticalLayout

// Readers shared by the kinds.
float readUnit(const Value& v);  // 0..1

// Builds a kind for component class T from setters written against T itself.
template <class T>
struct TypedProperty {
    std::string_view name;
    std::function<void(T&, const Value&, PropertyContext&)> set;
};

// Every kind can be switched off; a disabled component gets no events and no update.
template <class T>
ComponentKind makeKind(std::string_view name, std::vector<TypedProperty<T>> properties) {
    ComponentKind kind{name,
                       [](Node& n) -> Component* { return n.get<T>(); },
                       [](Node& n) -> Component& { return n.add<T>(); },
                       {}};
    properties.push_back(
        {"enabled", [](T& c, const Value& v, PropertyContext&) { c.setEnabled(v.asBool()); }});
    for (auto& p : properties) {
        kind.properties.push_back(
            {p.name, [set = p.set](Component& c, const Value& v, PropertyContext& ctx) {
                 set(static_cast<T&>(c), v, ctx);
             }});
    }
    return kind;
}

}  // namespace okey::ui
