#pragma once

#include <string>

#include "platform/http/http_client.h"
#include "platform/services/image_decoder.h"

namespace okey {

// Where profile pictures come from: the social network's Graph service, asked over HTTPS, and
// the decoder that turns the downloaded bytes into a picture.
struct PictureSource {
    HttpClient& http;
    const ImageDecoder& decoder;
    // "https://graph.facebook.com", or the local reference server that stands in for it.
    std::string graphBaseUrl;
    // The app's Graph access token. A secret: it goes to the Graph host and nowhere else.
    std::string appAccessToken;
};

// Build settings of the pictures: the Graph base address in the settings, the token in the
// credential store.
inline constexpr const char* kGraphBaseUrlKey = "graph_base_url";
inline constexpr const char* kGraphBaseUrlDefault = "https://localhost:2096";
inline constexpr const char* kGraphAppTokenKey = "graph_app_token";

// The Graph address of a user's picture: a JSON answer whose data.url names the image.
std::string graphPictureUrl(const PictureSource& source, long long userId, int size);

// Only an HTTPS base address may carry the token.
bool isSecureBaseUrl(const std::string& url);

}  // namespace okey
