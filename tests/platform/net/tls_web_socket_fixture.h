#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/web_socket.h"
#include "test_certs.h"

namespace okey::test {

// The client's socket against a test server whose certificate the suite's authority issued.
class TlsWebSocketTest : public WithTestAuthority<::testing::Test> {
  protected:
    static WebSocketEndpoint endpointFor(std::uint16_t port, std::string host = "localhost") {
        WebSocketEndpoint endpoint;
        endpoint.host = std::move(host);
        endpoint.port = port;
        endpoint.extraCaFile = s_caFile->path();
        endpoint.connectTimeout = std::chrono::milliseconds(5000);
        return endpoint;
    }
};

}  // namespace okey::test
