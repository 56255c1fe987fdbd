/*
 * Makes pictures from queued art, on worker threads or, where there are none, inside collect() and
 * waitAll(). A job moves from m_jobs through a worker to m_results, and its key stays in
 * m_inFlight until collect() hands the picture out. The worker path also counts the bytes of
 * started pictures, and only collecting gives that room back, so a caller that stops collecting
 * eventually stops the workers. One mutex guards the state shared with the workers.
 */
#include "app/render/art_rasterizer.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>

namespace okey {

ArtRasterizer::ArtRasterizer(std::function<void()> ready, int threads, long long bytesInFlight)
    : m_ready(std::move(ready)), m_bytesLimit(bytesInFlight) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page without threads makes its art in the frames that collect it.
    threads = 0;
    return;
#endif
    // One core is left for the calling thread: 4 cores give 3 workers, 16 give 4, and an unknown
    // count of 0 gives 1.
    if (threads <= 0)
        threads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()) - 1, 1, 4);
    for (int i = 0; i < threads; ++i) m_threads.emplace_back([this] { work(); });
}

ArtRasterizer::~ArtRasterizer() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_jobs.clear();
    }
    m_jobsChanged.notify_all();
    // Joined without holding the mutex, which the workers need in order to see m_stopping. Once
    // they have ended, the uncollected surfaces can be freed without a lock.
    for (auto& t : m_threads) t.join();
    for (Result& r : m_results)
        if (r.surface) SDL_FreeSurface(r.surface);
}

void ArtRasterizer::request(const std::string& key, ArtSource source, int width, int height,
                            const std::string& group, std::string* superseded) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_inFlight.insert(key).second) return;
        if (!group.empty())
            for (Job& waiting : m_jobs)
                if (waiting.group == group) {
                    // The old key is erased before it is moved out, and must go so that the same
                    // size can be asked for again later. The new job keeps the old one's place in
                    // the queue.
                    m_inFlight.erase(waiting.key);
                    if (superseded) *superseded = std::move(waiting.key);
                    waiting = {key, group, std::move(source), width, height};
                    return;
                }
        m_jobs.push_back({key, group, std::move(source), width, height});
    }
    m_jobsChanged.notify_one();
}

std::vector<ArtRasterizer::Result> ArtRasterizer::collect() {
    if (m_threads.empty()) workInline(kInlineSeconds);
    std::vector<Result> out;
    {
        std::lock_guard lock(m_mutex);
        out.swap(m_results);
        for (const Result& r : out) {
            m_inFlight.erase(r.key);
            if (auto it = m_started.find(r.key); it != m_started.end()) {
                m_startedBytes -= it->second;
                m_started.erase(it);
            }
        }
    }
    // Room for the pictures that waited.
    if (!out.empty()) m_jobsChanged.notify_all();
    return out;
}

bool ArtRasterizer::fits(const Job& job) const {
    // With the default limit of 6291456 bytes, a 1024 x 1024 picture takes 4194304, so a second
    // one waits. A 2048 x 2048 picture exceeds the limit and starts only when nothing else is
    // counted.
    return m_started.empty() || m_startedBytes + job.bytes() <= m_bytesLimit;
}

int ArtRasterizer::pending() const {
    std::lock_guard lock(m_mutex);
    return static_cast<int>(m_inFlight.size());
}

bool ArtRasterizer::waitAll(double timeoutSeconds) {
    if (m_threads.empty()) workInline(timeoutSeconds);
    std::unique_lock lock(m_mutex);
    m_resultsChanged.wait_for(lock, std::chrono::duration<double>(timeoutSeconds), [this] {
        // Here the uncollected results hold the room that the next job needs, so no worker can go
        // on. Waiting longer would only use up the timeout; the caller collects and calls again.
        const bool stalled =
            m_working == 0 && !m_results.empty() && !m_jobs.empty() && !fits(m_jobs.front());
        return (m_jobs.empty() && m_results.size() == m_inFlight.size()) || stalled;
    });
    return m_jobs.empty() && m_results.size() == m_inFlight.size();
}

void ArtRasterizer::workInline(double seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Makes one job even when no time is given, so repeated calls get through the queue.
    bool first = true;
    while (!m_jobs.empty() && (first || std::chrono::steady_clock::now() < until)) {
        first = false;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        SDL_Surface* s = rasterizeArt(job.source, job.width, job.height);
        m_results.push_back({std::move(job.key), s});
    }
    // What is left is made in the next frames.
    if (!m_jobs.empty() && m_ready) m_ready();
}

void ArtRasterizer::work() {
    while (true) {
        Job job;
        {
            std::unique_lock lock(m_mutex);
            // Only the front job is tested, so a large one waiting for room also holds back
            // smaller ones behind it.
            m_jobsChanged.wait(
                lock, [this] { return m_stopping || (!m_jobs.empty() && fits(m_jobs.front())); });
            if (m_stopping) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_started.emplace(job.key, job.bytes());
            m_startedBytes += job.bytes();
            ++m_working;
        }
        // Done without the lock, so requests and collecting go on meanwhile.
        SDL_Surface* s = rasterizeArt(job.source, job.width, job.height);
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) {
                if (s) SDL_FreeSurface(s);
                return;
            }
            m_results.push_back({std::move(job.key), s});
            --m_working;
        }
        m_resultsChanged.notify_all();
        // Called after the lock is released, so the callback may use this object without
        // deadlocking.
        if (m_ready) m_ready();
    }
}

}  // namespace okey
