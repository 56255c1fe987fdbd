#pragma once

#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <memory>
#include <string>

#include "server/lobby/client_session.h"
#include "server/lobby/hub.h"
#include "server/net/rate_limit.h"
#include "server/net/write_queue.h"
#include "server/tls/tls_stream.h"

namespace okey::server {

class Hub;

// One game connection: the WebSocket over TLS, its write queue and its limits. Every handler
// runs on the connection's strand.
class WsSession : public Transport, public std::enable_shared_from_this<WsSession> {
  public:
    using Stream = TlsStream;

    // `slot` counts the connection against its address's limit for as long as it lives.
    WsSession(Stream&& stream, Hub& hub, std::unique_ptr<Hub::ConnectionSlot> slot);
    void run(boost::beast::http::request<boost::beast::http::string_body> upgrade);

    void deliver(std::string frame) override;
    void disconnect() override;

  private:
    void read();
    void onRead(boost::beast::error_code ec, size_t bytes);
    void write();
    void onWrite(boost::beast::error_code ec);
    void finish(const char* step, boost::beast::error_code ec);

    boost::beast::websocket::stream<Stream> m_ws;
    Hub& m_hub;
    std::unique_ptr<Hub::ConnectionSlot> m_slot;
    boost::beast::flat_buffer m_buffer;
    WriteQueue m_queue;
    std::shared_ptr<ClientSession> m_client;
    // Far above what a person sends (a move is two frames), far below a flood.
    RateLimit m_rate{40.0, 80.0};
    bool m_finished = false;
    bool m_closing = false;
};

}  // namespace okey::server
