#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "extras/pictures/picture_source.h"
#include "platform/http/http_client.h"
#include "platform/scene/image.h"
#include "platform/scene/node.h"

namespace okey {

// The picture loader on every view that shows a player, beside its StatusScript. Players of a
// social account (user id above 3,000,000) get their picture from the Graph service; device
// accounts keep the default picture. Whatever fails keeps the default and tells nobody.
class ImageScript : public Component {
  public:
    explicit ImageScript(std::weak_ptr<const PictureSource> source);
    ImageScript(const ImageScript& other);
    std::unique_ptr<Component> clone() const override;
    void attached() override;

    // Reads the view's StatusScript and shows that player's picture.
    void getImage();

    // The view's own picture from its template; shown again whenever no other picture may.
    std::string defaultSprite;
    // The player whose picture was asked for last, so the same player is not asked for twice.
    std::string playerid;
    std::uint8_t byt = 74;  // picture size asked for, in pixels

  private:
    void ProfilePhotoCallback(const HttpResponse& answer);
    void fetchProfilePic(const std::string& url);
    void showPicture(const HttpResponse& answer);
    void showDefault();
    // The image the picture goes on: a seat view keeps it deeper than a list entry.
    Image* pictureElement() const;

    std::weak_ptr<const PictureSource> m_source;
    // The Graph call or the download under way; dropping it means its answer is never seen.
    HttpRequest m_request;
};

// The view's loader, added when the view has none yet.
ImageScript& imageScriptOf(Node& view, std::weak_ptr<const PictureSource> source);

}  // namespace okey
