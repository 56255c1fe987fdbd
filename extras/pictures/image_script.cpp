#include "extras/pictures/image_script.h"

#include <charconv>
#include <exception>
#include <initializer_list>
#include <optional>
#include <utility>

#include "core/status_script.h"
#include "platform/json/json.h"

namespace okey {

namespace {

// Device accounts are numbered from 1; social accounts carry the network's much larger ids.
constexpr long long kFirstSocialUserId = 3'000'000;
// Anything this narrow is the network's placeholder, not a photo.
constexpr int kNarrowestPicture = 24;

std::optional<long long> userIdOf(const std::string& uniq) {
    long long id = 0;
    const auto [end, ec] = std::from_chars(uniq.data(), uniq.data() + uniq.size(), id);
    if (ec != std::errc() || end != uniq.data() + uniq.size() || uniq.empty()) return std::nullopt;
    return id;
}

Image* imageAt(Node* n, std::initializer_list<int> path) {
    for (int i : path) {
        if (!n || i >= n->childCount()) return nullptr;
        n = n->child(i);
    }
    return n ? n->get<Image>() : nullptr;
}

}  // namespace

ImageScript::ImageScript(std::weak_ptr<const PictureSource> source) : m_source(std::move(source)) {}

// A copied view asks for its own picture: the request under way stays with the original.
ImageScript::ImageScript(const ImageScript& other)
    : Component(other),
      defaultSprite(other.defaultSprite),
      byt(other.byt),
      m_source(other.m_source) {}

std::unique_ptr<Component> ImageScript::clone() const {
    return std::make_unique<ImageScript>(*this);
}

void ImageScript::attached() {
    if (!defaultSprite.empty()) return;
    if (const Image* element = pictureElement()) defaultSprite = element->sprite();
}

Image* ImageScript::pictureElement() const {
    Node* view = node();
    if (!view) return nullptr;
    if (view->name().find("Player") != std::string::npos) return imageAt(view, {1, 0, 0});
    return imageAt(view, {0});
}

void ImageScript::showDefault() {
    Image* element = pictureElement();
    if (!element) return;
    element->setPicture(nullptr);
    if (!defaultSprite.empty()) element->setSprite(defaultSprite);
}

void ImageScript::getImage() {
    Node* view = node();
    const StatusScript* record = view ? view->get<StatusScript>() : nullptr;
    if (!record || playerid == record->playerid) return;
    const std::optional<long long> userId = userIdOf(record->uniq);
    if (userId && *userId == kFirstSocialUserId) return;
    // Whatever was on its way belonged to the view's previous player.
    m_request.cancel();
    showDefault();
    if (!userId || *userId < kFirstSocialUserId) {
        // Forgotten, so the previous social player is asked for again if the view returns to
        // them; otherwise their picture would never come back.
        playerid.clear();
        return;
    }
    const std::shared_ptr<const PictureSource> source = m_source.lock();
    if (!source || source->appAccessToken.empty() || !isSecureBaseUrl(source->graphBaseUrl)) return;
    m_request = source->http.get(graphPictureUrl(*source, *userId, byt),
                                 [this](HttpResponse answer) { ProfilePhotoCallback(answer); });
    playerid = record->playerid;
}

void ImageScript::ProfilePhotoCallback(const HttpResponse& answer) {
    m_request = {};
    if (!answer.ok()) return;
    std::string url;
    try {
        const json::Document doc = json::Document::parse(answer.body);
        const json::Value root = doc.root();
        if (root.present("error")) return;
        url = root["data"]["url"].text();
    } catch (const json::JsonError&) {
        return;
    }
    if (url.empty()) return;
    // A view hidden or taken out meanwhile does not download.
    const Node* view = node();
    if (!view || view->isDestroyed() || !view->scene() || !view->activeInHierarchy()) return;
    fetchProfilePic(url);
}

void ImageScript::fetchProfilePic(const std::string& url) {
    const std::shared_ptr<const PictureSource> source = m_source.lock();
    if (!source) return;
    m_request = source->http.get(url, [this](HttpResponse answer) { showPicture(answer); });
}

void ImageScript::showPicture(const HttpResponse& answer) {
    m_request = {};
    const std::shared_ptr<const PictureSource> source = m_source.lock();
    Image* element = pictureElement();
    if (!source || !element || !answer.ok()) return;
    std::shared_ptr<const PixelImage> picture;
    try {
        picture = source->decoder.decodeImage(answer.body);
    } catch (const std::exception&) {
        return;  // bytes no decoder understands are no picture
    }
    if (!picture || picture->width <= kNarrowestPicture) return;
    element->setPicture(std::move(picture));
}

ImageScript& imageScriptOf(Node& view, std::weak_ptr<const PictureSource> source) {
    if (ImageScript* loader = view.get<ImageScript>()) return *loader;
    return view.add<ImageScript>(std::move(source));
}

}  // namespace okey
