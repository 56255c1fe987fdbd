/*
 * Builds short sounds from arithmetic alone. synthesizeClip matches a name, opens a Mix buffer of
 * fixed length, adds tones and filtered noise to it at given start times, and lets finish() scale
 * the sum to a peak and turn it into 16-bit samples. Because of that scaling, a voice's gain
 * matters only relative to the other voices of the same clip; loudness between clips is set by the
 * peak passed to finish().
 */
#include "app/audio/clip_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace okey {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

// A float buffer the clip recipes add their voices into.
class Mix {
  public:
    // The length is cut to whole samples: 0.5 s at 44100 Hz gives 22050. It never grows, so a
    // voice that runs past the end loses its tail.
    Mix(int rate, double seconds) : m_rate(rate), m_data(static_cast<size_t>(rate * seconds)) {}

    int rate() const { return m_rate; }

    // A tone with a short attack and an exponential decay; wave 0 = sine, 1 = triangle.
    void tone(double start, double freq, double length, double gain, double decay, int wave = 0,
              double glideTo = 0) {
        size_t first = static_cast<size_t>(start * m_rate);
        size_t count = static_cast<size_t>(length * m_rate);
        double phase = 0;
        for (size_t i = 0; i < count && first + i < m_data.size(); ++i) {
            double t = static_cast<double>(i) / m_rate;
            // A glideTo of 0 holds the pitch; otherwise the frequency moves in a straight line and
            // reaches glideTo at the end of the voice.
            double f = glideTo > 0 ? freq + (glideTo - freq) * (t / length) : freq;
            // Phase is summed in cycles, sample by sample, so a glide stays smooth and true. Using
            // f * t instead would bend too far: a glide from 1500 to 900 Hz would sound like 300
            // Hz at its end.
            phase += f / m_rate;
            double p = phase - std::floor(phase);
            // The triangle runs from 1 at p = 0 down to -1 at p = 0.5 and back. It therefore
            // starts at its top, and the envelope's attack is what hides that step.
            double v = wave == 1 ? 4 * std::abs(p - 0.5) - 1 : std::sin(kTwoPi * p);
            m_data[first + i] += static_cast<float>(v * gain * envelope(t, length, decay));
        }
    }

    // Noise through a one-pole low-pass whose cut-off moves from cutFrom to cutTo (Hz).
    void noise(double start, double length, double gain, double decay, double cutFrom,
               double cutTo) {
        size_t first = static_cast<size_t>(start * m_rate);
        size_t count = static_cast<size_t>(length * m_rate);
        double low = 0;
        for (size_t i = 0; i < count && first + i < m_data.size(); ++i) {
            double t = static_cast<double>(i) / m_rate;
            double cut = cutFrom + (cutTo - cutFrom) * (t / length);
            // The share of the gap to the new noise value that is closed per sample, between 0 and
            // 1 for a positive cut-off. At 44100 Hz a cut-off of 4000 gives about 0.43; a lower
            // one gives less and a duller sound.
            double a = 1 - std::exp(-kTwoPi * cut / m_rate);
            low += a * (nextNoise() - low);
            m_data[first + i] += static_cast<float>(low * gain * envelope(t, length, decay));
        }
    }

    std::vector<std::int16_t> finish(double peak = 0.6) const {
        float top = 0;
        for (float v : m_data) top = std::max(top, std::abs(v));
        // A silent or empty buffer has no peak to divide by and stays at zero.
        double scale = top > 0 ? peak / top : 0;
        std::vector<std::int16_t> out(m_data.size());
        // Five milliseconds, 220 samples at 44100 Hz, but at most half the clip so that the two
        // fades do not overlap. With a fade of 0 neither branch below is taken, so nothing is
        // divided by zero.
        size_t fade = std::min<size_t>(m_data.size() / 2, static_cast<size_t>(m_rate * 0.005));
        for (size_t i = 0; i < m_data.size(); ++i) {
            double edge = 1;
            if (i < fade) edge = static_cast<double>(i) / fade;
            if (i + fade >= m_data.size())
                edge = std::min(edge, static_cast<double>(m_data.size() - 1 - i) / fade);
            // A peak of at most 1 keeps the result inside 16 bits: 0.6 puts the loudest possible
            // sample at 19660.
            out[i] = static_cast<std::int16_t>(std::lround(m_data[i] * scale * edge * 32767));
        }
        return out;
    }

  private:
    // Three factors: a linear rise over 4 ms, an exponential fall, and a linear release over the
    // last 10 ms. In a voice of 0.09 s the release factor is 0.5 at t = 0.085 and 0 at the end. A
    // larger decay dies faster.
    static double envelope(double t, double length, double decay) {
        const double attack = 0.004;
        double rise = t < attack ? t / attack : 1;
        double release = std::min(1.0, (length - t) / 0.01);
        return rise * std::exp(-t * decay) * std::max(0.0, release);
    }

    double nextNoise() {
        // The unsigned product wraps at 32 bits by design. Dropping the low 8 bits, the least
        // random ones in such a generator, leaves 24, and dividing by 2^23 and subtracting 1 maps
        // them to -1 up to just under 1.
        m_seed = m_seed * 1664525u + 1013904223u;
        return static_cast<double>(m_seed >> 8) / (1u << 23) - 1;
    }

    int m_rate;
    std::vector<float> m_data;
    // A fixed start makes each clip come out the same on every run. It moves on between noise()
    // calls, so two bursts in one clip differ, and reordering those calls changes the samples.
    std::uint32_t m_seed = 12345;
};

// Equal temperament: 12 semitones double the frequency, so 0 gives 440 Hz, 12 gives 880 and 3
// about 523.
double note(int semitonesFromA4) {
    return 440 * std::pow(2.0, semitonesFromA4 / 12.0);
}

// A tile set down on wood: a knock of filtered noise over a short body tone.
std::vector<std::int16_t> tileClick(int rate, double body) {
    Mix m(rate, 0.09);
    m.noise(0, 0.05, 0.8, 90, 4000, 1500);
    m.tone(0, body, 0.09, 0.7, 55);
    m.tone(0, body * 2.7, 0.04, 0.2, 120);
    return m.finish();
}

}  // namespace

// Each name here needs a matching branch in synthesizeClip, which returns no samples for a name it
// does not know.
const std::vector<std::string>& clipNames() {
    static const std::vector<std::string> names = {
        "Audio/break",  "Audio/chat",  "Audio/chip",  "Audio/finish", "Audio/gift",
        "Audio/notify", "Audio/sit",   "Audio/snapp", "Audio/start",  "Audio/tile1",
        "Audio/tile2",  "Audio/tile3", "Audio/tile4", "Audio/turn",   "Audio/won"};
    return names;
}

std::vector<std::int16_t> synthesizeClip(std::string_view name, int rate) {
    if (name == "Audio/tile1") return tileClick(rate, 820);
    if (name == "Audio/tile2") return tileClick(rate, 700);
    if (name == "Audio/tile3") return tileClick(rate, 930);
    if (name == "Audio/tile4") {
        // Drawn from the pile: a slide then a tap.
        Mix m(rate, 0.2);
        m.noise(0, 0.09, 0.35, 20, 1200, 3000);
        m.noise(0.09, 0.06, 0.8, 80, 3500, 1200);
        m.tone(0.09, 640, 0.1, 0.6, 50);
        return m.finish();
    }
    if (name == "Audio/snapp") {
        Mix m(rate, 0.06);
        m.tone(0, 1500, 0.06, 1, 70, 0, 900);
        m.noise(0, 0.015, 0.3, 200, 6000, 3000);
        return m.finish(0.5);
    }
    if (name == "Audio/chat") {
        Mix m(rate, 0.35);
        m.tone(0, note(19), 0.2, 0.8, 14);      // E6
        m.tone(0.09, note(24), 0.26, 0.8, 12);  // A6
        return m.finish(0.45);
    }
    if (name == "Audio/notify") {
        Mix m(rate, 0.5);
        m.tone(0, note(12), 0.25, 0.8, 10, 1);    // A5
        m.tone(0.1, note(16), 0.25, 0.8, 10, 1);  // C#6
        m.tone(0.2, note(19), 0.3, 0.8, 8, 1);    // E6
        return m.finish(0.45);
    }
    if (name == "Audio/gift") {
        Mix m(rate, 0.6);
        const int steps[] = {15, 19, 22, 27};  // C6 E6 G6 C7
        for (int i = 0; i < 4; ++i) m.tone(i * 0.07, note(steps[i]), 0.35, 0.7, 9);
        m.noise(0, 0.5, 0.08, 6, 9000, 7000);
        return m.finish(0.5);
    }
    if (name == "Audio/chip") {
        // Two chips knocking: inharmonic partials that die fast, like metal rims.
        Mix m(rate, 0.3);
        // The second knock starts while the first still rings, and the two add up.
        for (double at : {0.0, 0.07}) {
            m.tone(at, 2400, 0.2, 0.6, 30);
            m.tone(at, 3710, 0.15, 0.4, 40);
            m.tone(at, 5120, 0.1, 0.25, 60);
            m.noise(at, 0.01, 0.4, 300, 8000, 6000);
        }
        return m.finish(0.5);
    }
    if (name == "Audio/sit") {
        Mix m(rate, 0.2);
        m.tone(0, 230, 0.2, 1, 22, 0, 150);
        m.noise(0, 0.03, 0.25, 120, 2000, 800);
        return m.finish(0.55);
    }
    if (name == "Audio/start") {
        // A whoosh that opens up, then a bright ping.
        Mix m(rate, 0.7);
        m.noise(0, 0.4, 0.9, 3, 300, 5000);
        m.tone(0.35, note(24), 0.35, 0.5, 8);
        m.tone(0.35, note(31), 0.3, 0.2, 10);
        return m.finish(0.5);
    }
    if (name == "Audio/turn") {
        Mix m(rate, 0.5);
        // Partials at one, two and three times 880 Hz fuse into a single bell-like note; the
        // higher ones are weaker and die sooner.
        m.tone(0, 880, 0.5, 0.8, 7);
        m.tone(0, 1760, 0.35, 0.25, 11);
        m.tone(0, 2640, 0.2, 0.1, 16);
        return m.finish(0.45);
    }
    if (name == "Audio/break") {
        // A crack: a hard noise burst over a falling low tone.
        Mix m(rate, 0.3);
        m.noise(0, 0.12, 1, 30, 6000, 1000);
        m.tone(0, 300, 0.3, 0.6, 12, 0, 120);
        return m.finish(0.6);
    }
    if (name == "Audio/finish") {
        Mix m(rate, 0.8);
        m.tone(0, note(19), 0.35, 0.8, 6, 1);     // E6
        m.tone(0.14, note(15), 0.35, 0.8, 6, 1);  // C6
        m.tone(0.28, note(12), 0.5, 0.8, 5, 1);   // A5
        return m.finish(0.45);
    }
    if (name == "Audio/won") {
        // A short fanfare: a rising arpeggio and a held chord.
        Mix m(rate, 1.3);
        const int steps[] = {3, 7, 10};  // C5 E5 G5
        for (int i = 0; i < 3; ++i) m.tone(i * 0.12, note(steps[i]), 0.2, 0.7, 6, 1);
        // The chord enters at 0.36 s, where a fourth arpeggio step of 0.12 s would fall, and ends
        // at 1.26 s, inside the 1.3 s buffer.
        for (int s : {15, 19, 22}) m.tone(0.36, note(s), 0.9, 0.5, 2.5, 1);
        m.tone(0.36, note(3), 0.9, 0.4, 2.5);
        return m.finish(0.5);
    }
    return {};
}

}  // namespace okey
