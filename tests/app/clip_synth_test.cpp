#include "app/audio/clip_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "app/audio/wav_encoding.h"

namespace okey {
namespace {

TEST(ClipSynth, EveryClipIsAShortCleanSound) {
    const int rate = 44100;
    ASSERT_EQ(clipNames().size(), 15u);
    for (const std::string& name : clipNames()) {
        auto s = synthesizeClip(name, rate);
        ASSERT_FALSE(s.empty()) << name;
        EXPECT_LE(s.size(), static_cast<size_t>(rate * 1.5)) << name;
        int peak = 0;
        for (auto v : s) peak = std::max(peak, std::abs(int(v)));
        // Audible, with headroom so overlapping clips do not clip at once.
        EXPECT_GT(peak, 8000) << name;
        EXPECT_LT(peak, 26000) << name;
        // Starts and ends at silence: no click when it begins or is cut.
        EXPECT_LT(std::abs(int(s.front())), 200) << name;
        EXPECT_LT(std::abs(int(s.back())), 200) << name;
    }
    EXPECT_TRUE(synthesizeClip("Audio/none", rate).empty());
    // A lower device rate gives the same length in time.
    EXPECT_EQ(synthesizeClip("Audio/won", 22050).size() * 2,
              synthesizeClip("Audio/won", 44100).size());
}

TEST(ClipSynth, TileClicksDiffer) {
    EXPECT_NE(synthesizeClip("Audio/tile1", 44100), synthesizeClip("Audio/tile2", 44100));
    EXPECT_NE(synthesizeClip("Audio/tile2", 44100), synthesizeClip("Audio/tile3", 44100));
}

TEST(WavEncoding, HeaderDescribesMono16BitPcm) {
    std::vector<std::int16_t> samples = {0, 1000, -1000, 32767};
    auto wav = encodeWav(samples, 22050);
    ASSERT_EQ(wav.size(), 44u + 8);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    auto u32 = [&](size_t at) {
        return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | uint32_t(wav[at + 3]) << 24;
    };
    EXPECT_EQ(u32(4), 36u + 8);
    EXPECT_EQ(u32(24), 22050u);
    EXPECT_EQ(u32(40), 8u);
    EXPECT_EQ(wav[22], 1);         // channels
    EXPECT_EQ(wav[34], 16);        // bits
    EXPECT_EQ(wav[44 + 6], 0xff);  // 32767 little-endian
    EXPECT_EQ(wav[44 + 7], 0x7f);
}

}  // namespace
}  // namespace okey
