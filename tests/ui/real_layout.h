#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string_view>

#include "platform/scene/button.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/image.h"
#include "platform/scene/input_field.h"
#include "platform/scene/label.h"
#include "platform/scene/scene.h"
#include "platform/scene/scroll_view.h"
#include "platform/scene/slider.h"
#include "platform/scene/toggle.h"
#include "ui/layout_loader.h"
#include "ui/node_path.h"

namespace okey::ui::testing {

// The shipped layout, loaded once for each suite that reads it.
class RealLayout : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        s_scene = new Scene;
        s_layout = new Layout(load(*s_scene));
    }
    static void TearDownTestSuite() {
        delete s_layout;
        delete s_scene;
        s_layout = nullptr;
        s_scene = nullptr;
    }
    // A fresh copy into a scene of the test's own, for a test that changes what it loaded. Its
    // files are parsed ahead, as the client's are.
    static Layout load(Scene& scene) {
        return Layout::load(scene, "main.yaml",
                            {.assetDir = OKEY_SOURCE_DIR "/assets",
                             .checkArt = true,
                             .parsedAhead = parseLayoutFilesAhead(OKEY_SOURCE_DIR "/assets")});
    }
    static Node& root() { return s_scene->root(); }
    static Node& at(std::string_view path) { return requireNode(root(), path); }

    static inline Scene* s_scene = nullptr;
    static inline Layout* s_layout = nullptr;
};

// What the code needs at a bound path. The "InChildren" kinds accept the component anywhere in
// the node's subtree, as the code looks it up there.
enum class Needs {
    Node,
    Screen,  // a screen: a child of the canvas
    Fading,
    Button,
    Toggle,
    ToggleInChildren,
    Label,
    LabelInChildren,
    Image,
    ImageInChildren,
    HitImage,  // an image that takes the pointer: a drop lands there
    SliderInChildren,
    InputField,
    ScrollView,  // a scroll view with its content
};

struct Binding {
    const char* field;  // the controller's field, or what the code reads there
    const char* path;   // from the canvas; "#n" steps to child n, the order the code relies on
    Needs needs;
};

inline void PrintTo(const Binding& b, std::ostream* os) {
    *os << b.field << " at " << b.path;
}

// The binding's node, or a failure naming the path the layout lacks or what its node lacks.
inline ::testing::AssertionResult holds(Node& root, const Binding& b) {
    const Node* n = findByPath(root, b.path);
    if (!n) return ::testing::AssertionFailure() << "the layout lacks " << b.path;
    const auto lacks = [&](const char* what) {
        return ::testing::AssertionFailure() << b.path << " has no " << what;
    };
    switch (b.needs) {
        case Needs::Node:
            break;
        case Needs::Screen:
            if (n->parent() != &root) return lacks("place on the canvas itself");
            break;
        case Needs::Fading:
            if (!n->get<CanvasGroup>()) return lacks("canvas group");
            break;
        case Needs::Button:
            if (!n->get<Button>()) return lacks("button");
            break;
        case Needs::Toggle:
            if (!n->get<Toggle>()) return lacks("toggle");
            break;
        case Needs::ToggleInChildren:
            if (!n->getInChildren<Toggle>()) return lacks("toggle in its subtree");
            break;
        case Needs::Label:
            if (!n->get<Label>()) return lacks("label");
            break;
        case Needs::LabelInChildren:
            if (!n->getInChildren<Label>()) return lacks("label in its subtree");
            break;
        case Needs::Image:
            if (!n->get<Image>()) return lacks("image");
            break;
        case Needs::ImageInChildren:
            if (!n->getInChildren<Image>()) return lacks("image in its subtree");
            break;
        case Needs::HitImage:
            if (!n->get<Image>() || !n->get<Image>()->raycastTarget())
                return lacks("image that takes the pointer");
            break;
        case Needs::SliderInChildren:
            if (!n->getInChildren<Slider>()) return lacks("slider in its subtree");
            break;
        case Needs::InputField:
            if (!n->get<InputField>()) return lacks("input field");
            break;
        case Needs::ScrollView:
            if (!n->get<ScrollView>() || !n->get<ScrollView>()->content())
                return lacks("scroll view with content");
            break;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace okey::ui::testing
