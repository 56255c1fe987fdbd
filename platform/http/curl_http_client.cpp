/*
 * Runs HTTPS downloads on a fixed set of worker threads and hands the answers to the thread that
 * polls. get() puts a job in a deque under m_mutex and wakes one worker, which fetches outside the
 * lock and pushes the response to the completion queue; poll() runs the callbacks from there. The
 * first fetch loads libcurl and builds the CA bundle under a once flag, and a failure there fails
 * every later fetch of that client. Curl's progress callback reads a cancel flag per request and
 * one stop flag per client, which is how a running transfer is cut short.
 */
#include "platform/http/curl_http_client.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dynlib/shared_library.h"
#include "platform/http/http_completion_queue.h"

namespace okey {

namespace {

// The libcurl calls made here. The library, with the TLS, Kerberos, LDAP and SSH libraries it
// brings, is loaded by the first download, not at start: a run may download nothing.
struct Curl {
    // decltype only names the type and does not use the function, so these members create no
    // link-time need for libcurl while their signatures still come from its header.
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) init = nullptr;
    decltype(&curl_easy_setopt) setopt = nullptr;
    decltype(&curl_easy_perform) perform = nullptr;
    decltype(&curl_easy_getinfo) getinfo = nullptr;
    decltype(&curl_easy_cleanup) cleanup = nullptr;
    decltype(&curl_easy_strerror) strerror = nullptr;
};

// Loaded and set up once; throws std::runtime_error when libcurl cannot be had.
const Curl& curlLibrary() {
    // Workers that arrive together wait here while one of them runs the lambda. If it throws, the
    // static stays uninitialised and a later call tries again.
    static const Curl loaded = [] {
        static const SharedLibrary library("libcurl.so.4");
        Curl c;
        library.bind(c.globalInit, "curl_global_init");
        library.bind(c.init, "curl_easy_init");
        library.bind(c.setopt, "curl_easy_setopt");
        library.bind(c.perform, "curl_easy_perform");
        library.bind(c.getinfo, "curl_easy_getinfo");
        library.bind(c.cleanup, "curl_easy_cleanup");
        library.bind(c.strerror, "curl_easy_strerror");
        if (c.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            throw std::runtime_error("libcurl could not start");
        return c;
    }();
    return loaded;
}

// unique_ptr skips the deleter for a null handle, so a failed init needs no care. A handle can
// only exist once curlLibrary() has succeeded, so the call here finds it loaded.
struct EasyDeleter {
    void operator()(CURL* curl) const { curlLibrary().cleanup(curl); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

bool readFile(const std::string& path, std::string& contents) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream text;
    text << file.rdbuf();
    contents = text.str();
    return true;
}

// curl takes one CA bundle, and naming a file replaces the system's; so the extra authority is
// appended to the system bundle in memory.
std::string makeCaBundle(const std::string& extraCaFile, std::string& problem) {
    std::string bundle;
    // A fresh handle is made only to ask libcurl for its default bundle path.
    Easy probe(curlLibrary().init());
    char* systemBundle = nullptr;
    if (probe && curlLibrary().getinfo(probe.get(), CURLINFO_CAINFO, &systemBundle) == CURLE_OK &&
        systemBundle) {
        std::string system;
        // The added newline keeps the last line of a bundle that ends without one from running
        // into the first line of the extra certificate.
        if (readFile(systemBundle, system)) bundle = system + "\n";
    }
    std::string extra;
    if (!readFile(extraCaFile, extra)) {
        problem = "cannot read the CA file " + extraCaFile;
        return {};
    }
    return bundle + extra;
}

// What one transfer shares with curl's callbacks.
struct Transfer {
    std::string body;
    std::size_t maxBodyBytes;
    bool tooLarge = false;
    // Both flags are owned elsewhere, by the job and by the client, and must outlive the transfer.
    const std::atomic<bool>& cancelled;
    const std::atomic<bool>& stopping;
};

// Curl calls this once per chunk. A body of exactly maxBodyBytes passes: with a limit of 100 and
// 90 bytes held, a chunk of 10 is kept and one of 11 is refused. tooLarge lets fetch() tell this
// refusal from other write errors.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& transfer = *static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    if (transfer.body.size() + bytes > transfer.maxBodyBytes) {
        transfer.tooLarge = true;
        return 0;  // fails the transfer with CURLE_WRITE_ERROR
    }
    transfer.body.append(data, bytes);
    return bytes;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto& transfer = *static_cast<Transfer*>(user);
    // Nobody waits for the answer any more: free the worker.
    return transfer.cancelled.load() || transfer.stopping.load() ? 1 : 0;
}

}  // namespace

class CurlHttpClient::Impl {
  public:
    explicit Impl(HttpClientConfig config) : m_config(std::move(config)) {
        // At least one worker runs even when the setting is zero or negative, or queued jobs would
        // wait forever. The threads start in the body, when all the members they use are built.
        for (int i = 0; i < std::max(1, m_config.workers); ++i) {
            m_workers.emplace_back([this] { work(); });
        }
    }

    ~Impl() {
        m_completions.setWakeCallback({});
        {
            // The flag is atomic, yet it is set under the mutex: otherwise a worker that had just
            // tested the wait condition could go to sleep after notify_all and never be joined.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_jobReady.notify_all();
        for (std::thread& worker : m_workers) worker.join();
    }

    HttpRequest get(const std::string& url, Callback callback) {
        // The flag is shared by the job and the returned handle, so a caller that drops the handle
        // cancels the request at once.
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back({url, cancelled, std::move(callback)});
        }
        m_jobReady.notify_one();
        return HttpRequest(cancelled);
    }

    HttpCompletionQueue& completions() { return m_completions; }

  private:
    struct Job {
        std::string url;
        std::shared_ptr<std::atomic<bool>> cancelled;
        Callback callback;
    };

    void work() {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_jobReady.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                // Stopping is tested before the deque, so jobs still waiting are dropped without
                // being run.
                if (m_stopping) return;
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            HttpResponse response;
            // A job cancelled while it waited costs no transfer, but still goes to the queue with
            // an empty response.
            if (!job.cancelled->load()) response = fetch(job.url, *job.cancelled);
            m_completions.push(
                {std::move(job.cancelled), std::move(job.callback), std::move(response)});
        }
    }

    // On the first download: the library, and the authorities it is to trust.
    void setUp() {
        // An exception leaving call_once would keep the flag unset and repeat the setup on the
        // next fetch; caught here, the problem is recorded once.
        try {
            curlLibrary();
        } catch (const std::exception& e) {
            m_setupProblem = e.what();
            return;
        }
        if (!m_config.extraCaFile.empty())
            m_caBundle = makeCaBundle(m_config.extraCaFile, m_setupProblem);
    }

    HttpResponse fetch(const std::string& url, const std::atomic<bool>& cancelled) {
        HttpResponse response;
        const std::string failed = "GET " + urlWithoutQuery(url) + " failed: ";
        std::call_once(m_setUp, [this] { setUp(); });
        // Read without a lock: call_once makes the writes of setUp() visible to each worker, and
        // nothing changes them later.
        if (!m_setupProblem.empty()) {
            response.error = failed + m_setupProblem;
            return response;
        }
        const Curl& lib = curlLibrary();
        Easy curl(lib.init());
        if (!curl) {
            response.error = failed + "curl could not start";
            return response;
        }
        Transfer transfer{{}, m_config.maxBodyBytes, false, cancelled, m_stopping};
        char curlError[CURL_ERROR_SIZE] = {};
        CURL* c = curl.get();
        lib.setopt(c, CURLOPT_URL, url.c_str());
        lib.setopt(c, CURLOPT_PROTOCOLS_STR, "https");
        lib.setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        // setopt is variadic and reads numeric options as long, hence the L suffixes and the
        // casts; a plain int could be misread.
        lib.setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        lib.setopt(c, CURLOPT_MAXREDIRS, m_config.maxRedirects);
        lib.setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
        lib.setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
        if (!m_caBundle.empty()) {
            // NOCOPY lets all workers share one bundle, which must therefore stay unchanged after
            // setUp().
            curl_blob blob{const_cast<char*>(m_caBundle.data()), m_caBundle.size(),
                           CURL_BLOB_NOCOPY};
            lib.setopt(c, CURLOPT_CAINFO_BLOB, &blob);
        }
        lib.setopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(m_config.connectTimeout.count()));
        lib.setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(m_config.totalTimeout.count()));
        // Refuses a body whose announced length is too large before it is read; onBody covers
        // lengths not announced.
        lib.setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(m_config.maxBodyBytes));
        lib.setopt(c, CURLOPT_NOSIGNAL, 1L);  // signals would hit whichever thread
        lib.setopt(c, CURLOPT_ERRORBUFFER, curlError);
        lib.setopt(c, CURLOPT_WRITEFUNCTION, onBody);
        lib.setopt(c, CURLOPT_WRITEDATA, &transfer);
        // Progress reports are off by default, and without them neither cancelling nor stopping
        // would reach a running transfer.
        lib.setopt(c, CURLOPT_NOPROGRESS, 0L);
        lib.setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
        lib.setopt(c, CURLOPT_XFERINFODATA, &transfer);

        const CURLcode result = lib.perform(c);
        // Any HTTP status counts as success here, so a 404 comes back with its body and an empty
        // error.
        if (result == CURLE_OK) {
            lib.getinfo(c, CURLINFO_RESPONSE_CODE, &response.status);
            char* contentType = nullptr;
            if (lib.getinfo(c, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType) {
                response.contentType = contentType;
            }
            response.body = std::move(transfer.body);
        } else if (transfer.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            response.error =
                failed + "the body is over " + std::to_string(m_config.maxBodyBytes) + " bytes";
        } else {
            // The buffer starts zeroed, so an empty first character means curl left no detail and
            // the general text for the code is used.
            response.error = failed + (curlError[0] ? curlError : lib.strerror(result));
        }
        return response;
    }

    HttpClientConfig m_config;
    std::once_flag m_setUp;
    std::string m_caBundle;
    std::string m_setupProblem;
    HttpCompletionQueue m_completions;
    std::mutex m_mutex;
    std::condition_variable m_jobReady;
    std::deque<Job> m_jobs;
    // Atomic because onProgress reads it during a transfer without holding m_mutex.
    std::atomic<bool> m_stopping = false;
    std::vector<std::thread> m_workers;
};

CurlHttpClient::CurlHttpClient(HttpClientConfig config)
    : m_impl(std::make_unique<Impl>(std::move(config))) {}

// Defaulted here, where Impl is complete, as unique_ptr needs that to delete it.
CurlHttpClient::~CurlHttpClient() = default;

HttpRequest CurlHttpClient::get(const std::string& url, Callback callback) {
    return m_impl->get(url, std::move(callback));
}

std::size_t CurlHttpClient::poll() {
    return m_impl->completions().poll();
}

void CurlHttpClient::setWakeCallback(std::function<void()> wake) {
    m_impl->completions().setWakeCallback(std::move(wake));
}

}  // namespace okey
