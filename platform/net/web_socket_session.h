#pragma once

// Private to platform/net: included by its .cpp files only, never by the game logic.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/web_socket.h"
#include "platform/net/web_socket_event_queue.h"

namespace okey {

// One connection to the server, from name lookup to the last close frame. It keeps itself alive
// through its chain of handlers and runs on the I/O thread only. Once finished it queues no more
// events; a reconnect makes a new session.
class WebSocketSession : public std::enable_shared_from_this<WebSocketSession> {
  public:
    WebSocketSession(boost::asio::io_context& io, const WebSocketEndpoint& endpoint,
                     WebSocketEventQueue& events, std::function<void()> onFinished = {});

    void start();
    void send(std::string text);
    // The normal closure, given `limit` for the server's answer; while still opening, the
    // attempt is dropped without an event.
    void close(std::chrono::milliseconds limit);
    // Ends at once, with no event: for tearing down.
    void abort() { finish(); }
    bool finished() const { return m_state == State::finished; }
    // The UI has had the last event of this link, though it may still be tidying up.
    bool over() const { return finished() || m_quiet; }

  private:
    enum class State { opening, open, closing, finished };
    using Stream =
        boost::beast::websocket::stream<boost::beast::ssl_stream<boost::beast::tcp_stream>>;

    void onResolve(boost::beast::error_code ec, boost::asio::ip::tcp::resolver::results_type hosts);
    void onConnect(boost::beast::error_code ec);
    void onTlsHandshake(boost::beast::error_code ec);
    void onHandshake(boost::beast::error_code ec);
    void readNext();
    void onRead(boost::beast::error_code ec);
    void onServerClose();
    void failTooBig();
    void writeNext();
    void onWrite(boost::beast::error_code ec);
    void onClose(boost::beast::error_code ec);

    void armDeadline(std::chrono::milliseconds limit);
    void onDeadline(boost::beast::error_code ec);
    bool verifyCertificate(bool preverified, boost::asio::ssl::verify_context& context);

    // Every failure goes through here, named by the step that failed.
    void fail(std::string_view step, boost::beast::error_code ec);
    void finish();

    WebSocketEndpoint m_endpoint;
    WebSocketEventQueue& m_events;
    std::function<void()> m_onFinished;
    State m_state = State::opening;
    bool m_quiet = false;
    std::string m_step;
    std::chrono::milliseconds m_deadlineLimit{};
    std::string m_setupProblem;
    std::string m_certificateProblem;
    boost::asio::ssl::context m_tls;
    boost::asio::ip::tcp::resolver m_resolver;
    boost::asio::steady_timer m_deadline;
    Stream m_ws;
    std::string m_incoming;
    std::optional<
        boost::asio::dynamic_string_buffer<char, std::char_traits<char>, std::allocator<char>>>
        m_incomingBuffer;
    std::deque<std::string> m_outgoing;
};

}  // namespace okey
