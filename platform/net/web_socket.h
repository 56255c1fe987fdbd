#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace okey {

// Where the game server listens: "wss://host:port", target "/", no extra headers, no sub-protocol.
struct WebSocketEndpoint {
    std::string host;
    std::uint16_t port = 2096;
    // A PEM file of one more certificate authority to trust besides the system's (the local
    // server's own CA). Empty: the system's authorities only.
    std::string extraCaFile;
    // Bounds the whole opening (name lookup, TCP, TLS and WebSocket handshakes) and the closing
    // handshake.
    std::chrono::milliseconds connectTimeout{10000};
    // With no frame from the server for this long the link counts as dead; a ping goes out at
    // half of it, so a quiet but live server is never cut. Zero: wait forever.
    std::chrono::milliseconds idleTimeout{30000};
    // A larger message fails the link with close code 1009 instead of filling memory.
    std::size_t maxMessageBytes = 16 * 1024 * 1024;

    std::string url() const;
};

// What a drain delivers, on the caller's thread. A handler left empty drops its events.
// message() gets the bytes of text and binary messages alike; a text frame that is not UTF-8
// breaks the protocol and fails the link, as WebSocket requires.
struct WebSocketEvents {
    std::function<void()> open;
    std::function<void(std::string text)> error;
    std::function<void(int code)> close;
    std::function<void(std::string bytes)> message;
};

// The one link to the game server. Everything but poll() returns at once; the outcome of
// connect() and close() arrives later as events.
//
// Event order for one connection: open, then any messages, then close(code); or, when the link
// never opens, a single error whose text contains "Unable to connect". A failure on an open link
// gives an error followed by a close (1006 when the link dropped).
class WebSocket {
  public:
    virtual ~WebSocket() = default;

    // Starts a new connection unless the current one has not yet delivered its last event
    // (it is opening, open or closing).
    virtual void connect() = 0;
    // Starts the normal closure (1000). While the link is still opening, the attempt is dropped
    // and no event follows.
    virtual void close() = 0;
    // What is sent while the link is not open is lost.
    virtual void sendText(std::string text) = 0;
    // Delivers the events queued when it was called, in arrival order; returns how many. When a
    // handler throws, the events behind it stay queued for the next call.
    virtual std::size_t poll(const WebSocketEvents& events) = 0;
    // Called from the network thread each time an event is queued, so a sleeping UI loop wakes.
    virtual void setWakeCallback(std::function<void()> wake) = 0;
};

}  // namespace okey
