#include "app/render/scene_renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/display.h"
#include "app/sdl_session.h"
#include "app/text/font_files.h"
#include "app/text/sdl_text_measurer.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/image.h"
#include "platform/scene/label.h"
#include "platform/scene/rect_mask.h"
#include "platform/scene/scene.h"

namespace okey {
namespace {

struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
std::ostream& operator<<(std::ostream& o, const Rgb& c) {
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}

// A headless frame, a scene drawn into it, and pixels read back at canvas points (y up).
class SceneRendererTest : public ::testing::Test {
  protected:
    SceneRendererTest() { m_scene.setTextMeasurer(&m_measurer); }

    Node& box(Node& parent, Vec2 size, Vec3 at, Color color) {
        Node& n = parent.addChild("Box");
        n.setSize(size);
        n.setLocalPosition(at);
        n.add<Image>().setColor(color);
        return n;
    }
    void draw() { m_renderer.draw(m_scene); }
    Rgb at(float x, float y) {
        SDL_Rect r{static_cast<int>(960 + x), static_cast<int>(540 - y), 1, 1};
        Uint32 p = 0;
        SDL_RenderReadPixels(m_display.renderer(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
        return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)};
    }

    SdlSession m_sdl{true};
    Display m_display = Display::headless();
    FontLibrary m_fonts{*findFontFiles()};
    SdlTextMeasurer m_measurer{m_fonts};
    SceneRenderer m_renderer{m_display.renderer(), m_fonts, "/nonexistent"};
    Scene m_scene;
};

const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};

TEST_F(SceneRendererTest, PlacesTintsAndFadesImages) {
    box(m_scene.root(), {200, 100}, {300, 200, 0}, {1, 0, 0, 1});
    Node& faded = box(m_scene.root(), {100, 100}, {-300, -200, 0}, {0, 0, 1, 1});
    faded.add<CanvasGroup>().setAlpha(0.5f);
    Node& hidden = box(m_scene.root(), {100, 100}, {0, 0, 0}, {0, 1, 0, 1});
    hidden.setActive(false);
    draw();
    EXPECT_EQ(at(300, 200), kRed);
    EXPECT_EQ(at(395, 245), kRed);  // inside the corner
    EXPECT_EQ(at(405, 200), kBlack);
    EXPECT_EQ(at(300, 255), kBlack);
    Rgb half = at(-300, -200);
    EXPECT_NEAR(half.b, 128, 2);
    EXPECT_EQ(half.r, 0);
    EXPECT_EQ(at(0, 0), kBlack);
}

TEST_F(SceneRendererTest, TurnsAndScalesAboutThePivot) {
    Node& bar = box(m_scene.root(), {300, 40}, {0, 0, 0}, {1, 0, 0, 1});
    bar.setRotationZ(90);
    Node& pivoted = box(m_scene.root(), {100, 100}, {-400, 0, 0}, {1, 0, 0, 1});
    pivoted.setPivot({0, 0});  // grows right and up from its position
    pivoted.setLocalScale({2, 1, 1});
    draw();
    EXPECT_EQ(at(0, 140), kRed);
    EXPECT_EQ(at(100, 0), kBlack);
    EXPECT_EQ(at(-210, 50), kRed);
    EXPECT_EQ(at(-190, 50), kBlack);
    EXPECT_EQ(at(-300, -10), kBlack);
}

TEST_F(SceneRendererTest, FillsShowOnlyTheirShare) {
    Image& bar = *box(m_scene.root(), {400, 50}, {0, 300, 0}, {1, 0, 0, 1}).get<Image>();
    bar.setFillMethod(FillMethod::Horizontal);
    bar.setFillAmount(0.25f);
    // A turn ring a quarter full, from the top clockwise: the upper right quarter only.
    Image& ring = *box(m_scene.root(), {200, 200}, {0, -100, 0}, {1, 0, 0, 1}).get<Image>();
    ring.setFillMethod(FillMethod::Radial360);
    ring.setFillOrigin(2);
    ring.setFillAmount(0.25f);
    draw();
    EXPECT_EQ(at(-150, 300), kRed);
    EXPECT_EQ(at(-50, 300), kBlack);
    EXPECT_EQ(at(50, -50), kRed);
    EXPECT_EQ(at(-50, -50), kBlack);
    EXPECT_EQ(at(50, -150), kBlack);

    ring.setFillAmount(0.75f);
    draw();
    EXPECT_EQ(at(50, -150), kRed);
    EXPECT_EQ(at(-50, -150), kRed);
    EXPECT_EQ(at(-50, -50), kBlack);
}

TEST_F(SceneRendererTest, MasksClipTheirChildren) {
    Node& viewport = m_scene.root().addChild("Viewport");
    viewport.setSize({200, 200});
    viewport.add<RectMask>();
    box(viewport, {600, 100}, {0, 0, 0}, {1, 0, 0, 1});
    draw();
    EXPECT_EQ(at(90, 0), kRed);
    EXPECT_EQ(at(150, 0), kBlack);
}

// The measured width is the drawn width: the label's ink spans what preferredWidth says.
TEST_F(SceneRendererTest, TextIsDrawnAsWideAsMeasured) {
    Node& n = m_scene.root().addChild("Label");
    n.setSize({1800, 100});
    Label& label = n.add<Label>();
    label.setText("İstanbul'da güzel şeyler: ÇĞÖŞÜ çğış");
    label.setFontSize(48);
    label.setWrap(false);
    label.setAlignment(TextAlign::MiddleLeft);
    label.setColor({1, 1, 1, 1});
    draw();
    int first = -1, last = -1;
    for (int x = 0; x < 1800; ++x)
        for (int y = -40; y <= 40; y += 2)
            if (at(-900.f + x, float(y)).r > 128) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    ASSERT_GE(first, 0) << "no text drawn";
    float measured = label.preferredWidth();
    EXPECT_GT(measured, 600);
    EXPECT_NEAR(last + 1, measured, 6);  // the last glyph's side bearing
    EXPECT_LT(first, 6);
}

TEST(CanvasViewport, LetterboxesAndMapsBothWays) {
    CanvasViewport wide = CanvasViewport::fit(2560, 1080);  // bars left and right
    EXPECT_FLOAT_EQ(wide.scale, 1);
    EXPECT_FLOAT_EQ(wide.offset.x, 320);
    EXPECT_FLOAT_EQ(wide.offset.y, 0);
    CanvasViewport tall = CanvasViewport::fit(960, 1080);  // bars above and below
    EXPECT_FLOAT_EQ(tall.scale, 0.5f);
    EXPECT_FLOAT_EQ(tall.offset.y, 270);
    Vec2 corner = tall.toPixels({-960, 540});
    EXPECT_FLOAT_EQ(corner.x, 0);
    EXPECT_FLOAT_EQ(corner.y, 270);
    Vec2 back = tall.toCanvas(tall.toPixels({123, -45}));
    EXPECT_NEAR(back.x, 123, 1e-3);
    EXPECT_NEAR(back.y, -45, 1e-3);
}

}  // namespace
}  // namespace okey
