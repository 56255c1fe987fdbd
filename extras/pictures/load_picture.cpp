#include "core/controller/functions_script.h"
#include "extras/pictures/image_script.h"

namespace okey {

// Made at the first picture, from the build settings of that moment. Without an HTTP client or
// an image decoder (a build without pictures) there is none, and every view keeps its default.
std::shared_ptr<const PictureSource> FunctionsScript::pictureSource() {
    if (!m_pictures && m_services.http && m_services.images) {
        const std::optional<std::string> token = m_services.credentials.get(kGraphAppTokenKey);
        m_pictures = std::make_shared<const PictureSource>(PictureSource{
            .http = *m_services.http,
            .decoder = *m_services.images,
            .graphBaseUrl = m_services.settings.get(kGraphBaseUrlKey, kGraphBaseUrlDefault),
            .appAccessToken = token.value_or(""),
        });
    }
    return m_pictures;
}

void FunctionsScript::getImage(const NodeHandle& view) {
    if (!view) return;
    imageScriptOf(*view.get(), pictureSource()).getImage();
}

}  // namespace okey
