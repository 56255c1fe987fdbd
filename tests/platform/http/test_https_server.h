#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../net/test_certs.h"

namespace okey::test {

struct TestRoute {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    std::string location;  // sent as Location when set
    std::chrono::milliseconds delay{0};
};

// An HTTPS server on 127.0.0.1 and an ephemeral port, answering fixed routes by target (path and
// query); anything else is a 404.
class TestHttpsServer {
  public:
    TestHttpsServer(const TestCertificate& certificate, std::map<std::string, TestRoute> routes);
    ~TestHttpsServer();

    std::uint16_t port() const;
    std::string url(const std::string& target, const std::string& host = "localhost") const;
    // The targets asked for so far.
    std::vector<std::string> requestedTargets() const;

  private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace okey::test
