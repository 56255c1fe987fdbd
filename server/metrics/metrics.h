#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace okey::server {

// A count that only grows. Lock-free: counted from any thread.
class Counter {
  public:
    void add(int64_t n = 1) { m_value.fetch_add(n, std::memory_order_relaxed); }
    int64_t value() const { return m_value.load(std::memory_order_relaxed); }

  private:
    std::atomic<int64_t> m_value{0};
};

// Durations in seconds in buckets that double from 50 µs to about 13 s, so that a quantile
// reads within a factor of two of the truth at any scale, from any thread, without a lock.
class Histogram {
  public:
    static constexpr size_t kBuckets = 19;  // and one above the last bound
    static double bound(size_t bucket) { return 50e-6 * static_cast<double>(1u << bucket); }

    void observe(double seconds);
    void observeSince(std::chrono::steady_clock::time_point began);
    int64_t count() const { return m_count.load(std::memory_order_relaxed); }
    double sum() const;
    // The `q` quantile (0.5, 0.99) of all observed, interpolated within its bucket; 0 when
    // nothing was observed.
    double quantile(double q) const;
    // The observations in each bucket (not cumulative); the last is above every bound.
    std::array<int64_t, kBuckets + 1> buckets() const;

  private:
    std::array<std::atomic<int64_t>, kBuckets + 1> m_buckets{};
    std::atomic<int64_t> m_count{0};
    std::atomic<int64_t> m_sumNanos{0};
};

// Events per second over the last minute (hands dealt, say).
class RateMeter {
  public:
    using Clock = std::chrono::steady_clock;
    void mark(Clock::time_point now = Clock::now());
    double perSecond(Clock::time_point now = Clock::now());

  private:
    static constexpr int64_t kSeconds = 60;
    void advance(int64_t second);  // under m_mutex

    std::mutex m_mutex;
    std::array<int64_t, kSeconds> m_slots{};
    int64_t m_second = -1;  // the second of the newest slot
};

// The figures of one node in Prometheus's text format. A figure is registered once (at start)
// and then counted without the registry's lock; a figure read from elsewhere is a function.
class Metrics {
  public:
    // `labels` as Prometheus writes them, without braces: limit="signups".
    Counter& counter(const std::string& name, const std::string& help,
                     const std::string& labels = {});
    Histogram& histogram(const std::string& name, const std::string& help);
    RateMeter& rate(const std::string& name, const std::string& help);
    void gauge(const std::string& name, const std::string& help, std::function<double()> read);

    std::string text() const;

  private:
    enum class Kind { Counter, Gauge, Histogram, Rate };
    struct Series {
        std::string labels;
        Counter* counter = nullptr;
        Histogram* histogram = nullptr;
        RateMeter* rate = nullptr;
        std::function<double()> read;
    };
    struct Family {
        std::string name;
        std::string help;
        Kind kind;
        std::vector<Series> series;
    };
    Family& family(const std::string& name, const std::string& help, Kind kind);  // m_mutex

    mutable std::mutex m_mutex;
    std::deque<Family> m_families;
    std::deque<Counter> m_counters;
    std::deque<Histogram> m_histograms;
    std::deque<RateMeter> m_rates;
};

}  // namespace okey::server
