/*
 * Draws a label by turning its text into a texture once and reusing that texture while the text,
 * style and scale stay the same. A cache miss lays the runs out with the same fonts that then
 * rasterise them, and the result is stored under a key built from what shapes the picture.
 * Placement is worked out afresh on each call, so moving a label costs no new raster.
 */
#include <SDL.h>

#include <cstdio>
#include <string>

#include "app/render/label_raster.h"
#include "app/render/render_pieces.h"
#include "app/render/scene_renderer.h"
#include "app/text/library_metrics.h"
#include "platform/scene/label.h"
#include "platform/scene/node.h"

namespace okey {

using namespace render;

namespace {

std::string colorKey(Color c) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", channel(c.r), channel(c.g), channel(c.b),
                  channel(c.a));
    return buf;
}

LineAlign lineAlign(TextAlign a) {
    int h = horizontalSide(a);
    return h < 0 ? LineAlign::Left : h > 0 ? LineAlign::Right : LineAlign::Center;
}

}  // namespace

void SceneRenderer::listLabel(const Label& label, const Node& node, const Affine2& world,
                              float alpha) {
    if (label.text().empty() || alpha * label.color().a <= 0) return;
    Rect r = node.rect();
    float k = quantizedScale(pixelsPerUnit(world));
    if (k <= 0) return;
    float wrapWidth = label.wrap() ? r.width() : 0;
    LineAlign align = lineAlign(label.alignment());

    char num[64];
    // The wrap width and alignment belong in the key because both are baked into the picture. The
    // alpha passed in is left out and applied when drawing, so a fading label keeps one texture.
    std::snprintf(num, sizeof num, "|%g|%g|%g|%d%d%d|", label.fontSize(), wrapWidth, k,
                  label.bold(), label.richText(), static_cast<int>(align));
    // The text goes last: it may contain the separator itself, and there it cannot be mistaken for
    // another field.
    std::string key = "text:" + colorKey(label.color()) + num + label.text();
    CachedTexture cached;
    if (auto found = m_textures.find(key)) {
        cached = *found;
    } else {
        LibraryMetrics metrics(m_fonts);
        TextBlock block = layoutText(label.runs(), wrapWidth, metrics);
        cached = makeTexture(rasterizeTextBlock(block, align, k, m_fonts));
        // Kept with the texture so that a later hit can be placed without laying out the text
        // again.
        cached.unitSize = {block.width, block.height};
        m_textures.put(key, cached);
    }
    if (!cached.texture) return;
    float bw = cached.unitSize.x, bh = cached.unitSize.y;
    int h = horizontalSide(label.alignment()), v = verticalSide(label.alignment());
    // Sides of -1, 0 and 1 take none, half or all of the spare width: a block 80 wide in a rect of
    // 200 starts 0, 60 or 120 from the left. Vertically y grows upwards, so 1 is the top.
    float left = r.min.x + (r.width() - bw) * (h + 1) / 2;
    float top = r.max.y - (r.height() - bh) * (1 - v) / 2;
    // The texture is whole pixels; drawn at exactly its size the glyphs are copied, not resampled.
    float drawnScale = pixelsPerUnit(world);
    float tw = cached.width / drawnScale, th = cached.height / drawnScale;
    Quad q{{left, top - th}, {left + tw, top}};
    if (cached.uniform) {
        // A block of one colour throughout (blank) keeps only that colour.
        Color u = cached.uniformColor;
        if (u.a > 0) listSolid(q, world, {u.r, u.g, u.b, u.a * alpha});
        return;
    }
    listTexture(cached, q, world, {1, 1, 1, alpha});
}

}  // namespace okey
