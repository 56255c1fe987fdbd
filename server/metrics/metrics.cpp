/*
 * Keeps the server's counters, gauges, rates and histograms by name and writes them out in the
 * Prometheus text format. Registering finds or creates a family and returns a reference to the
 * metric, which the caller keeps and updates from then on. The families hold pointers to the same
 * objects, so the containers that own them must not move their elements as they grow. Registration
 * and text() share one lock; histograms record through relaxed atomics instead, and each rate
 * meter has its own lock.
 */
#include "server/metrics/metrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace okey::server {
namespace {

// Infinity is spelled the way the text format wants it. Other values get up to nine significant
// digits: 0.25 stays "0.25", 1234567890 becomes "1.23456789e+09".
std::string number(double value) {
    if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// Joins label text that is already formatted: a="1" and b="2" give {a="1",b="2"}. With no labels
// at all the braces are left out too.
std::string braced(const std::string& labels, const std::string& more = {}) {
    std::string all = labels;
    if (!more.empty()) all += (all.empty() ? "" : ",") + more;
    return all.empty() ? "" : "{" + all + "}";
}

}  // namespace

void Histogram::observe(double seconds) {
    // Written as a negation so that NaN is caught along with negative values; `seconds < 0` would
    // let NaN through to the integer cast below.
    if (!(seconds >= 0)) seconds = 0;
    // Finds the first bound that is not exceeded. A value equal to a bound belongs to that bucket,
    // as the `le` label promises, and one above them all lands in the extra bucket at index
    // kBuckets.
    size_t bucket = 0;
    while (bucket < kBuckets && seconds > bound(bucket)) ++bucket;
    m_buckets[bucket].fetch_add(1, std::memory_order_relaxed);
    m_count.fetch_add(1, std::memory_order_relaxed);
    // The cap keeps the cast in range: 1e9 seconds are 1e18 nanoseconds, which fits in an int64_t,
    // and an infinite value is cut to the same.
    m_sumNanos.fetch_add(static_cast<int64_t>(std::min(seconds, 1e9) * 1e9),
                         std::memory_order_relaxed);
}

void Histogram::observeSince(std::chrono::steady_clock::time_point began) {
    observe(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count());
}

double Histogram::sum() const {
    return static_cast<double>(m_sumNanos.load(std::memory_order_relaxed)) / 1e9;
}

std::array<int64_t, Histogram::kBuckets + 1> Histogram::buckets() const {
    std::array<int64_t, kBuckets + 1> counts{};
    // The buckets are read one after another while others may still record, so the copy is not a
    // snapshot of one instant.
    for (size_t i = 0; i <= kBuckets; ++i) counts[i] = m_buckets[i].load(std::memory_order_relaxed);
    return counts;
}

// Finds the bucket where the wanted rank falls and interpolates inside it. With bounds 1 and 2,
// counts 4 and 6 and q = 0.5, the rank is 5; the first bucket ends at 4, so the result lies 1/6
// into the second, about 1.17.
double Histogram::quantile(double q) const {
    const auto counts = buckets();
    int64_t total = 0;
    // Summed from the copy rather than taken from m_count, so that the rank fits the counts walked
    // below.
    for (int64_t c : counts) total += c;
    if (total == 0) return 0;
    const double rank = q * static_cast<double>(total);
    int64_t below = 0;
    for (size_t i = 0; i <= kBuckets; ++i) {
        // Empty buckets are skipped even at rank 0, which also keeps the division below from
        // dividing by zero.
        if (counts[i] == 0 || static_cast<double>(below + counts[i]) < rank) {
            below += counts[i];
            continue;
        }
        // Above the last bound nothing tells how far: its lower edge is the honest answer.
        if (i == kBuckets) return bound(kBuckets - 1);
        const double low = i == 0 ? 0 : bound(i - 1);
        const double share = (rank - static_cast<double>(below)) / static_cast<double>(counts[i]);
        return low + (bound(i) - low) * std::clamp(share, 0.0, 1.0);
    }
    return bound(kBuckets - 1);
}

// Moves the ring of one-second slots on to `second`, emptying those that now stand for a new
// second. Callers hold m_mutex.
void RateMeter::advance(int64_t second) {
    // On first use, or after a gap as long as the whole ring, no slot holds a count that still
    // matters.
    if (m_second < 0 || second - m_second >= kSeconds) {
        m_slots.fill(0);
    } else {
        // Only the seconds passed since are emptied: from 100 to 103 these are the slots of 101,
        // 102 and 103. A time earlier than m_second empties none.
        for (int64_t s = m_second + 1; s <= second; ++s) m_slots[s % kSeconds] = 0;
    }
    if (second > m_second) m_second = second;
}

void RateMeter::mark(Clock::time_point now) {
    const int64_t second =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    std::lock_guard lock(m_mutex);
    // Must come before the increment, or the slot would still hold the count from an earlier turn
    // of the ring.
    advance(second);
    ++m_slots[second % kSeconds];
}

double RateMeter::perSecond(Clock::time_point now) {
    const int64_t second =
        std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    std::lock_guard lock(m_mutex);
    advance(second);
    int64_t total = 0;
    for (int64_t c : m_slots) total += c;
    // Divides by the full window even when marks began only lately, so a new meter climbs to its
    // rate gradually: a steady 10 per second shows as half that when half the window has passed.
    return static_cast<double>(total) / static_cast<double>(kSeconds);
}

// Callers hold m_mutex. A name already registered with the same kind returns its family and keeps
// the first help text; with another kind it throws.
Metrics::Family& Metrics::family(const std::string& name, const std::string& help, Kind kind) {
    for (auto& f : m_families) {
        if (f.name != name) continue;
        if (f.kind != kind) throw std::logic_error("metrics: " + name + " registered twice");
        return f;
    }
    return m_families.emplace_back(Family{name, help, kind, {}});
}

Counter& Metrics::counter(const std::string& name, const std::string& help,
                          const std::string& labels) {
    std::lock_guard lock(m_mutex);
    auto& f = family(name, help, Kind::Counter);
    for (auto& s : f.series) {
        // The same name and labels give the same counter, so several places can add to one series.
        if (s.labels == labels) return *s.counter;
    }
    auto& counter = m_counters.emplace_back();
    f.series.push_back(Series{labels, &counter, nullptr, nullptr, {}});
    return counter;
}

Histogram& Metrics::histogram(const std::string& name, const std::string& help) {
    std::lock_guard lock(m_mutex);
    auto& f = family(name, help, Kind::Histogram);
    // Histograms have no labels, so a family holds a single series and a repeated registration
    // returns it.
    if (!f.series.empty()) return *f.series.front().histogram;
    auto& histogram = m_histograms.emplace_back();
    f.series.push_back(Series{{}, nullptr, &histogram, nullptr, {}});
    return histogram;
}

RateMeter& Metrics::rate(const std::string& name, const std::string& help) {
    std::lock_guard lock(m_mutex);
    auto& f = family(name, help, Kind::Rate);
    if (!f.series.empty()) return *f.series.front().rate;
    auto& rate = m_rates.emplace_back();
    f.series.push_back(Series{{}, nullptr, nullptr, &rate, {}});
    return rate;
}

void Metrics::gauge(const std::string& name, const std::string& help,
                    std::function<double()> read) {
    std::lock_guard lock(m_mutex);
    auto& f = family(name, help, Kind::Gauge);
    f.series.clear();  // a later registration replaces the reader (a restarted service)
    // The reader runs inside text() with the lock held, so it must not register metrics or call
    // text() on this object, and what it refers to must live as long as it is registered.
    f.series.push_back(Series{{}, nullptr, nullptr, nullptr, std::move(read)});
}

std::string Metrics::text() const {
    std::lock_guard lock(m_mutex);
    std::string out;
    auto head = [&](const Family& f, const char* type) {
        out += "# HELP " + f.name + " " + f.help + "\n# TYPE " + f.name + " " + type + "\n";
    };
    for (const auto& f : m_families) {
        switch (f.kind) {
            case Kind::Counter:
                head(f, "counter");
                for (const auto& s : f.series) {
                    out +=
                        f.name + braced(s.labels) + " " + std::to_string(s.counter->value()) + "\n";
                }
                break;
            case Kind::Gauge:
                head(f, "gauge");
                for (const auto& s : f.series) out += f.name + " " + number(s.read()) + "\n";
                break;
            case Kind::Rate:
                // The text format has no type for rates, so the value per second is shown as a
                // gauge.
                head(f, "gauge");
                for (const auto& s : f.series) {
                    out += f.name + " " + number(s.rate->perSecond()) + "\n";
                }
                break;
            case Kind::Histogram: {
                head(f, "histogram");
                const Histogram& h = *f.series.front().histogram;
                const auto counts = h.buckets();
                int64_t cumulative = 0;
                for (size_t i = 0; i <= Histogram::kBuckets; ++i) {
                    // The buckets count separately, while the format wants each to include those
                    // below it: counts of 3, 2 and 1 are written as 3, 5 and 6.
                    cumulative += counts[i];
                    const std::string le =
                        i == Histogram::kBuckets ? "+Inf" : number(Histogram::bound(i));
                    out +=
                        f.name + "_bucket{le=\"" + le + "\"} " + std::to_string(cumulative) + "\n";
                }
                out += f.name + "_sum " + number(h.sum()) + "\n";
                // Uses the running total instead of m_count, so `_count` equals the "+Inf" bucket
                // even if observations arrive while this is written.
                out += f.name + "_count " + std::to_string(cumulative) + "\n";
                // The two quantiles the staff and the load bench read, since the start.
                for (const char* q : {"p50", "p99"}) {
                    const std::string name = f.name + "_" + q;
                    out += "# HELP " + name + " " + q + " of " + f.name + " since the start\n";
                    out += "# TYPE " + name + " gauge\n";
                    // The second character tells the two names apart: '5' in "p50", '9' in "p99".
                    out += name + " " + number(h.quantile(q[1] == '5' ? 0.5 : 0.99)) + "\n";
                }
                break;
            }
        }
    }
    return out;
}

}  // namespace okey::server
