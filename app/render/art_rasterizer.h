#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/render/art_files.h"

namespace okey {

// Rasterises art on worker threads, so a frame never waits for a large SVG: the frame asks,
// draws what it already has, and picks the picture up in a later frame. `ready` is called (on
// a worker) whenever a picture is done, to wake the UI thread.
class ArtRasterizer {
  public:
    struct Result {
        std::string key;
        SDL_Surface* surface = nullptr;  // null when the art could not be decoded
    };

    // At most `bytesInFlight` of pictures are made or wait to be collected at a time (one
    // larger picture alone), so a screen that opens with many big pictures does not hold them
    // all twice over (the picture and its copy in a texture) at once.
    explicit ArtRasterizer(std::function<void()> ready, int threads = 0,
                           long long bytesInFlight = kBytesInFlight);
    ~ArtRasterizer();
    ArtRasterizer(const ArtRasterizer&) = delete;
    ArtRasterizer& operator=(const ArtRasterizer&) = delete;

    // Queues the work unless the key is already queued or being worked on. A request of a
    // `group` (the node showing it) takes the place of one of the same group still waiting,
    // whose key goes to `superseded`: a picture growing in an animation asks for a new size
    // every frame, and only the newest is worth making.
    void request(const std::string& key, ArtSource source, int width, int height,
                 const std::string& group = {}, std::string* superseded = nullptr);
    // The finished pictures since the last call; the caller owns the surfaces.
    std::vector<Result> collect();
    // Asked for and not yet collected.
    int pending() const;
    // Blocks until every request is done, or until the finished ones must be collected before
    // the rest can be made, or until the timeout passes; true when none is left.
    bool waitAll(double timeoutSeconds);

    static constexpr long long kBytesInFlight = 6ll << 20;
    // Without threads, how long one collect() may spend making art.
    static constexpr double kInlineSeconds = 0.012;

  private:
    struct Job {
        std::string key;
        std::string group;
        ArtSource source;
        int width = 0;
        int height = 0;
        long long bytes() const { return static_cast<long long>(width) * height * 4; }
    };
    void work();
    bool fits(const Job& job) const;
    // Without threads (the browser build): the queued jobs made on the calling thread, for at
    // most `seconds` (at least one job).
    void workInline(double seconds);

    std::function<void()> m_ready;
    mutable std::mutex m_mutex;
    std::condition_variable m_jobsChanged;
    std::condition_variable m_resultsChanged;
    std::deque<Job> m_jobs;
    std::vector<Result> m_results;
    std::set<std::string> m_inFlight;            // queued, being made or done but not collected
    std::map<std::string, long long> m_started;  // being made or done but not collected: bytes
    long long m_startedBytes = 0;
    long long m_bytesLimit;
    int m_working = 0;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace okey
