#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/web_socket.h"
#include "test_certs.h"

namespace okey::test {

// One authority for the whole suite, trusted through a CA file as the local server's own CA is.
class TlsWebSocketTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        s_authority = std::make_unique<TestAuthority>("Okey test CA");
        s_caFile = std::make_unique<TempFile>(s_authority->certificatePem());
        s_localhost = std::make_unique<TestCertificate>(
            s_authority->issueServerCertificate({"DNS:localhost", "IP:127.0.0.1"}));
    }
    static void TearDownTestSuite() {
        s_caFile.reset();
        s_authority.reset();
        s_localhost.reset();
    }

    static WebSocketEndpoint endpointFor(std::uint16_t port, std::string host = "localhost") {
        WebSocketEndpoint endpoint;
        endpoint.host = std::move(host);
        endpoint.port = port;
        endpoint.extraCaFile = s_caFile->path();
        endpoint.connectTimeout = std::chrono::milliseconds(5000);
        return endpoint;
    }

    static inline std::unique_ptr<TestAuthority> s_authority;
    static inline std::unique_ptr<TempFile> s_caFile;
    static inline std::unique_ptr<TestCertificate> s_localhost;
};

}  // namespace okey::test
