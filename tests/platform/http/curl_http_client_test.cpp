/*
 * Runs the HTTP client against local HTTPS servers whose certificates come from test authorities.
 * A request's callback runs from poll(), which UiLoop calls after each wake-up, so a test starts a
 * request and then runs the loop until its answer is in. The tests cover delivery, redirects,
 * failure reports that must not leak the query, cancelling, and destroying the client with
 * requests pending. Servers are declared before the client and the client before the loop, so they
 * are torn down in the reverse order.
 */
#include "platform/http/curl_http_client.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "../net/test_certs.h"
#include "test_https_server.h"

namespace okey::test {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;
using namespace std::chrono_literals;

// Plays the UI thread: sleeps until the client's wake callback fires, then polls.
class UiLoop {
  public:
    explicit UiLoop(HttpClient& client) : m_client(client) {
        m_client.setWakeCallback([this] {
            {
                // The flag is set under the mutex, so a wake that comes between a poll and the
                // following wait is remembered and not lost.
                std::lock_guard lock(m_mutex);
                m_woken = true;
            }
            m_wake.notify_all();
        });
    }
    // The callback captures this, so it has to be detached before the loop's mutex and flag go
    // away; the client must still be alive here.
    ~UiLoop() { m_client.setWakeCallback({}); }

    // Polls at least once before testing done. The flag is cleared before the next poll, so a wake
    // during that poll triggers another round. At the deadline done has the last word, which lets
    // a caller pass a condition that is never true just to let time pass.
    template <typename Done>
    bool runUntil(Done done, std::chrono::milliseconds timeout = 10s) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            m_client.poll();
            if (done()) return true;
            std::unique_lock lock(m_mutex);
            if (!m_wake.wait_until(lock, deadline, [this] { return m_woken; })) return done();
            m_woken = false;
        }
    }

    std::optional<HttpResponse> fetch(const std::string& url) {
        std::optional<HttpResponse> answer;
        // The handle must be kept while waiting, because releasing it cancels the request. It is
        // declared after answer and so destroyed first, which keeps the callback from writing to a
        // dead variable after a timeout; the result is then empty.
        HttpRequest request = m_client.get(url, [&](HttpResponse r) { answer = std::move(r); });
        runUntil([&] { return answer.has_value(); });
        return answer;
    }

  private:
    HttpClient& m_client;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_woken = false;
};

class CurlHttpClientTest : public WithTestAuthority<::testing::Test> {
  protected:
    static HttpClientConfig config() {
        HttpClientConfig config;
        // Makes the client accept certificates issued by the test authority.
        config.extraCaFile = s_caFile->path();
        config.connectTimeout = 5s;
        config.totalTimeout = 10s;
        return config;
    }

    // The keys include the query, so a request that lost its token would not find its route. Two
    // routes redirect, one to the picture and one to plain http; /huge exceeds the lowered body
    // limit used below, and /slow answers after 300 ms, leaving time to cancel.
    static std::map<std::string, TestRoute> routes() {
        return {
            {"/picture.png?access_token=123|secret", {200, "image/png", "PNG bytes", "", 0ms}},
            {"/moved?access_token=123|secret",
             {302, "text/plain", "", "/picture.png?access_token=123|secret", 0ms}},
            {"/to-plain-http?access_token=123|secret",
             {302, "text/plain", "", "http://localhost:1/picture.png", 0ms}},
            {"/huge", {200, "application/octet-stream", std::string(4096, 'z'), "", 0ms}},
            {"/slow", {200, "text/plain", "late", "", 300ms}},
        };
    }
};

TEST_F(CurlHttpClientTest, GetDeliversStatusBodyAndContentTypeOnTheUiThread) {
    TestHttpsServer server(*s_localhost, routes());
    CurlHttpClient client(config());
    UiLoop loop(client);

    // The second target answers 302 first; the client follows it and reports only the final 200
    // with the picture.
    for (const char* target :
         {"/picture.png?access_token=123|secret", "/moved?access_token=123|secret"}) {
        SCOPED_TRACE(target);
        const auto response = loop.fetch(server.url(target));
        ASSERT_TRUE(response);
        EXPECT_TRUE(response->ok()) << response->error;
        EXPECT_EQ(response->status, 200);
        EXPECT_EQ(response->body, "PNG bytes");
        EXPECT_EQ(response->contentType, "image/png");
    }
}

struct Failure {
    const char* name;
    std::string url;
    long status;
    const char* error;  // a part of the error text; empty: no error
};

// A 404 is an answer: it keeps its status and has no error text, though ok() is false. The other
// cases give status 0 and a message.
TEST_F(CurlHttpClientTest, ReportsEveryFailureWithoutTheQueryOfTheAddress) {
    TestHttpsServer server(*s_localhost, routes());
    // The first extra server has the right host name but an authority the client does not know;
    // the second has the known authority but a certificate for another name. Each therefore fails
    // on one check alone.
    TestAuthority stranger("Somebody else");
    TestHttpsServer strangerServer(stranger.issueServerCertificate({"DNS:localhost"}), routes());
    TestHttpsServer otherHostServer(s_authority->issueServerCertificate({"DNS:game.example"}),
                                    routes());
    HttpClientConfig small = config();
    // The 4096 bytes of /huge go over this, while the other bodies stay below it.
    small.maxBodyBytes = 1024;
    CurlHttpClient client(small);
    UiLoop loop(client);

    const std::string token = "/picture.png?access_token=123|secret";
    // The error texts are fragments; "onnect" matches the word with either a capital or a small c.
    const std::vector<Failure> failures = {
        {"not found", server.url("/missing?access_token=123|secret"), 404, ""},
        {"unknown authority", strangerServer.url(token), 0, "certificate"},
        {"certificate for another host", otherHostServer.url(token), 0, "localhost"},
        {"plain http", "http://localhost:" + std::to_string(server.port()) + token, 0,
         "\"http\" not supported"},
        {"redirect to plain http", server.url("/to-plain-http?access_token=123|secret"), 0,
         "\"http\" not supported"},
        {"body over the limit", server.url("/huge"), 0, "over 1024 bytes"},
        {"nothing listens", "https://127.0.0.1:1" + token, 0, "onnect"},
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        const auto response = loop.fetch(failure.url);
        ASSERT_TRUE(response);
        EXPECT_FALSE(response->ok());
        EXPECT_EQ(response->status, failure.status);
        if (failure.error[0] == '\0') {
            EXPECT_EQ(response->error, "");
        } else {
            EXPECT_THAT(response->error, AllOf(HasSubstr(failure.error), HasSubstr("GET ")));
        }
        // The token in these addresses contains "secret", so finding it would mean that the query
        // had reached the error text.
        EXPECT_THAT(response->error, Not(HasSubstr("secret")));
    }
    // The three are /missing, /to-plain-http and /huge; the other addresses lead elsewhere or fail
    // before a request is made.
    EXPECT_EQ(server.requestedTargets().size(), 3u) << "the plain http redirect is not followed";
}

TEST_F(CurlHttpClientTest, AMissingExtraCaFileFailsEveryRequestSayingSo) {
    TestHttpsServer server(*s_localhost, routes());
    HttpClientConfig broken = config();
    broken.extraCaFile = "/nonexistent/okey-ca.pem";
    CurlHttpClient client(broken);
    UiLoop loop(client);

    const auto response = loop.fetch(server.url("/picture.png?access_token=123|secret"));
    ASSERT_TRUE(response);
    EXPECT_THAT(response->error, HasSubstr("cannot read the CA file /nonexistent/okey-ca.pem"));
    // The failure comes before anything is sent, so the client does not fall back to going on
    // without the extra CA.
    EXPECT_TRUE(server.requestedTargets().empty());
}

TEST_F(CurlHttpClientTest, ACancelledOrReleasedRequestNeverCallsBack) {
    TestHttpsServer server(*s_localhost, routes());
    CurlHttpClient client(config());
    UiLoop loop(client);

    int calls = 0;
    // The two ways to drop a request: an explicit cancel() and, in the block below, the handle's
    // destruction at the end of its scope.
    HttpRequest cancelled = client.get(server.url("/slow"), [&](HttpResponse) { ++calls; });
    cancelled.cancel();
    {
        HttpRequest released = client.get(server.url("/slow"), [&](HttpResponse) { ++calls; });
    }
    // A later request that does finish shows the client went on working meanwhile.
    std::optional<HttpResponse> after;
    HttpRequest kept =
        client.get(server.url("/slow"), [&](HttpResponse r) { after = std::move(r); });
    ASSERT_TRUE(loop.runUntil([&] { return after.has_value(); }));
    EXPECT_EQ(after->body, "late");
    // Runs the full 500 ms, longer than the 300 ms delay of /slow, so a late answer to a dropped
    // request would still be counted.
    loop.runUntil([] { return false; }, 500ms);
    EXPECT_EQ(calls, 0);
}

TEST_F(CurlHttpClientTest, DestroyingTheClientAbandonsRequestsInFlight) {
    TestHttpsServer server(*s_localhost, routes());
    int calls = 0;
    // The handles live outside the block and so outlast the client; their destruction at the end
    // of the test must cope with a client that is gone.
    std::vector<HttpRequest> requests;
    {
        CurlHttpClient client(config());
        for (int i = 0; i < 6; ++i) {
            requests.push_back(client.get(server.url("/slow"), [&](HttpResponse) { ++calls; }));
        }
    }
    // Destroying the client must not run the callbacks either, not even to report a failure.
    EXPECT_EQ(calls, 0);
}

// The cut falls at the query or the fragment, whichever the address has; an address with neither
// comes back unchanged.
TEST(UrlWithoutQuery, KeepsSchemeHostAndPathOnly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://graph.example/12/picture?width=74&access_token=1|k",
         "https://graph.example/12/picture"},
        {"https://cdn.example/p.jpg#frag", "https://cdn.example/p.jpg"},
        {"https://cdn.example/p.jpg", "https://cdn.example/p.jpg"},
    };
    for (const auto& [url, expected] : cases) EXPECT_EQ(urlWithoutQuery(url), expected);
}

}  // namespace
}  // namespace okey::test
