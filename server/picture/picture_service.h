#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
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
//   GET /avatar/<uid>.png?size=N&access_token=T
// Both need the service's access token, so nobody else can make the server draw pictures. Each
// picture is encoded once per size and kept (the newest few thousand), so asking again costs
// a copy. Called from any thread.
class PictureService {
  public:
    explicit PictureService(std::string accessToken) : m_token(std::move(accessToken)) {}

    // `origin` is the scheme and authority the avatar address starts with.
    HttpReply serve(std::string_view target, std::string_view origin);
    // Pictures encoded so far.
    size_t encoded() const;

  private:
    static constexpr size_t kKept = 4096;

    std::shared_ptr<const std::string> avatar(uint64_t uid, int size);

    const std::string m_token;
    mutable std::mutex m_mutex;
    std::map<std::pair<uint64_t, int>, std::shared_ptr<const std::string>> m_kept;
    std::deque<std::pair<uint64_t, int>> m_keptOrder;  // the oldest first
    size_t m_encoded = 0;
};

}  // namespace okey::server
