#include "app/render/scene_renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/display.h"
#include "app/render/software_blend.h"
#include "app/sdl_session.h"
#include "app/text/font_files.h"
#include "app/text/sdl_text_measurer.h"
#include "platform/scene/canvas_group.h"
#include "platform/scene/image.h"
#include "platform/scene/label.h"
#include "platform/scene/rect_mask.h"
#include "platform/scene/scene.h"
#include "tests/app/client_process.h"

namespace okey {
namespace {

struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};
// Lets gtest print the colours when a comparison fails. It has to live in the namespace of Rgb,
// because gtest finds it by argument-dependent lookup.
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
    // The canvas origin is the middle of a 1920 by 1080 frame and y grows upward, while SDL counts
    // rows down from the top. Point (300, 200) is therefore read at column 1260, row 340. Alpha is
    // dropped, so only the visible colour is compared.
    Rgb at(float x, float y) {
        SDL_Rect r{static_cast<int>(960 + x), static_cast<int>(540 - y), 1, 1};
        Uint32 p = 0;
        SDL_RenderReadPixels(m_display.renderer(), &r, SDL_PIXELFORMAT_ARGB8888, &p, 4);
        return {int(p >> 16 & 255), int(p >> 8 & 255), int(p & 255)};
    }

    // Members are built in this order and destroyed in reverse, and each one leans on those above
    // it: the renderer takes the display's renderer, its frame and the fonts, and the measurer
    // takes the fonts. The scene comes last so that it goes first, while the measurer it was given
    // still exists.
    SdlSession m_sdl{true};
    Display m_display = Display::headless();
    FontLibrary m_fonts{*findFontFiles()};
    SdlTextMeasurer m_measurer{m_fonts};
    SceneRenderer m_renderer{m_display.renderer(), m_fonts, "/nonexistent", {}, m_display.frame()};
    Scene m_scene;
};

const Rgb kBlack{0, 0, 0};
const Rgb kRed{255, 0, 0};

TEST_F(SceneRendererTest, PlacesTintsAndFadesImages) {
    // The box spans x 200 to 400 and y 150 to 250 about its centre, so the points tested below lie
    // 5 units inside or outside its edges.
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
    // Full blue at group alpha 0.5 over black gives 127.5. The tolerance of 2 leaves room for
    // rounding in the blend.
    Rgb half = at(-300, -200);
    EXPECT_NEAR(half.b, 128, 2);
    EXPECT_EQ(half.r, 0);
    EXPECT_EQ(at(0, 0), kBlack);
}

TEST_F(SceneRendererTest, TurnsAndScalesAboutThePivot) {
    // Turned by 90 degrees the 300 by 40 bar covers x -20 to 20 and y -150 to 150. Point (0, 140)
    // is covered only after the turn, and (100, 0) only before it.
    Node& bar = box(m_scene.root(), {300, 40}, {0, 0, 0}, {1, 0, 0, 1});
    bar.setRotationZ(90);
    Node& pivoted = box(m_scene.root(), {100, 100}, {-400, 0, 0}, {1, 0, 0, 1});
    // With the pivot at the lower left corner and x doubled, the box covers x -400 to -200 and y 0
    // to 100. About its centre it would reach from -500 to -300 instead, so (-210, 50) tells the
    // two apart.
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
    // The bar runs from x -200 to 200, and a quarter of its 400 units ends at -100, between the
    // two points read at -150 and -50.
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

    // At three quarters the sweep has passed the upper right, lower right and lower left, which
    // leaves only the upper left empty. This draw goes over the frame of the previous one, so the
    // change of fill alone has to bring the new quarters in.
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
    // The child reaches from x -300 to 300 but the mask ends at 100, so (150, 0) lies inside the
    // child and is black only because of the clip.
    box(viewport, {600, 100}, {0, 0, 0}, {1, 0, 0, 1});
    draw();
    EXPECT_EQ(at(90, 0), kRed);
    EXPECT_EQ(at(150, 0), kBlack);
}

// The measured width is the drawn width: the label's ink spans what preferredWidth says.
TEST_F(SceneRendererTest, TextIsDrawnAsWideAsMeasured) {
    Node& n = m_scene.root().addChild("Label");
    // A node 1800 wide centred on the canvas has its left edge at x -900, which is where the scan
    // below starts counting columns.
    n.setSize({1800, 100});
    Label& label = n.add<Label>();
    label.setText("İstanbul'da güzel şeyler: ÇĞÖŞÜ çğış");
    label.setFontSize(48);
    label.setWrap(false);
    label.setAlignment(TextAlign::MiddleLeft);
    label.setColor({1, 1, 1, 1});
    draw();
    int first = -1, last = -1;
    // Walks the columns from left to right and looks at every second row within 40 units of the
    // middle. One pixel brighter than 128 marks a column as inked, so faint smoothing at glyph
    // edges doesn't count. The first hit stays in first, and last moves on with every inked
    // column.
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
    // last is a column index counted from 0, so the width of the ink measured from the left edge
    // is last + 1.
    EXPECT_NEAR(last + 1, measured, 6);  // the last glyph's side bearing
    EXPECT_LT(first, 6);
}

// The kept frame, redrawn only where it changed, must match a frame drawn whole from scratch
// pixel for pixel after every kind of change: one renderer draws each step as a partial redraw,
// another draws the same scene whole into a frame of its own.
class PartialRedrawTest : public ::testing::Test {
  protected:
    // Runs after the members are built, so the renderers already hold the asset folder when the
    // picture is written; the file only has to be there before the first draw. The stream is a
    // temporary, which closes and flushes at the end of the statement. The gradient brings soft
    // transparency and the opaque rectangle sits off centre, so a displaced or turned copy looks
    // different.
    PartialRedrawTest() {
        m_scene.setTextMeasurer(&m_measurer);
        std::ofstream(m_assets + "/art/swirl.svg")
            << "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64'>"
               "<defs><radialGradient id='g' cx='40' cy='24' r='40' "
               "gradientUnits='userSpaceOnUse'><stop offset='0' stop-color='#ffe080' "
               "stop-opacity='0.9'/><stop offset='1' stop-color='#2060ff' stop-opacity='0'/>"
               "</radialGradient></defs><rect width='64' height='64' fill='url(#g)'/>"
               "<rect x='8' y='40' width='20' height='12' fill='#c02020'/></svg>";
    }

    // A picture with every pixel different and partly transparent, so a shift by one pixel or
    // a wrong blend shows.
    static std::shared_ptr<const PixelImage> pattern(int w, int h) {
        auto p = std::make_shared<PixelImage>();
        p->width = w;
        p->height = h;
        // Pushes red, green, blue and alpha for each pixel, row by row. Pixel (2, 3) becomes 14,
        // 15, 6, 125. One step to the right changes red by 7 and one step down changes green by 5,
        // both modulo 256, and alpha stays within 120 to 255, so no pixel is fully clear.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int v : {x * 7 % 256, y * 5 % 256, (x * y) % 256, 120 + (x + y) % 136})
                    p->rgba.push_back(static_cast<std::uint8_t>(v));
        return p;
    }
    // The picture gets exactly as many pixels as the node has units, so it is stretched only when
    // a test also scales the node. Each call makes its own image, even for equal sizes, which
    // matters to the tests that count cached textures.
    Node& picture(Node& parent, const char* name, Vec2 size, Vec3 at) {
        Node& n = parent.addChild(name);
        n.setSize(size);
        n.setLocalPosition(at);
        n.add<Image>().setPicture(pattern(static_cast<int>(size.x), static_cast<int>(size.y)));
        return n;
    }
    // The sprite name is relative to the asset folder and has no extension; it stands for the SVG
    // file that the constructor writes.
    Node& art(Node& parent, const char* name, Vec2 size, Vec3 at) {
        Node& n = parent.addChild(name);
        n.setSize(size);
        n.setLocalPosition(at);
        n.add<Image>().setSprite("art/swirl");
        return n;
    }
    Node& box(Node& parent, const char* name, Vec2 size, Vec3 at, Color color) {
        Node& n = parent.addChild(name);
        n.setSize(size);
        n.setLocalPosition(at);
        n.add<Image>().setColor(color);
        return n;
    }
    Node& text(Node& parent, const char* name, const char* words, Vec3 at) {
        Node& n = parent.addChild(name);
        n.setSize({300, 60});
        n.setLocalPosition(at);
        Label& l = n.add<Label>();
        l.setText(words);
        l.setFontSize(32);
        l.setColor({1, 1, 0.8f, 1});
        return n;
    }

    // Reads the entire output in one call. The buffer holds one 32-bit value per pixel without
    // padding, hence the pitch of w * 4 bytes. Alpha is kept, so it takes part in the comparison
    // too.
    static std::vector<Uint32> pixels(SDL_Renderer* r) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(r, &w, &h);
        std::vector<Uint32> p(static_cast<size_t>(w) * h);
        SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, p.data(), w * 4);
        return p;
    }
    // Both frames brought up to date (art made first, as a frame would wait for it); the
    // pixels the partial redraw touched.
    long long drawBoth() {
        // Each renderer draws, finishes its pending art and draws again, so that art which was not
        // ready for the first pass is in the frame after the second. The count adds up both
        // partial passes; when the second finds nothing new it adds 0.
        long long redrawn = m_partial.draw(m_scene);
        m_partial.finishArt(10);
        redrawn += m_partial.draw(m_scene);
        m_whole.drawAll(m_scene);
        m_whole.finishArt(10);
        m_whole.drawAll(m_scene);
        return redrawn;
    }
    // Where the two frames differ, as "x,y" of the first pixel and the count; empty when equal.
    std::string difference() { return difference(m_partialFrame, m_wholeFrame); }
    // Both displays must have the same output size, since the index running over the first frame's
    // pixels is used for the second as well. The position comes from the flat index: at a width of
    // 1920, index 3845 is reported as 5,2, with y counted down from the top. The count increases
    // only for pixels that differ, because the comparison is evaluated first.
    static std::string difference(const Display& partial, const Display& whole) {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(partial.renderer(), &w, &h);
        std::vector<Uint32> a = pixels(partial.renderer());
        std::vector<Uint32> b = pixels(whole.renderer());
        int count = 0;
        std::string first;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && count++ == 0)
                first = std::to_string(i % w) + "," + std::to_string(i / w);
        return count ? first + " and " + std::to_string(count - 1) + " more" : "";
    }

    // Declared ahead of the renderers because their initialisers take it. The art folder is
    // created here since opening the SVG for writing would not create a missing directory.
    std::string m_assets = [] {
        std::string dir = testing::freshTempDir("okey_partial_redraw");
        std::filesystem::create_directories(dir + "/art");
        return dir;
    }();
    SdlSession m_sdl{true};
    Display m_partialFrame = Display::headless();
    Display m_wholeFrame = Display::headless();
    FontLibrary m_fonts{*findFontFiles()};
    SdlTextMeasurer m_measurer{m_fonts};
    // The two renderers share the fonts, the assets and the scene but have a frame each, so a
    // difference between the frames can only come from how they were drawn.
    SceneRenderer m_partial{
        m_partialFrame.renderer(), m_fonts, m_assets, {}, m_partialFrame.frame()};
    SceneRenderer m_whole{m_wholeFrame.renderer(), m_fonts, m_assets, {}, m_wholeFrame.frame()};
    Scene m_scene;
};

TEST_F(PartialRedrawTest, MatchesAWholeRedrawAfterEveryKindOfChange) {
    // The scene mixes the cases a partial redraw has to get right: pictures copied one to one,
    // stretched and turned, art, text, a faded group, a mask and a radial fill. They overlap a
    // backdrop that covers the whole canvas, so whatever leaves a place has to uncover the right
    // pixels.
    Node& root = m_scene.root();
    box(root, "Felt", {1920, 1080}, {}, {0.1f, 0.4f, 0.2f, 1});
    Node& panel = root.addChild("Panel");
    panel.setSize({700, 500});
    panel.setLocalPosition({-400, 100, 0});
    CanvasGroup& group = panel.add<CanvasGroup>();
    group.setAlpha(0.8f);
    Node& exact = picture(panel, "Exact", {120, 80}, {-150, 100, 0});
    Node& stretched = picture(panel, "Stretched", {50, 40}, {150, 100, 0});
    stretched.setLocalScale({3.3f, 2.1f, 1});
    Node& glow = art(panel, "Glow", {300, 300}, {0, -60, 0});
    Node& caption = text(panel, "Caption", "Şükrü kazandı", {0, 200, 0});
    Node& viewport = root.addChild("Viewport");
    viewport.setSize({400, 300});
    viewport.setLocalPosition({500, -200, 0});
    viewport.add<RectMask>();
    Node& row = box(viewport, "Row", {600, 60}, {0, 0, 0}, {0.9f, 0.2f, 0.2f, 0.7f});
    Node& tile = art(viewport, "Tile", {72, 108}, {-100, 60, 0});
    Node& ring = box(root, "Ring", {200, 200}, {300, 300, 0}, {1, 1, 1, 0.9f});
    Image& ringImage = *ring.get<Image>();
    ringImage.setFillMethod(FillMethod::Radial360);
    ringImage.setFillOrigin(2);
    ringImage.setFillAmount(0.4f);
    Node& spinner = picture(root, "Spinner", {90, 90}, {-700, -350, 0});
    spinner.setRotationZ(10);

    drawBoth();
    ASSERT_EQ(difference(), "") << "the first frame is drawn whole";
    EXPECT_EQ(m_partial.draw(m_scene), 0) << "nothing changed, nothing drawn";

    // The steps run in order on one scene, each starting from what the last one left. Moving one
    // changes what the later ones test: exact leaves the panel before the panel is destroyed and
    // so survives it, while glow and caption go with it. The lambdas hold references to the nodes,
    // so none may use a node after the step that destroys it.
    const std::pair<const char*, std::function<void()>> steps[] = {
        {"a picture moved by a fraction of a pixel",
         [&] {
             // The move is 8.4 to the right and 2.7 down, so the picture no longer falls on whole
             // pixels.
             exact.setLocalPosition({-141.6f, 97.3f, 0});
         }},
        {"a stretched picture moved",
         [&] {
             stretched.setLocalPosition({170, 60, 0});
         }},
        {"art moved",
         [&] {
             glow.setLocalPosition({14, -40, 0});
         }},
        {"a group faded", [&] { group.setAlpha(0.45f); }},
        {"art faded", [&] { glow.get<Image>()->setAlpha(0.3f); }},
        {"a spinner turned", [&] { spinner.setRotationZ(37); }},
        {"a spinner turned a quarter", [&] { spinner.setRotationZ(90); }},
        {"a ring filled", [&] { ringImage.setFillAmount(0.65f); }},
        {"a whole panel turned", [&] { panel.setRotationZ(-8); }},
        {"a panel scaled (its art made again)",
         [&] {
             panel.setLocalScale({1.1f, 1.1f, 1});
         }},
        {"text changed", [&] { caption.get<Label>()->setText("Ayşe çıktı"); }},
        {"a tile moved into a mask",
         [&] {
             // At (170, 120) the 72 by 108 tile reaches x 206 and y 174, beyond the mask's edges
             // at 200 and 150, so it is cut on two sides.
             tile.setParent(&viewport);
             tile.setLocalPosition({170, 120, 0});
         }},
        {"a picture re-parented into the mask", [&] { exact.setParent(&viewport, true); }},
        {"the mask moved",
         [&] {
             viewport.setLocalPosition({450, -260, 0});
         }},
        {"siblings reordered", [&] { row.setAsLastSibling(); }},
        {"a picture came on top",
         [&] {
             // The spinner now lies over the panel, which comes before it among the root's
             // children, so the two have to be blended again in that order.
             spinner.setLocalPosition({-350, 150, 0});
         }},
        {"a node hidden", [&] { glow.setActive(false); }},
        {"a node shown", [&] { glow.setActive(true); }},
        {"a node destroyed",
         [&] {
             // The node is gone once the garbage is collected, and the reference to it must not be
             // used from then on.
             m_scene.destroy(stretched);
             m_scene.collectGarbage();
         }},
        {"a panel destroyed with its children",
         [&] {
             m_scene.destroy(panel);
             m_scene.collectGarbage();
         }},
    };
    for (const auto& [what, change] : steps) {
        change();
        const long long redrawn = drawBoth();
        // Every step has to change something on the screen. Without this check a step that did
        // nothing would pass the comparison below.
        EXPECT_GT(redrawn, 0) << what;
        EXPECT_EQ(difference(), "") << what;
    }
}

// A countdown ring (a picture at its own size, filled radially) that runs down redraws only
// the wedge it swept since the last frame, and shows its share: from the top, clockwise.
TEST_F(PartialRedrawTest, ACountdownRingRedrawsOnlyTheWedgeItSwept) {
    box(m_scene.root(), "Felt", {1920, 1080}, {}, {0.1f, 0.4f, 0.2f, 1});
    Node& ring = picture(m_scene.root(), "Ring", {140, 140}, {200, 100, 0});
    Image& image = *ring.get<Image>();
    image.setFillMethod(FillMethod::Radial360);
    image.setFillOrigin(2);
    image.setColor({1, 1, 1, 0.8f});
    image.setFillAmount(0.25f);
    drawBoth();
    ASSERT_EQ(difference(), "");
    // The ring's centre is at (1160, 440) on the frame; a quarter shows its upper right.
    const std::vector<Uint32> quarter = pixels(m_partialFrame.renderer());
    const Uint32 felt = quarter[100 * 1920 + 100];
    EXPECT_NE(quarter[410 * 1920 + 1190], felt) << "upper right";
    EXPECT_EQ(quarter[410 * 1920 + 1130], felt) << "upper left";
    EXPECT_EQ(quarter[470 * 1920 + 1190], felt) << "lower right";

    image.setFillAmount(0.95f);
    drawBoth();
    ASSERT_EQ(difference(), "");
    for (float amount = 0.95f; amount > 0.05f; amount -= 0.0137f) {
        image.setFillAmount(amount);
        const long long redrawn = drawBoth();
        EXPECT_EQ(difference(), "") << amount;
        // At most a corner of the square, centre to corner, with a pixel or two around it.
        EXPECT_LE(redrawn, 75 * 75) << amount << ": the wedge, not the ring's square";
    }
}

// Soft art made at half its drawn size (the felt, the lobby's lights) is stretched by the
// frame's own filter: a light drifting and fading over the felt redraws only around itself, and
// the kept frame stays the frame drawn whole.
TEST_F(PartialRedrawTest, HalfResolutionArtRedrawsOnlyAroundWhatChanged) {
    Node& felt = art(m_scene.root(), "Felt", {1920, 1080}, {});
    felt.get<Image>()->setResolution(0.5f);
    Node& light = art(m_scene.root(), "Light", {500, 500}, {-300, 100, 0});
    Image& lightImage = *light.get<Image>();
    lightImage.setResolution(0.5f);
    lightImage.setColor({1, 1, 1, 0.7f});
    drawBoth();
    ASSERT_EQ(difference(), "");
    for (int i = 1; i <= 4; ++i) {
        // Offsets that are mostly fractions keep the stretched light off whole pixels: the first
        // step puts it at (-262.6, 77) with alpha 0.6, the fourth at (-150.4, 8) with alpha 0.3.
        light.setLocalPosition({-300 + 37.4f * i, 100 - 23.0f * i, 0});
        lightImage.setAlpha(0.7f - 0.1f * i);
        const long long redrawn = drawBoth();
        EXPECT_EQ(difference(), "") << "step " << i;
        EXPECT_GT(redrawn, 0) << "step " << i;
        // The light is 500 units square, so 520 allows 10 more on each side of its old and its new
        // place. That makes 540,800 pixels at most, against 2,073,600 for the whole frame.
        EXPECT_LE(redrawn, 2 * 520 * 520) << "step " << i << ": the light's old and new place";
    }
}

TEST_F(PartialRedrawTest, ASmallChangeRedrawsOnlyAroundIt) {
    box(m_scene.root(), "Felt", {1920, 1080}, {}, {0.1f, 0.4f, 0.2f, 1});
    Node& a = picture(m_scene.root(), "A", {100, 100}, {-600, 0, 0});
    Node& b = picture(m_scene.root(), "B", {100, 100}, {600, 0, 0});
    drawBoth();
    a.setLocalPosition({-590, 0, 0});
    b.setLocalPosition({600, 10, 0});
    const long long redrawn = drawBoth();
    EXPECT_EQ(difference(), "");
    // Each picture's old and new place, a pixel of margin around: two small rectangles.
    EXPECT_LE(redrawn, 2 * 112 * 112);
    // A picture of 100 by 100 moved by 10 covers 110 by 100 with its old and new place together,
    // and both pictures have to be redrawn at least that far. With a pixel on each side the longer
    // measure becomes 112, which gives the upper limit above.
    EXPECT_GE(redrawn, 2 * 110 * 100);
}

// A translucent layer over the whole screen (a panel dimming the lobby behind it) that comes
// in any way darkens everything under it: the frame equals one drawn whole, at every edge and
// over every kind of picture, and so does each frame after while things move beneath it.
TEST_F(PartialRedrawTest, ALayerThatComesOverTheWholeScreenDimsEverythingUnderIt) {
    // And as a window draws: the kept frame in a texture of the renderer's, copied to a target
    // of another shape (the canvas scaled, with bars beside it).
    Display windowFrame = Display::headless(1366, 700);
    Display windowWholeFrame = Display::headless(1366, 700);
    // Unlike the fixture's renderers these are not handed a frame. At 1366 by 700 the height
    // decides the scale, 700 / 1080 or about 0.648, so the canvas is about 1244 pixels wide with a
    // bar of about 61 on either side.
    SceneRenderer window{windowFrame.renderer(), m_fonts, m_assets};
    SceneRenderer windowWhole{windowWholeFrame.renderer(), m_fonts, m_assets};
    // Brings all four frames up to date, so that the window pair can be compared just like the
    // fixture's pair.
    auto drawAll3 = [&] {
        drawBoth();
        window.draw(m_scene);
        window.finishArt(10);
        window.draw(m_scene);
        windowWhole.drawAll(m_scene);
        windowWhole.finishArt(10);
        windowWhole.drawAll(m_scene);
    };
    Node& root = m_scene.root();
    box(root, "Felt", {1920, 1080}, {}, {0.1f, 0.4f, 0.2f, 1});
    picture(root, "Avatar", {120, 120}, {-820, 440, 0});
    // Reaches x 960 and y -540, exactly the lower right corner of the canvas, so a layer that
    // stops short of the last row or column shows here.
    picture(root, "Corner", {90, 90}, {915, -495, 0});
    Node& gear = art(root, "Gear", {72, 72}, {900, 480, 0});
    gear.setRotationZ(15);
    Node& stretched = picture(root, "Banner", {50, 40}, {0, 300, 0});
    stretched.setLocalScale({6.2f, 1.7f, 1});
    text(root, "Title", "Salonlar", {-500, 250, 0});
    Node& list = root.addChild("List");
    list.setSize({500, 300});
    list.setLocalPosition({400, -150, 0});
    list.add<RectMask>();
    box(list, "Row", {700, 60}, {0, 40, 0}, {0.9f, 0.7f, 0.2f, 0.8f});
    Node& lights = root.addChild("Lights");
    lights.setDecorative(true);
    Node& light = art(lights, "Light", {400, 400}, {-300, -200, 0});
    light.get<Image>()->setAlpha(0.6f);
    drawAll3();
    ASSERT_EQ(difference(), "");

    // Black at alpha 128 of 255 lets about half of what lies beneath through: a channel of 200
    // ends near 100. A layer blended twice, or not at all, is therefore plain to see.
    const Color dim = Color::rgb255(0, 0, 0, 128);
    // A case is run in two halves with a compared frame between them, so the kept frame is known
    // to be right before the layer shows. What show does is then the only change the partial
    // redraw has to find.
    struct Case {
        const char* what;
        // Makes the layer under `holder`, not yet seen; shows it.
        std::function<void(Node& holder)> make;
        std::function<void(Node& holder)> show;
    };
    auto layer = [&](Node& holder) -> Node& { return box(holder, "Dim", {1920, 1080}, {}, dim); };
    // Relies on make having added the layer as the holder's first child. Cases that add the layer
    // only in show don't use it.
    auto first = [](Node& holder) -> Node& { return *holder.child(0); };
    const Case cases[] = {
        {"shown by setting it active", [&](Node& h) { layer(h).setActive(false); },
         [&](Node& h) { first(h).setActive(true); }},
        {"its alpha from 0",
         [&](Node& h) {
             layer(h).get<Image>()->setColor({0, 0, 0, 0});
         },
         [&](Node& h) { first(h).get<Image>()->setColor(dim); }},
        {"its colour darkened",
         [&](Node& h) {
             layer(h).get<Image>()->setColor({0, 0, 0, 0.2f});
         },
         [&](Node& h) { first(h).get<Image>()->setColor(dim); }},
        {"its parent group's alpha from 0",
         [&](Node& h) {
             h.add<CanvasGroup>().setAlpha(0);
             layer(h);
         },
         [&](Node& h) { h.get<CanvasGroup>()->setAlpha(1); }},
        {"its parent group faded in part way",
         [&](Node& h) {
             h.add<CanvasGroup>().setAlpha(0.2f);
             layer(h);
         },
         [&](Node& h) { h.get<CanvasGroup>()->setAlpha(0.7f); }},
        {"a fill filling",
         [&](Node& h) {
             Image& image = *layer(h).get<Image>();
             image.setFillMethod(FillMethod::Radial360);
             // An empty fill shows nothing. It later goes to 0.999, which leaves a thin wedge
             // open, so the layer covers the whole screen by its bounds but not by its pixels.
             image.setFillAmount(0);
         },
         [&](Node& h) { first(h).get<Image>()->setFillAmount(0.999f); }},
        {"added to the tree", [](Node&) {}, [&](Node& h) { layer(h); }},
        {"added as art", [](Node&) {},
         [&](Node& h) {
             art(h, "DimArt", {1920, 1080}, {}).get<Image>()->setColor(dim);
         }},
        {"sliding in from below the screen with its card",
         [&](Node& h) {
             // At -1200 the layer's top edge is at -660 and the card's at -1000, both below the
             // canvas bottom at -540.
             h.setLocalPosition({0, -1200, 0});
             layer(h);
             picture(h, "Card", {600, 400}, {});
         },
         [&](Node& h) {
             // Each position is drawn on all frames, so the kept frame goes through the whole
             // slide and leftovers can pile up as they would on screen. At -1100 the layer's top
             // is still out of sight at -560; at -870.4 it has come in as far as -330.4.
             for (float y : {-1100.f, -870.4f, -600.f, -333.3f, -90.f, 0.f}) {
                 h.setLocalPosition({0, y, 0});
                 drawAll3();
             }
         }},
        {"added while the decoration beside it moves", [](Node&) {},
         [&](Node& h) {
             layer(h);
             light.setLocalPosition({-260, -180, 0});
         }},
    };
    for (const Case& c : cases) {
        // Every case gets a fresh holder as the root's last child, which puts the layer above
        // everything built before it.
        Node& holder = root.addChild("Holder");
        c.make(holder);
        drawAll3();
        ASSERT_EQ(difference(), "") << c.what << ": before";
        c.show(holder);
        drawAll3();
        EXPECT_EQ(difference(), "") << c.what;
        EXPECT_EQ(difference(windowFrame, windowWholeFrame), "") << c.what << ": in a texture";
        // Beneath the layer the lights drift, a picture turns.
        light.setLocalPosition({-320, -210, 0});
        gear.setRotationZ(40);
        drawAll3();
        EXPECT_EQ(difference(), "") << c.what << ": moving under it";
        // Taking the layer away must bring back the undimmed picture everywhere, and it also
        // leaves the scene without a holder for the next case.
        m_scene.destroy(holder);
        m_scene.collectGarbage();
        drawAll3();
        EXPECT_EQ(difference(), "") << c.what << ": gone";
        // Turned back after the last comparison, so that the turn to 40 is a real change in the
        // next case too. That case's first draw takes it up.
        gear.setRotationZ(15);
    }
}

// Textures of a screen that went are freed after a while; those the frame on the screen shows
// stay, however long ago they were last listed.
TEST_F(PartialRedrawTest, FreesTheArtOfAScreenThatWentAndKeepsWhatShows) {
    Node& shown = m_scene.root().addChild("Shown");
    picture(shown, "Kept", {100, 80}, {-300, 0, 0});
    text(shown, "Title", "Masa", {-300, 200, 0});
    Node& gone = m_scene.root().addChild("Gone");
    picture(gone, "Freed", {100, 80}, {300, 0, 0});
    art(gone, "FreedArt", {200, 200}, {300, 200, 0});
    drawBoth();
    const int before = m_partial.cachedTextures();
    // The hidden half has to be drawn away before the trim, because textures that the current
    // frame shows are kept.
    gone.setActive(false);
    drawBoth();
    m_partial.trimTextures(0);
    // The two that go are the picture and the art under the hidden node. The count is compared
    // with the one before, so the test doesn't depend on how many textures the rest of the scene
    // takes.
    EXPECT_EQ(m_partial.cachedTextures(), before - 2);
    // Moving the picture forces it to be drawn again after the trim, instead of its old pixels
    // just staying in the kept frame.
    shown.child(0)->setLocalPosition({-280, 0, 0});
    drawBoth();
    EXPECT_EQ(difference(), "") << "what shows was kept";
}

// A screen that opens and asks for its art first lets go of what the last one showed beyond a
// small allowance, before its own pictures are made beside it; a small picture stays for a quick
// return, and what the frame shows stays whatever its size.
TEST_F(PartialRedrawTest, ANewScreenLetsGoOfTheLastOnesBigPictures) {
    Node& old = m_scene.root().addChild("OldScreen");
    picture(old, "Big", {1000, 1000}, {-400, 0, 0});
    picture(old, "Small", {100, 80}, {400, 0, 0});
    Node& now = m_scene.root().addChild("NewScreen");
    picture(now, "Shown", {1000, 1000}, {0, 100, 0});
    drawBoth();
    EXPECT_EQ(m_partial.cachedTextures(), 3);
    old.setActive(false);
    art(now, "Swirl", {300, 300}, {0, -300, 0});
    drawBoth();
    // Three before, less the big picture, plus the new art. At four bytes a pixel the big one
    // takes 4,000,000 bytes and the small one 32,000.
    EXPECT_EQ(m_partial.cachedTextures(), 3) << "the big picture went, the small one stayed";
    EXPECT_EQ(difference(), "");
    old.setActive(true);
    drawBoth();
    EXPECT_EQ(difference(), "") << "the old screen is drawn whole again when it comes back";
}

// A wide panel whose gradient runs down keeps only its ends and a tile of its alike middle
// columns, and draws the very pixels of the whole picture: plain, faded, and redrawn in part
// under something moving over it. The reference is the same art as a fill at its full amount,
// which is always kept whole.
TEST_F(PartialRedrawTest, ABandedPanelDrawsThePixelsOfTheWholePicture) {
    std::ofstream(m_assets + "/art/board.svg")
        << "<svg xmlns='http://www.w3.org/2000/svg' width='900' height='300'><defs>"
           "<linearGradient id='g' x1='0' y1='0' x2='0' y2='300' gradientUnits='userSpaceOnUse'>"
           "<stop offset='0' stop-color='#0b1218' stop-opacity='0.62'/>"
           "<stop offset='1' stop-color='#2b3d4c' stop-opacity='0.9'/></linearGradient></defs>"
           "<rect width='900' height='300' rx='28' fill='url(#g)'/>"
           "<rect x='1.5' y='1.5' width='897' height='297' rx='26.5' fill='none' "
           "stroke='#e9c46a' stroke-opacity='0.35' stroke-width='3'/>"
           "<rect x='24.5' y='72' width='851' height='2' fill='#e9c46a' fill-opacity='0.3'/>"
           "</svg>";
    Scene banded, whole;
    struct Look {
        Node* panel;
        Node* marker;
    };
    auto build = [&](Scene& scene, bool asFill) {
        box(scene.root(), "Felt", {1920, 1080}, {}, {0.1f, 0.4f, 0.2f, 1});
        Node& panel = scene.root().addChild("Panel");
        panel.setSize({900, 300});
        panel.setLocalPosition({-100.4f, 50, 0});
        panel.add<CanvasGroup>();
        Image& image = panel.add<Image>();
        image.setSprite("art/board");
        if (asFill) {
            image.setFillMethod(FillMethod::Horizontal);
            image.setFillAmount(1);
        }
        Node& marker = box(scene.root(), "Marker", {40, 40}, {-300, 0, 0}, {1, 1, 1, 0.5f});
        return Look{&panel, &marker};
    };
    const Look a = build(banded, false), b = build(whole, true);
    auto drawBoth = [&] {
        for (auto [renderer, scene] : {std::pair{&m_partial, &banded}, {&m_whole, &whole}}) {
            renderer->draw(*scene);
            renderer->finishArt(10);
            renderer->draw(*scene);
        }
    };
    drawBoth();
    EXPECT_LT(m_partial.cachedTextureBytes() * 4, m_whole.cachedTextureBytes())
        << "the banded panel holds a fraction of the whole";
    const std::pair<const char*, std::function<void(const Look&)>> steps[] = {
        {"drawn plain", [](const Look&) {}},
        {"something moves over it",
         [](const Look& l) {
             l.marker->setLocalPosition({200, 30, 0});
         }},
        {"faded", [](const Look& l) { l.panel->get<CanvasGroup>()->setAlpha(0.6f); }},
        {"moved while faded",
         [](const Look& l) {
             l.panel->setLocalPosition({-90, 40, 0});
         }},
    };
    for (const auto& [what, change] : steps) {
        change(a);
        change(b);
        drawBoth();
        EXPECT_EQ(difference(), "") << what;
    }
}

// The frame's own tinted blend gives what SDL's software renderer gives for the same copy, to
// the pixel, for every kind of tint, cut by a clip and by the frame's edges.
TEST(SoftwareBlend, MatchesSdlsTintedCopy) {
    SdlSession sdl{true};
    // Every call fills the surface with the same varied pixels, alpha included, so both copies
    // start from equal frames. The unsigned product wraps around, which is well defined. The flat
    // index works because rows of 32-bit pixels carry no padding here.
    auto frame = [] {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888);
        auto* p = static_cast<Uint32*>(s->pixels);
        for (int i = 0; i < 300 * 200; ++i) p[i] = static_cast<Uint32>(i) * 2246822519u;
        return s;
    };
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 97, 61, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* p = static_cast<Uint32*>(picture->pixels);
    for (int i = 0; i < 97 * 61; ++i) p[i] = static_cast<Uint32>(i) * 2654435761u;
    p[0] = 0xff102030;  // opaque
    p[1] = 0x00ffffff;  // clear
    // The tints cover fading alone, colour alone, a barely visible copy, full black, and alpha 0,
    // which has to leave the frame as it was.
    const BlendTint tints[] = {{255, 255, 255, 128},
                               {250, 240, 230, 255},
                               {10, 200, 90, 3},
                               {0, 0, 0, 255},
                               {255, 255, 255, 0}};
    const SDL_Rect clips[] = {{0, 0, 300, 200}, {40, 30, 50, 20}};
    // The 97 by 61 picture lands once fully inside the frame, once over its left and bottom edges
    // and once over its right and top edges. The small clip, x 40 to 90 and y 30 to 50, lies
    // wholly within the first placement and misses the other two, where nothing may be drawn.
    for (const BlendTint& tint : tints)
        for (const SDL_Rect& clip : clips)
            for (SDL_Point at : {SDL_Point{20, 15}, SDL_Point{-30, 170}, SDL_Point{250, -20}}) {
                SDL_Surface* bySdl = frame();
                SDL_Surface* byUs = frame();
                SDL_Renderer* r = SDL_CreateSoftwareRenderer(bySdl);
                SDL_Texture* t = SDL_CreateTextureFromSurface(r, picture);
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                SDL_SetTextureColorMod(t, tint.r, tint.g, tint.b);
                SDL_SetTextureAlphaMod(t, tint.a);
                SDL_RenderSetClipRect(r, &clip);
                SDL_Rect to{at.x, at.y, 97, 61};
                SDL_RenderCopy(r, t, nullptr, &to);
                // SDL may hold render commands back in a batch, so the surface's memory is only
                // sure to contain the copy after the flush.
                SDL_RenderFlush(r);
                blendTinted(byUs, clip, static_cast<const std::uint32_t*>(picture->pixels),
                            picture->pitch, 97, 61, at.x, at.y, tint);
                EXPECT_EQ(std::memcmp(bySdl->pixels, byUs->pixels, 300 * 200 * 4), 0)
                    << "tint " << int(tint.r) << "," << int(tint.g) << "," << int(tint.b) << ","
                    << int(tint.a) << " clip " << clip.x << "," << clip.y << " at " << at.x << ","
                    << at.y;
                // The order matters: the texture belongs to the renderer, and the renderer draws
                // into the surface, so the surface goes last.
                SDL_DestroyTexture(t);
                SDL_DestroyRenderer(r);
                SDL_FreeSurface(bySdl);
                SDL_FreeSurface(byUs);
            }
    SDL_FreeSurface(picture);
}

// The frame's own stretch gives the same pixels however the target is cut into clips, keeps
// the picture's edges at its own edge pixels, and makes nothing outside the range of the source
// pixels it mixes: a picture of one colour stays that colour, at any tint or with none.
TEST(SoftwareBlend, StretchedCopyIsTheSameInPartsAndStaysInsideItsColours) {
    SdlSession sdl{true};
    auto frame = [] {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_FillRect(s, nullptr, 0xff204060);
        return s;
    };
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_ARGB8888);
    auto* p = static_cast<Uint32*>(picture->pixels);
    // The multiplication binds before the bitwise or, which sets the top bit of alpha. Every
    // source pixel is thus at least half opaque.
    for (int i = 0; i < 37 * 23; ++i) p[i] = static_cast<Uint32>(i) * 2654435761u | 0x80000000u;
    const auto* source = static_cast<const std::uint32_t*>(picture->pixels);
    const SDL_Rect into{-11, 17, 151, 96};  // about four times as large, cut by the frame's edge
    for (const BlendTint tint : {BlendTint{}, BlendTint{200, 255, 90, 170}})
        for (const bool blend : {true, false}) {
            SDL_Surface* whole = frame();
            SDL_Surface* parts = frame();
            stretchTinted(whole, {0, 0, 300, 200}, source, picture->pitch, 37, 23, into, tint,
                          blend);
            // Thirty clips of 53 by 41 cover the frame, the last column and row running past its
            // edges to 318 and 205. They touch without overlapping, since with blending a pixel in
            // two clips would be mixed twice. Their sizes don't match the enlargement, so cuts
            // fall within the stretched source pixels.
            for (int y = 0; y < 200; y += 41)
                for (int x = 0; x < 300; x += 53)
                    stretchTinted(parts, {x, y, 53, 41}, source, picture->pitch, 37, 23, into, tint,
                                  blend);
            EXPECT_EQ(std::memcmp(whole->pixels, parts->pixels, 300 * 200 * 4), 0)
                << "blend " << blend << " tint " << int(tint.g);
            SDL_FreeSurface(whole);
            SDL_FreeSurface(parts);
        }
    SDL_Surface* target = frame();
    // 148 by 92 is exactly four times the source. Without tint or blending the corner pixels must
    // come through unchanged, and column 148 is the first one beside the picture.
    stretchTinted(target, {0, 0, 300, 200}, source, picture->pitch, 37, 23, {0, 0, 148, 92}, {},
                  false);
    const auto* t = static_cast<const Uint32*>(target->pixels);
    EXPECT_EQ(t[0], p[0]) << "the first pixel is the source's first";
    EXPECT_EQ(t[91 * 300 + 147], p[22 * 37 + 36]) << "the last pixel is the source's last";
    EXPECT_EQ(t[148], 0xff204060u) << "nothing beside the picture";

    SDL_FillRect(picture, nullptr, 0xc0a05030);
    for (const BlendTint tint : {BlendTint{}, BlendTint{128, 255, 255, 255}}) {
        SDL_FillRect(target, nullptr, 0xff000000);
        stretchTinted(target, {0, 0, 300, 200}, source, picture->pitch, 37, 23, {3, 5, 200, 150},
                      tint, false);
        // Red 0xa0 is 160, and 160 * 128 / 255 is about 80, or 0x50. The other channels are tinted
        // with 255 and stay, and alpha 0xc0 is written as it is because blending is off.
        const Uint32 expected = tint.r == 255 ? 0xc0a05030u : 0xc0505030u;
        int off = 0;
        // The loops cover exactly the target rectangle, 200 by 150 from (3, 5), with its border
        // pixels, where mixing in something from outside the picture would show first.
        for (int y = 5; y < 155; ++y)
            for (int x = 3; x < 203; ++x) off += t[y * 300 + x] != expected;
        EXPECT_EQ(off, 0) << "tint red " << int(tint.r);
    }
    SDL_FreeSurface(target);
    SDL_FreeSurface(picture);
}

TEST(CanvasViewport, LetterboxesAndMapsBothWays) {
    // The smaller of the two ratios sets the scale: 1080 / 1080 wins over 2560 / 1920, and the 640
    // columns left over are split into 320 on each side.
    CanvasViewport wide = CanvasViewport::fit(2560, 1080);  // bars left and right
    EXPECT_FLOAT_EQ(wide.scale, 1);
    EXPECT_FLOAT_EQ(wide.offset.x, 320);
    EXPECT_FLOAT_EQ(wide.offset.y, 0);
    // Here the width decides: 960 / 1920 is 0.5, the canvas becomes 540 high, and half of the
    // remaining 540 rows is 270.
    CanvasViewport tall = CanvasViewport::fit(960, 1080);  // bars above and below
    EXPECT_FLOAT_EQ(tall.scale, 0.5f);
    EXPECT_FLOAT_EQ(tall.offset.y, 270);
    Vec2 corner = tall.toPixels({-960, 540});
    EXPECT_FLOAT_EQ(corner.x, 0);
    EXPECT_FLOAT_EQ(corner.y, 270);
    // Canvas point (123, -45) goes to pixel (541.5, 562.5) and has to come back, which checks that
    // both directions use the same scale, offset and flip of y.
    Vec2 back = tall.toCanvas(tall.toPixels({123, -45}));
    EXPECT_NEAR(back.x, 123, 1e-3);
    EXPECT_NEAR(back.y, -45, 1e-3);
}

}  // namespace
}  // namespace okey
