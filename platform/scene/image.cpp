/*
 * Holds what an image draws and how it is filled, and calls markChanged() only when a setter
 * really alters a value, so repeating a value asks for no new frame. Fill amounts are corrected
 * into range, while a resolution out of range throws.
 */
#include "platform/scene/image.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace okey {

void Image::setSprite(std::string key) {
    if (m_sprite == key) return;
    m_sprite = std::move(key);
    markChanged();
}

// Compares pointers, not pixels; null brings the sprite back.
void Image::setPicture(std::shared_ptr<const PixelImage> picture) {
    if (m_picture == picture) return;
    m_picture = std::move(picture);
    markChanged();
}

void Image::showPictureOf(const Image& other) {
    setSprite(other.m_sprite);
    setPicture(other.m_picture);
}

void Image::setFillMethod(FillMethod m) {
    if (m_fillMethod == m) return;
    m_fillMethod = m;
    markChanged();
}

void Image::setFillAmount(float amount) {
    // NaN never equals itself, so if kept it would mark a change on every call; 1.5 becomes 1.
    const float fill = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
    if (fill == m_fillAmount) return;
    m_fillAmount = fill;
    markChanged();
}

void Image::setFillOrigin(int origin) {
    if (m_fillOrigin == origin) return;
    m_fillOrigin = origin;
    markChanged();
}

void Image::setFillClockwise(bool cw) {
    if (m_fillClockwise == cw) return;
    m_fillClockwise = cw;
    markChanged();
}

void Image::setPreserveAspect(bool p) {
    if (m_preserveAspect == p) return;
    m_preserveAspect = p;
    markChanged();
}

void Image::setResolution(float share) {
    // The negated test refuses NaN too.
    if (!(share > 0 && share <= 1))
        throw std::invalid_argument("an image's resolution is above 0 and at most 1");
    if (m_resolution == share) return;
    m_resolution = share;
    markChanged();
}

}  // namespace okey
