#include "platform/scene/image.h"

#include <algorithm>
#include <cmath>

namespace okey {

void Image::setSprite(std::string key) {
    if (m_sprite == key) return;
    m_sprite = std::move(key);
    markSceneChanged();
}

void Image::setPicture(std::shared_ptr<const PixelImage> picture) {
    m_picture = std::move(picture);
    markSceneChanged();
}

void Image::setFillMethod(FillMethod m) {
    m_fillMethod = m;
    markSceneChanged();
}

void Image::setFillAmount(float amount) {
    const float fill = std::isnan(amount) ? 0.f : std::clamp(amount, 0.f, 1.f);
    if (fill == m_fillAmount) return;
    m_fillAmount = fill;
    markSceneChanged();
}

void Image::setFillOrigin(int origin) {
    m_fillOrigin = origin;
    markSceneChanged();
}

void Image::setFillClockwise(bool cw) {
    m_fillClockwise = cw;
    markSceneChanged();
}

void Image::setPreserveAspect(bool p) {
    m_preserveAspect = p;
    markSceneChanged();
}

}  // namespace okey
