#pragma once

#include <memory>
#include <string>

#include "platform/scene/graphic.h"
#include "platform/scene/pixel_image.h"

namespace okey {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// A sprite stretched over the node's rectangle, tinted by colour. The sprite key names an art
// file without its extension: "art/tile" is assets/art/tile.svg or assets/art/tile.png. A run-time
// picture, when set, is drawn instead of the sprite.
class Image : public Graphic {
  public:
    std::unique_ptr<Component> clone() const override { return std::make_unique<Image>(*this); }

    const std::string& sprite() const { return m_sprite; }
    void setSprite(std::string key);
    const std::shared_ptr<const PixelImage>& picture() const { return m_picture; }
    void setPicture(std::shared_ptr<const PixelImage> picture);
    // Shows what `other` shows, its sprite and its run-time picture: a player's downloaded photo
    // goes from one view of him to another without being fetched again.
    void showPictureOf(const Image& other);

    // Only part of the sprite shows when filled: a bar from its origin side, or a pie.
    FillMethod fillMethod() const { return m_fillMethod; }
    void setFillMethod(FillMethod m);
    float fillAmount() const { return m_fillAmount; }
    void setFillAmount(float amount);  // clamped to 0..1
    // Horizontal: 0 = from the left, 1 = from the right. Vertical: 0 = bottom, 1 = top.
    // Radial360: 0 = bottom, 1 = right, 2 = top, 3 = left.
    int fillOrigin() const { return m_fillOrigin; }
    void setFillOrigin(int origin);
    bool fillClockwise() const { return m_fillClockwise; }
    void setFillClockwise(bool cw);
    bool preserveAspect() const { return m_preserveAspect; }
    void setPreserveAspect(bool p);
    // The share of its drawn size vector art is made at, over 0 up to 1: a soft picture (a
    // gradient, a glow) made at half and stretched looks the same and holds a quarter of the
    // memory. std::invalid_argument outside that.
    float resolution() const { return m_resolution; }
    void setResolution(float share);

  private:
    std::string m_sprite;
    std::shared_ptr<const PixelImage> m_picture;
    FillMethod m_fillMethod = FillMethod::None;
    float m_fillAmount = 1;
    int m_fillOrigin = 0;
    bool m_fillClockwise = true;
    bool m_preserveAspect = false;
    float m_resolution = 1;
};

}  // namespace okey
