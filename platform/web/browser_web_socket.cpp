/*
 * Drives a browser WebSocket through a small state machine and turns its callbacks into queued
 * events. The callbacks find their object through the user data pointer, update m_state and push
 * to m_queue; the owner sees the results when it calls poll(). The usual path is idle, opening,
 * open, closing and back to idle, and the methods check the state first, so late or repeated calls
 * do nothing.
 */
#include "platform/web/browser_web_socket.h"

#include <emscripten/websocket.h>

#include <utility>

namespace okey {

namespace {

// The pointer is the `this` that connect() registered, so it holds as long as release() runs
// before the object dies.
BrowserWebSocket& self(void* userData) {
    return *static_cast<BrowserWebSocket*>(userData);
}

EM_BOOL onOpen(int, const EmscriptenWebSocketOpenEvent*, void* userData) {
    self(userData).opened();
    return EM_TRUE;
}

EM_BOOL onError(int, const EmscriptenWebSocketErrorEvent*, void* userData) {
    self(userData).failed();
    return EM_TRUE;
}

EM_BOOL onClose(int, const EmscriptenWebSocketCloseEvent* e, void* userData) {
    self(userData).closed(e->code);
    return EM_TRUE;
}

EM_BOOL onMessage(int, const EmscriptenWebSocketMessageEvent* e, void* userData) {
    // A text message's bytes end with a zero the browser adds; it is not part of the message.
    std::size_t size = e->numBytes;
    // The text "hi" arrives as 3 bytes and is kept as 2; a binary message keeps its last byte even
    // when that is zero.
    if (e->isText && size > 0 && e->data[size - 1] == 0) --size;
    self(userData).received(std::string(reinterpret_cast<const char*>(e->data), size));
    return EM_TRUE;
}

}  // namespace

BrowserWebSocket::BrowserWebSocket(WebSocketEndpoint endpoint) : m_endpoint(std::move(endpoint)) {}

BrowserWebSocket::~BrowserWebSocket() {
    if (m_socket != 0 && (m_state == State::open || m_state == State::opening))
        emscripten_websocket_close(m_socket, 1000, "");
    release();
}

void BrowserWebSocket::release() {
    if (m_socket == 0) return;
    // Its callbacks go with it: nothing reaches this object after it.
    emscripten_websocket_delete(m_socket);
    // Zero marks the handle as gone, so a second release() does nothing.
    m_socket = 0;
}

void BrowserWebSocket::connect() {
    if (m_state != State::idle) return;
    // closed() returns to idle but leaves the handle in place; the old socket is deleted here
    // before m_socket is overwritten.
    release();
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    const std::string url = m_endpoint.url() + "/";
    attributes.url = url.c_str();
    attributes.protocols = nullptr;
    attributes.createOnMainThread = EM_TRUE;
    m_errorGiven = false;
    const int socket = emscripten_websocket_new(&attributes);
    // On refusal the state is still idle and m_socket still 0, so connect() can be tried again.
    if (socket <= 0) {
        m_queue.pushError("Unable to connect to " + m_endpoint.url() + ": the browser refused");
        return;
    }
    m_socket = socket;
    m_state = State::opening;
    emscripten_websocket_set_onopen_callback(m_socket, this, onOpen);
    emscripten_websocket_set_onerror_callback(m_socket, this, onError);
    emscripten_websocket_set_onclose_callback(m_socket, this, onClose);
    emscripten_websocket_set_onmessage_callback(m_socket, this, onMessage);
}

void BrowserWebSocket::close() {
    if (m_state == State::opening) {
        // The attempt is dropped without a word, as the desktop link does.
        emscripten_websocket_close(m_socket, 1000, "");
        // Deleting the socket also drops its close callback, so closed() will not run and the
        // state is set back by hand.
        release();
        m_state = State::idle;
        return;
    }
    if (m_state != State::open) return;
    m_state = State::closing;
    // The state stays closing until the browser reports the end through closed(), which queues the
    // close event; messages that arrive meanwhile are still delivered.
    emscripten_websocket_close(m_socket, 1000, "");
}

void BrowserWebSocket::sendText(std::string text) {
    if (m_state != State::open) return;
    emscripten_websocket_send_utf8_text(m_socket, text.c_str());
}

std::size_t BrowserWebSocket::poll(const WebSocketEvents& events) {
    return m_queue.poll(events);
}

void BrowserWebSocket::setWakeCallback(std::function<void()> wake) {
    m_queue.setWakeCallback(std::move(wake));
}

void BrowserWebSocket::opened() {
    if (m_state != State::opening) return;
    m_state = State::open;
    m_queue.pushOpen();
}

void BrowserWebSocket::failed() {
    // One attempt reports at most one error; connect() clears the flag. The state is left alone,
    // since closed() needs it to tell a failed attempt from a lost link.
    if (m_errorGiven) return;
    m_errorGiven = true;
    // The browser tells no reason (a refused certificate looks like a refused port), by design.
    if (m_state == State::opening)
        m_queue.pushError("Unable to connect to " + m_endpoint.url());
    else
        m_queue.pushError("the link to " + m_endpoint.url() + " failed");
}

void BrowserWebSocket::closed(int code) {
    const State was = m_state;
    m_state = State::idle;
    // A link that never opened has said all with its one error.
    if (was == State::opening) {
        if (!m_errorGiven) m_queue.pushError("Unable to connect to " + m_endpoint.url());
        return;
    }
    if (was == State::open || was == State::closing) m_queue.pushClose(code);
}

void BrowserWebSocket::received(std::string bytes) {
    if (m_state != State::open && m_state != State::closing) return;
    // A message of exactly maxMessageBytes is accepted; a longer one is dropped whole.
    if (bytes.size() > m_endpoint.maxMessageBytes) {
        m_state = State::closing;
        emscripten_websocket_close(m_socket, 1009, "");
        return;
    }
    m_queue.pushMessage(std::move(bytes));
}

}  // namespace okey
