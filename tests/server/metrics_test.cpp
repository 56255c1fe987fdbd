/*
 * Checks the server's measurements with fixed inputs: quantiles of a histogram, a rate over a
 * sliding minute, and the text that Prometheus reads. Times are passed to the rate meter by the
 * test, so nothing here waits for a clock. The registry test fills a few families first and then
 * looks for single lines in the output, leaving their order open.
 */
#include "server/metrics/metrics.h"

#include <gtest/gtest.h>

#include <string>

namespace okey::server {
namespace {

TEST(Histogram, QuantilesFallWithinTheBucketOfTheTruth) {
    Histogram h;
    EXPECT_EQ(h.quantile(0.99), 0);
    // With 98 values of 1 ms and two larger ones there are 100 in all, so the 0.99 quantile lands
    // on the 99th, which is 0.2.
    for (int i = 0; i < 98; ++i) h.observe(0.001);  // 1 ms
    h.observe(0.2);
    h.observe(30);  // beyond the last bound
    EXPECT_EQ(h.count(), 100);
    EXPECT_GT(h.quantile(0.5), 0.0008);
    EXPECT_LE(h.quantile(0.5), 0.0016);
    EXPECT_GT(h.quantile(0.99), 0.1);
    EXPECT_LE(h.quantile(0.99), 0.21);
    // The value 30 has no finite bucket, so the highest quantile reports the last bound, while
    // count and sum still include it.
    EXPECT_EQ(h.quantile(1.0), Histogram::bound(Histogram::kBuckets - 1));
    EXPECT_NEAR(h.sum(), 0.098 + 0.2 + 30, 1e-6);
}

TEST(RateMeter, CountsTheLastMinuteOnly) {
    RateMeter rate;
    const RateMeter::Clock::time_point start{std::chrono::hours(1)};
    // Four marks a second from 0 to 29.75 s make 120, and 120 over 60 seconds is the 2.0 expected
    // at 30 s.
    for (int i = 0; i < 120; ++i) rate.mark(start + std::chrono::milliseconds(i * 250));
    EXPECT_DOUBLE_EQ(rate.perSecond(start + std::chrono::seconds(30)), 2.0);
    // At 75 s the minute began at 16 s: the marks of 16 s to 30 s, four a second.
    EXPECT_DOUBLE_EQ(rate.perSecond(start + std::chrono::seconds(75)), 56.0 / 60);
    EXPECT_DOUBLE_EQ(rate.perSecond(start + std::chrono::hours(2)), 0.0);
}

TEST(Metrics, WritesPrometheusTextFormat) {
    Metrics metrics;
    metrics.counter("okey_refused_total", "Refused.", "limit=\"signups\"").add(3);
    // Asking again with the same name and labels returns the same counter, so 3 and 1 add up to
    // the 4 found below.
    auto& same = metrics.counter("okey_refused_total", "Refused.", "limit=\"signups\"");
    same.add();
    // Never incremented, yet it must appear in the text with the value 0.
    metrics.counter("okey_refused_total", "Refused.", "limit=\"chat\"");
    metrics.gauge("okey_tables", "Open tables.", [] { return 12.0; });
    metrics.histogram("okey_move_seconds", "Moves.").observe(0.0001);
    // A name belongs to one kind of metric; okey_tables is already a gauge.
    EXPECT_THROW(metrics.histogram("okey_tables", "again"), std::logic_error);

    const std::string text = metrics.text();
    // Buckets are cumulative and include their bound: 0.0001 is missing from le="5e-05" but
    // counted in le="0.0001" and again in +Inf.
    for (const char* line :
         {"# TYPE okey_refused_total counter\n", "okey_refused_total{limit=\"signups\"} 4\n",
          "okey_refused_total{limit=\"chat\"} 0\n", "# TYPE okey_tables gauge\nokey_tables 12\n",
          "# TYPE okey_move_seconds histogram\n", "okey_move_seconds_bucket{le=\"5e-05\"} 0\n",
          "okey_move_seconds_bucket{le=\"0.0001\"} 1\n",
          "okey_move_seconds_bucket{le=\"+Inf\"} 1\n", "okey_move_seconds_count 1\n",
          "# TYPE okey_move_seconds_p99 gauge\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
    }
    // One HELP and TYPE per family, however many series it has.
    EXPECT_EQ(text.find("# TYPE okey_refused_total"), text.rfind("# TYPE okey_refused_total"));
}

}  // namespace
}  // namespace okey::server
