/*
 * Lists the properties a layout may set on the drawing components and on the canvas group, each
 * with a setter that converts the YAML value, and checks it where needed, before handing it over.
 * graphicKinds returns the tables for the shared registry, and the layout builder later runs the
 * setters that the file mentions. It runs them in table order, so the position of an entry matters
 * where one setter overwrites what another has set, as the label's font does.
 */
#include "platform/scene/canvas_group.h"
#include "platform/scene/image.h"
#include "platform/scene/label.h"
#include "platform/scene/rect_mask.h"
#include "ui/src/component_kinds.h"

namespace okey::ui {

namespace {

using Ctx = PropertyContext;

// The names are one vertical word followed by one horizontal word, and each maps to the enumerator
// of the same spelling.
TextAlign readAlignment(const Value& v) {
    return v.asEnum<TextAlign>({{"TopLeft", TextAlign::TopLeft},
                                {"TopCenter", TextAlign::TopCenter},
                                {"TopRight", TextAlign::TopRight},
                                {"MiddleLeft", TextAlign::MiddleLeft},
                                {"MiddleCenter", TextAlign::MiddleCenter},
                                {"MiddleRight", TextAlign::MiddleRight},
                                {"BottomLeft", TextAlign::BottomLeft},
                                {"BottomCenter", TextAlign::BottomCenter},
                                {"BottomRight", TextAlign::BottomRight}});
}

// None is a name to be written out like the others; leaving the property away calls no setter, so
// the image keeps the method it has.
FillMethod readFillMethod(const Value& v) {
    return v.asEnum<FillMethod>({{"None", FillMethod::None},
                                 {"Horizontal", FillMethod::Horizontal},
                                 {"Vertical", FillMethod::Vertical},
                                 {"Radial360", FillMethod::Radial360}});
}

ComponentKind canvasGroup() {
    return makeKind<CanvasGroup>(
        "CanvasGroup",
        {
            {"alpha", [](CanvasGroup& c, const Value& v, Ctx&) { c.setAlpha(readUnit(v)); }},
            {"interactable",
             [](CanvasGroup& c, const Value& v, Ctx&) { c.setInteractable(v.asBool()); }},
            {"blocksRaycasts",
             [](CanvasGroup& c, const Value& v, Ctx&) { c.setBlocksRaycasts(v.asBool()); }},
        });
}

// The sprite goes through the context, which checks the key before the image sees it; fillAmount
// is a share, so a quarter is 0.25 and 25 is refused.
ComponentKind image() {
    return makeKind<Image>(
        "Image",
        {
            {"sprite", [](Image& c, const Value& v, Ctx& ctx) { c.setSprite(ctx.sprite(v)); }},
            {"color", [](Image& c, const Value& v, Ctx&) { c.setColor(v.asColor()); }},
            {"raycastTarget",
             [](Image& c, const Value& v, Ctx&) { c.setRaycastTarget(v.asBool()); }},
            {"fillMethod",
             [](Image& c, const Value& v, Ctx&) { c.setFillMethod(readFillMethod(v)); }},
            {"fillAmount", [](Image& c, const Value& v, Ctx&) { c.setFillAmount(readUnit(v)); }},
            {"fillOrigin",
             [](Image& c, const Value& v, Ctx&) {
                 const int origin = v.asInt();
                 // The range is checked here for all fill methods alike, without looking at the
                 // fillMethod set above.
                 if (origin < 0 || origin > 3) v.fail("a fill origin is 0, 1, 2 or 3");
                 c.setFillOrigin(origin);
             }},
            {"fillClockwise",
             [](Image& c, const Value& v, Ctx&) { c.setFillClockwise(v.asBool()); }},
            {"preserveAspect",
             [](Image& c, const Value& v, Ctx&) { c.setPreserveAspect(v.asBool()); }},
            {"resolution",
             [](Image& c, const Value& v, Ctx&) {
                 const float share = v.asFloat();
                 // Unlike readUnit this excludes 0, while 1 still passes. Written as a negation,
                 // the test also refuses NaN, for which both comparisons are false.
                 if (!(share > 0 && share <= 1)) v.fail("a resolution is above 0 and at most 1");
                 c.setResolution(share);
             }},
        });
}

ComponentKind label() {
    return makeKind<Label>(
        "Label",
        {
            {"text", [](Label& c, const Value& v, Ctx&) { c.setText(v.asString()); }},
            // A named font of the layout sets family, size and weight at once; fontSize and
            // bold, applied after it, adjust it.
            {"font",
             [](Label& c, const Value& v, Ctx& ctx) {
                 const FontStyle& f = ctx.font(v);
                 // With a font of size 24 and a fontSize of 30 in the same label, 24 is set first
                 // and 30 replaces it.
                 c.setFont(f.family);
                 c.setFontSize(f.size);
                 c.setBold(f.bold);
             }},
            {"fontSize",
             [](Label& c, const Value& v, Ctx&) {
                 const float size = v.asFloat();
                 if (size <= 0) v.fail("a font size must be above 0");
                 c.setFontSize(size);
             }},
            {"bold", [](Label& c, const Value& v, Ctx&) { c.setBold(v.asBool()); }},
            {"color", [](Label& c, const Value& v, Ctx&) { c.setColor(v.asColor()); }},
            {"alignment", [](Label& c, const Value& v, Ctx&) { c.setAlignment(readAlignment(v)); }},
            {"wrap", [](Label& c, const Value& v, Ctx&) { c.setWrap(v.asBool()); }},
            {"richText", [](Label& c, const Value& v, Ctx&) { c.setRichText(v.asBool()); }},
            {"raycastTarget",
             [](Label& c, const Value& v, Ctx&) { c.setRaycastTarget(v.asBool()); }},
        });
}

}  // namespace

std::vector<ComponentKind> graphicKinds() {
    // RectMask has no properties of its own; makeKind still gives it "enabled".
    return {canvasGroup(), image(), label(), makeKind<RectMask>("RectMask", {})};
}

}  // namespace okey::ui
