/*
 * Starts the tweens that drive a single number of a component: the alpha of a canvas group or
 * graphic, the fill of an image, the vertical position of a scroll view. Each factory builds a
 * target from the component and a getter and setter of the unnamed namespace, passes it to add(),
 * sets the end value and returns the tween for chaining. The getters and setters take a plain
 * Component and cast it down unchecked, so a factory must pair them with the very class they cast
 * to.
 */
#include "platform/scene/canvas_group.h"
#include "platform/scene/graphic.h"
#include "platform/scene/image.h"
#include "platform/scene/scroll_view.h"
#include "platform/tween/tweener.h"

namespace okey {

// The component is reached through its node's handle first, so these casts only run while the
// node (and with it the component) exists.
namespace {

float groupAlpha(const Component& c) {
    return static_cast<const CanvasGroup&>(c).alpha();
}
void setGroupAlpha(Component& c, float a) {
    static_cast<CanvasGroup&>(c).setAlpha(a);
}

float graphicAlpha(const Component& c) {
    return static_cast<const Graphic&>(c).color().a;
}
void setGraphicAlpha(Component& c, float a) {
    static_cast<Graphic&>(c).setAlpha(a);
}

float imageFill(const Component& c) {
    return static_cast<const Image&>(c).fillAmount();
}
void setImageFill(Component& c, float f) {
    static_cast<Image&>(c).setFillAmount(f);
}

float scrollVerticalPosition(const Component& c) {
    return static_cast<const ScrollView&>(c).verticalNormalizedPosition();
}
void setScrollVerticalPosition(Component& c, float v) {
    static_cast<ScrollView&>(c).setVerticalNormalizedPosition(v);
}

}  // namespace

Tween& Tweener::fade(CanvasGroup& group, float alpha, double duration) {
    Tween& t =
        add(TweenTarget::component(group, groupAlpha, setGroupAlpha), Tween::Motion::To, duration);
    // A component tween keeps its one number in the first slot of the end vector; the other two
    // are filled with 0.
    t.setEnd({alpha, 0, 0});
    return t;
}

Tween& Tweener::fadeImage(Graphic& graphic, float alpha, double duration) {
    Tween& t = add(TweenTarget::component(graphic, graphicAlpha, setGraphicAlpha),
                   Tween::Motion::To, duration);
    t.setEnd({alpha, 0, 0});
    return t;
}

Tween& Tweener::fill(Image& image, float amount, double duration) {
    Tween& t =
        add(TweenTarget::component(image, imageFill, setImageFill), Tween::Motion::To, duration);
    t.setEnd({amount, 0, 0});
    return t;
}

Tween& Tweener::scrollVertical(ScrollView& view, float position, double duration) {
    Tween& t = add(TweenTarget::component(view, scrollVerticalPosition, setScrollVerticalPosition),
                   Tween::Motion::To, duration);
    t.setEnd({position, 0, 0});
    return t;
}

}  // namespace okey
