/*
 * Turns what the platform socket queues into calls on the host and on the command handler. start()
 * stores four lambdas in m_events, and drain() hands them to poll(); before start() has run,
 * drain() does nothing. An incoming frame is checked, parsed and passed to m_commands, and an
 * exception on that way ends as a log line and a report to the server. m_isOnline follows the open
 * and close handlers alone, so an error by itself leaves it unchanged.
 */
#include "core/connection.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "core/dispatch/outgoing.h"
#include "core/failure_text.h"
#include "platform/format/utf8.h"
#include "platform/json/json.h"

namespace okey {

namespace {

constexpr int kNormalClosure = 1000;
// The platform socket reports a refused or unreachable server as "Unable to connect ..."; the
// leading letter is left out so that "unable" and "Unable" both match.
constexpr std::string_view kUnreachable = "nable to connect";

}  // namespace

Connection::Connection(std::unique_ptr<WebSocket> websocket, ConnectionHost& host,
                       const Commands& commands, LogSink log)
    : m_websocket(std::move(websocket)), m_host(host), m_commands(commands), m_log(std::move(log)) {
    // Tests the member, since the parameter is empty after the move; the other methods dereference
    // it unchecked.
    if (!m_websocket) throw std::invalid_argument("Connection needs a WebSocket");
}

Connection::~Connection() = default;

void Connection::start() {
    if (m_started) return;
    m_started = true;
    m_events.open = [this] { onOpen(); };
    m_events.error = [this](std::string text) { onError(text); };
    m_events.close = [this](int code) { onClose(code); };
    m_events.message = [this](std::string bytes) { onMessage(bytes); };
    m_websocket->connect();
}

void Connection::drain() {
    if (m_started) m_websocket->poll(m_events);
}

void Connection::send(std::string text) {
    m_websocket->sendText(std::move(text));
}

void Connection::ReConnect() {
    m_websocket->connect();
}

void Connection::quit() {
    m_websocket->close();
}

void Connection::onOpen() {
    m_host.hideDisconPanel();
    m_isOnline = true;
}

void Connection::onError(const std::string& text) {
    log("Error! " + text);
    sendFailureReport(text);
    if (text.find(kUnreachable) != std::string::npos) {
        m_host.ToastBox2("Sunucu bağlantısını kontrol ediniz");
        if (!m_host.disconPanelShows()) m_host.ShowDisconPanel();
    }
}

void Connection::onClose(int code) {
    log("Connection closed! " + std::string(closeCodeName(code)));
    m_isOnline = false;
    // A close with 1000 only clears the flag; 1006, for example, also brings up the panel unless
    // onError already has.
    if (code != kNormalClosure && !m_host.disconPanelShows()) m_host.ShowDisconPanel();
}

void Connection::onMessage(const std::string& bytes) {
    try {
        // Thrown inside the try, so bad bytes take the same path as a parse error.
        if (!fmt::isValidUtf8(bytes)) throw json::JsonError("frame is not valid UTF-8 text");
        const json::Document doc = json::Document::parse(bytes);
        m_commands(doc.root());
    } catch (...) {
        // Whatever a handler threw, the next frame must still run.
        const std::string failure = failureText(std::current_exception());
        log(failure);
        // Not compared with m_lastCallbackFailure: a frame that fails the same way twice is
        // reported twice.
        sendFailureReport(failure);
    }
}

void Connection::reportFailure(std::exception_ptr failure) {
    std::string text = failureText(failure);
    log("callback failed: " + text);
    // Only a direct repeat is held back: failures A, A, B, A send A, B, A, while the log gets all
    // four.
    if (text == m_lastCallbackFailure) return;
    sendFailureReport(text);
    // Stored last because the report still reads the text, and a send that throws leaves the
    // failure unremembered.
    m_lastCallbackFailure = std::move(text);
}

void Connection::sendFailureReport(const std::string& failure) {
    // The failure may quote the frame that caused it; the report must still be one valid text.
    m_websocket->sendText(wire::hata(fmt::toValidUtf8(failure)));
}

void Connection::log(std::string_view line) const {
    if (m_log) m_log(line);
}

// A code without a case, such as 1004 or 4000, gives "Unknown". The views point at string
// literals, so they stay valid after the call.
std::string_view closeCodeName(int code) {
    switch (code) {
        case 1000:
            return "NormalClosure";
        case 1001:
            return "GoingAway";
        case 1002:
            return "ProtocolError";
        case 1003:
            return "UnsupportedData";
        case 1005:
            return "NoStatusReceived";
        case 1006:
            return "AbnormalClosure";
        case 1007:
            return "InvalidFramePayloadData";
        case 1008:
            return "PolicyViolation";
        case 1009:
            return "MessageTooBig";
        case 1010:
            return "MandatoryExtension";
        case 1011:
            return "InternalError";
        case 1012:
            return "ServiceRestart";
        case 1013:
            return "TryAgainLater";
        case 1015:
            return "TlsHandshake";
        default:
            return "Unknown";
    }
}

}  // namespace okey
