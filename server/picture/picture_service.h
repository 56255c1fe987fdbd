#pragma once

#include <string>
#include <string_view>

namespace okey::server {

struct HttpReply {
    int status = 404;
    std::string contentType = "application/json";
    std::string body;
};

// A local stand-in for the social network's picture service:
//   GET /<uid>/picture?width=W&height=H&redirect=false&access_token=T
// answers {"data":{"url":...}} with the address of a generated avatar, served as
//   GET /avatar/<uid>.png?size=N
// `origin` is the scheme and authority the avatar address starts with.
HttpReply servePicture(std::string_view target, std::string_view origin,
                       const std::string& accessToken);

}  // namespace okey::server
