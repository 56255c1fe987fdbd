/*
 * Runs GET requests through emscripten's fetch and hands their results to a completion queue.
 * get() packs what the answer will need into a heap Transfer and starts the fetch; finished()
 * takes the Transfer back, builds a response or an error text, and queues it. Callbacks are handed
 * on by poll(), even for a request refused at once.
 */
#include "platform/web/fetch_http_client.h"

#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <utility>

namespace okey {

// What a request carries across the C callback interface. It is owned by the running fetch,
// through userData, until finished() takes it over.
struct FetchHttpClient::Transfer {
    FetchHttpClient* client;
    std::string url;
    // Shared with the HttpRequest returned to the caller, so a mark set on either side is seen by
    // the other.
    std::shared_ptr<std::atomic<bool>> cancelled;
    Callback callback;
};

FetchHttpClient::FetchHttpClient(HttpClientConfig config) : m_config(std::move(config)) {}

// Requests still running when the client goes finish into nothing: their transfers are marked
// cancelled by the callers' handles, and the completion queue is gone, so the client must
// outlive them; the game session that owns it lives as long as the page.
FetchHttpClient::~FetchHttpClient() = default;

// Walks the lines and returns the first match, trimmed: "Content-Type: text/html\r\n" gives
// "text/html".
std::string FetchHttpClient::contentTypeOf(const std::string& headerLines) {
    std::size_t start = 0;
    while (start < headerLines.size()) {
        std::size_t end = headerLines.find('\n', start);
        if (end == std::string::npos) end = headerLines.size();
        std::string line = headerLines.substr(start, end - start);
        // For a last line without a newline this lands one past the size, which ends the loop.
        start = end + 1;
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        // Header names ignore case. The unsigned char parameter matters because std::tolower is
        // undefined for negative values.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name != "content-type") continue;
        std::string value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.erase(value.begin());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.pop_back();
        return value;
    }
    return {};
}

HttpRequest FetchHttpClient::get(const std::string& url, Callback callback) {
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    if (url.rfind("https://", 0) != 0) {
        HttpResponse refused;
        refused.error = "GET " + urlWithoutQuery(url) + " refused: only https is spoken";
        // The refusal goes through the queue, so the callback does not run inside get(), before
        // the caller holds its handle.
        m_completions.push({cancelled, std::move(callback), std::move(refused)});
        return HttpRequest(cancelled);
    }
    auto* transfer = new Transfer{this, url, cancelled, std::move(callback)};
    emscripten_fetch_attr_t attributes;
    // Fills in the defaults, so it must come before the fields are set.
    emscripten_fetch_attr_init(&attributes);
    std::strcpy(attributes.requestMethod, "GET");
    attributes.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attributes.timeoutMSecs = static_cast<unsigned long>(m_config.totalTimeout.count());
    attributes.userData = transfer;
    attributes.onsuccess = [](emscripten_fetch_t* fetch) { finished(fetch, true); };
    attributes.onerror = [](emscripten_fetch_t* fetch) { finished(fetch, false); };
    emscripten_fetch(&attributes, url.c_str());
    return HttpRequest(std::move(cancelled));
}

void FetchHttpClient::finished(emscripten_fetch_t* fetch, bool succeeded) {
    std::unique_ptr<Transfer> transfer(static_cast<Transfer*>(fetch->userData));
    FetchHttpClient& client = *transfer->client;
    HttpResponse response;
    const std::string failed = "GET " + urlWithoutQuery(transfer->url) + " failed: ";
    // The fetch loads the whole body into memory first, so this limits what is passed on, not what
    // is downloaded. A body of exactly maxBodyBytes passes.
    if (fetch->numBytes > client.m_config.maxBodyBytes) {
        response.error =
            failed + "the body is over " + std::to_string(client.m_config.maxBodyBytes) + " bytes";
    } else if (fetch->status == 0) {
        // No answer at all: the browser keeps the reason to itself (a refused certificate,
        // a refused port, a timeout).
        response.error = failed + (succeeded ? "no answer" : "the browser could not reach it");
    } else {
        // An HTTP error such as 404 arrives through onerror but has a status, so it is passed on
        // as a response with its body, and `error` stays empty.
        response.status = fetch->status;
        response.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        const std::size_t headerBytes = emscripten_fetch_get_response_headers_length(fetch);
        if (headerBytes > 0) {
            // The extra byte is for the terminating zero; the resize below cuts the string back to
            // the text itself.
            std::string headers(headerBytes + 1, '\0');
            emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size());
            headers.resize(std::strlen(headers.c_str()));
            response.contentType = contentTypeOf(headers);
        }
    }
    // Frees the fetch and its data, so body and headers must have been copied by now.
    emscripten_fetch_close(fetch);
    client.m_completions.push(
        {std::move(transfer->cancelled), std::move(transfer->callback), std::move(response)});
}

std::size_t FetchHttpClient::poll() {
    return m_completions.poll();
}

void FetchHttpClient::setWakeCallback(std::function<void()> wake) {
    m_completions.setWakeCallback(std::move(wake));
}

}  // namespace okey
