#include "server/tls/tls_stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "server/tls/certificates.h"

// The server's TLS stream under a WebSocket, against Asio's own TLS stream as the client: what
// one side writes the other reads whole, however many records it takes, and a peer that leaves
// fails the operation under way instead of leaving it hanging.
namespace okey::server {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;

class TlsPair : public ::testing::Test {
  protected:
    TlsPair() {
        dir = std::filesystem::temp_directory_path() /
              ("okey-tls-stream-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        const auto certs = ensureLocalCertificates(dir);
        serverTls.use_certificate_chain_file(certs.serverCert.string());
        serverTls.use_private_key_file(certs.serverKey.string(), net::ssl::context::pem);
        clientTls.load_verify_file(certs.caCert.string());
        clientTls.set_verify_mode(net::ssl::verify_peer);
        acceptor.listen();
    }
    ~TlsPair() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The server's end of the next connection, its TLS handshake done, run on `io`.
    TlsStream acceptTls() {
        tcp::socket socket = acceptor.accept();
        TlsStream stream(beast::tcp_stream(std::move(socket)), serverTls);
        std::promise<beast::error_code> shook;
        stream.async_handshake(net::ssl::stream_base::server,
                               [&](beast::error_code ec) { shook.set_value(ec); });
        io.restart();
        io.run();
        EXPECT_FALSE(shook.get_future().get());
        return stream;
    }

    // A client that connects and shakes hands, on its own thread, then runs `then`.
    std::thread client(std::function<void(beast::ssl_stream<tcp::socket>&)> then) {
        return std::thread([this, then] {
            net::io_context clientIo;
            beast::ssl_stream<tcp::socket> stream(clientIo, clientTls);
            stream.next_layer().connect(acceptor.local_endpoint());
            stream.handshake(net::ssl::stream_base::client);
            then(stream);
        });
    }

    std::filesystem::path dir;
    net::io_context io;
    net::ssl::context serverTls{net::ssl::context::tls_server};
    net::ssl::context clientTls{net::ssl::context::tls_client};
    tcp::acceptor acceptor{io, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)};
};

TEST_F(TlsPair, CarriesMessagesOfManyRecordsBothWaysAndClosesCleanly) {
    // Past one 16 KiB record, and of a length no record size divides.
    const std::string sent(100'003, 'q');
    std::string echoed;
    auto peer = client([&](beast::ssl_stream<tcp::socket>& tls) {
        websocket::stream<beast::ssl_stream<tcp::socket>&> ws(tls);
        ws.handshake("127.0.0.1", "/");
        ws.write(net::buffer(sent));
        beast::flat_buffer buffer;
        ws.read(buffer);
        echoed = beast::buffers_to_string(buffer.data());
        ws.close(websocket::close_code::normal);
    });
    websocket::stream<TlsStream> ws(acceptTls());
    beast::flat_buffer buffer;
    beast::error_code readError;
    std::string received;
    ws.async_accept([&](beast::error_code ec) {
        ASSERT_FALSE(ec) << ec.message();
        ws.async_read(buffer, [&](beast::error_code ec, size_t) {
            ASSERT_FALSE(ec) << ec.message();
            received = beast::buffers_to_string(buffer.data());
            buffer.clear();
            ws.async_write(net::buffer(received), [&](beast::error_code ec, size_t) {
                ASSERT_FALSE(ec) << ec.message();
                ws.async_read(buffer, [&](beast::error_code ec, size_t) { readError = ec; });
            });
        });
    });
    io.restart();
    io.run();
    peer.join();
    EXPECT_EQ(received, sent);
    EXPECT_EQ(echoed, sent);
    EXPECT_EQ(readError, websocket::error::closed) << readError.message();
}

TEST_F(TlsPair, APeerThatLeavesFailsTheReadUnderWay) {
    std::promise<void> reading;
    auto peer = client([&](beast::ssl_stream<tcp::socket>& tls) {
        reading.get_future().wait();
        tls.next_layer().close();  // no close_notify
    });
    TlsStream stream = acceptTls();
    char byte = 0;
    beast::error_code readError;
    bool done = false;
    stream.async_read_some(net::buffer(&byte, 1), [&](beast::error_code ec, size_t) {
        readError = ec;
        done = true;
    });
    reading.set_value();
    io.restart();
    io.run();
    peer.join();
    EXPECT_TRUE(done);
    EXPECT_TRUE(readError) << "a vanished peer is an error, not a byte";
}

TEST_F(TlsPair, ASocketClosedUnderTheStreamIsNotTouchedAgain) {
    std::promise<void> closed;
    auto peer = client([&](beast::ssl_stream<tcp::socket>&) { closed.get_future().wait(); });
    TlsStream stream = acceptTls();
    // A timeout closes the socket; a descriptor opened after it may take the same number.
    stream.next_layer().close();
    const int reused = ::dup(STDERR_FILENO);
    beast::error_code writeError;
    const std::string text = "to nobody";
    stream.async_write_some(net::buffer(text),
                            [&](beast::error_code ec, size_t) { writeError = ec; });
    io.restart();
    io.run();
    ::close(reused);
    closed.set_value();
    peer.join();
    EXPECT_EQ(writeError, net::error::bad_descriptor) << writeError.message();
}

}  // namespace
}  // namespace okey::server
