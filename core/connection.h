#pragma once

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "core/dispatch/commands.h"
#include "core/log_sink.h"
#include "platform/net/web_socket.h"

namespace okey {

// What the connection needs from the controller beside it: the disconnection panel and side
// notice that tell the player the link is gone.
class ConnectionHost {
  public:
    virtual ~ConnectionHost() = default;
    virtual bool disconPanelShows() const = 0;
    // At once, no fade: the link is back, nothing to animate away.
    virtual void hideDisconPanel() = 0;
    virtual void ShowDisconPanel() = 0;
    virtual void ToastBox2(std::string_view text) = 0;
};

// The client's one link to the game server. Every frame goes through `Commands`;
// a frame that fails anywhere on that road is reported to the server as {"hata":...} and dropped,
// and the next frame is handled as if nothing happened. A callback of the UI thread that throws
// (a pointer handler, a tween, a delayed call, the fixed tick) is reported the same way through
// reportFailure. Nothing reconnects by itself: the player asks for it through the disconnection
// panel (ReConnect).
class Connection {
  public:
    // `commands` is the controller's, which outlives the connection.
    Connection(std::unique_ptr<WebSocket> websocket, ConnectionHost& host, const Commands& commands,
               LogSink log = {});
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // At the first frame: the handlers go in (open, error, close, message) and the connect starts
    // in the background; the outcome arrives through the handlers.
    void start();
    // Once per frame: runs the handlers of everything the socket queued, in arrival order.
    void drain();
    // Straight to the socket: there is no send queue, and what is sent while down is lost.
    void send(std::string text);
    void ReConnect();
    // At application quit: the closing handshake starts in the background.
    void quit();
    // Logs what a callback threw and reports it to the server. A failure that repeats the last
    // one (a callback that throws in every frame) goes to the log only: reports at the frame
    // rate would make the server cut the link as a flood.
    void reportFailure(std::exception_ptr failure);

    bool isOnline() const { return m_isOnline; }
    WebSocket& websocket() { return *m_websocket; }

  private:
    void onOpen();
    void onError(const std::string& text);
    void onClose(int code);
    void onMessage(const std::string& bytes);
    void sendFailureReport(const std::string& failure);
    void log(std::string_view line) const;

    std::unique_ptr<WebSocket> m_websocket;
    ConnectionHost& m_host;
    const Commands& m_commands;
    LogSink m_log;
    WebSocketEvents m_events;
    bool m_started = false;
    bool m_isOnline = false;
    std::string m_lastCallbackFailure;
};

// RFC 6455 name of a close code ("NormalClosure", "AbnormalClosure"...), for the log.
std::string_view closeCodeName(int code);

}  // namespace okey
