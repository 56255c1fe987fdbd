/*
 * Reads a PROXY protocol header in exactly sized asynchronous steps and hands the parsed address
 * or an error to one callback. The first six bytes choose the path: version 1 goes on byte by byte
 * to its line end, version 2 reads its fixed part and then as many bytes as that declares. The
 * steps share one heap-allocated state, and each handler holds a reference to it until it has run.
 */
#include "server/net/proxy_reader.h"

#include <boost/asio/read.hpp>
#include <memory>
#include <string>

#include "server/log.h"

namespace okey::server {
namespace {

using Done = std::function<void(boost::system::error_code, ProxiedAddress)>;

struct Reading {
    // Only a reference: the shared state does not keep the stream alive, so the caller must until
    // `done` runs.
    boost::beast::tcp_stream& stream;
    Done done;
    std::string bytes;
};

void fail(const std::shared_ptr<Reading>& reading, const char* why) {
    logLine(std::string("proxy: refused a connection from a trusted proxy: ") + why);
    reading->done(boost::asio::error::invalid_argument, std::nullopt);
}

// Reads `count` more bytes onto what was read, then goes on with `next`.
template <typename Next>
void more(const std::shared_ptr<Reading>& reading, size_t count, Next next) {
    const size_t had = reading->bytes.size();
    reading->bytes.resize(had + count);
    // The resize can move the string, so the pointer is taken after it, and `bytes` must stay
    // untouched until the handler runs.
    boost::asio::async_read(reading->stream,
                            boost::asio::buffer(reading->bytes.data() + had, count),
                            [reading, next](boost::system::error_code ec, size_t) {
                                if (ec) return reading->done(ec, std::nullopt);
                                next();
                            });
}

void finish(const std::shared_ptr<Reading>& reading, const std::function<ProxiedAddress()>& parse) {
    ProxiedAddress address;
    try {
        address = parse();
    } catch (const ProxyHeaderError& e) {
        return fail(reading, e.what());
    }
    // Outside the try, so that an exception from the callback is not taken for a broken header and
    // answered with a second call.
    reading->done({}, std::move(address));
}

// Version 1 ends at its line end, which only reading byte by byte finds without reading past.
void readLine(const std::shared_ptr<Reading>& reading) {
    more(reading, 1, [reading] {
        // Tested before the limit, so a line of exactly kProxyV1Longest bytes still parses if it
        // ends properly.
        if (reading->bytes.ends_with("\r\n")) {
            return finish(reading, [reading] { return parseProxyV1(reading->bytes); });
        }
        if (reading->bytes.size() >= kProxyV1Longest) return fail(reading, "PROXY v1: no line end");
        readLine(reading);
    });
}

}  // namespace

void readProxyHeader(boost::beast::tcp_stream& stream, Done done) {
    auto reading = std::make_shared<Reading>(Reading{stream, std::move(done), {}});
    // Six bytes tell the versions apart: "PROXY " or the start of version 2's signature.
    more(reading, kProxyV1Start.size(), [reading] {
        if (reading->bytes == kProxyV1Start) return readLine(reading);
        if (!kProxyV2Signature.starts_with(reading->bytes)) {
            return fail(reading, "no PROXY protocol header");
        }
        more(reading, kProxyV2Fixed - reading->bytes.size(), [reading] {
            size_t length = 0;
            try {
                length = proxyV2Length(reading->bytes);
            } catch (const ProxyHeaderError& e) {
                return fail(reading, e.what());
            }
            // The views are cut when `parse` runs, not here, because reading the rest may move the
            // string.
            auto parse = [reading] {
                const std::string_view all = reading->bytes;
                return parseProxyV2(all.substr(0, kProxyV2Fixed), all.substr(kProxyV2Fixed));
            };
            if (length == 0) return finish(reading, parse);
            more(reading, length, [reading, parse] { finish(reading, parse); });
        });
    });
}

}  // namespace okey::server
