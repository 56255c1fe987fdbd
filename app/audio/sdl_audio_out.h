#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/services/audio.h"

struct Mix_Chunk;

namespace okey {

// The shared audio source on SDL_mixer. The device opens for the first clip, and each clip is
// synthesised the first time it plays, in the format the device first opened with (a clip takes
// a millisecond or so; all of them at start-up would hold the first frame back); without a
// usable device every call still works and nothing sounds.
class SdlAudioOut : public AudioOut {
  public:
    SdlAudioOut();  // SDL's audio subsystem must be initialised before a clip plays
    ~SdlAudioOut() override;
    SdlAudioOut(const SdlAudioOut&) = delete;
    SdlAudioOut& operator=(const SdlAudioOut&) = delete;

    void play(std::string_view clipName) override;
    bool isPlaying() const override;
    void setVolume(float volume) override;
    float volume() const override { return m_volume; }

    // An open device plays silence when nothing sounds, waking a thread of its own some 40 times
    // a second; after `seconds` without a clip it is closed, and the next clip opens it again.
    // `now` is any steady clock in seconds, the same on every call.
    void rest(double now, double seconds = kRestAfterSeconds);
    static constexpr double kRestAfterSeconds = 5;

    bool deviceOpen() const { return m_open; }
    // The clips made so far.
    int clipCount() const { return static_cast<int>(m_clips.size()); }

  private:
    // Loads SDL_mixer and opens the device for the first time, learning its format.
    bool firstOpen();
    bool open();
    // The named clip, made now when it has not been (the device open); null when it cannot be.
    Mix_Chunk* clip(std::string_view name);

    bool m_tried = false;  // the first clip asked for the device
    bool m_open = false;
    bool m_usable = false;  // the device opened once and its clips were made for it
    int m_rate = 0;
    unsigned short m_format = 0;
    int m_channels = 0;
    double m_lastSound = -1;  // when a clip was last started or heard, by rest()'s clock
    static constexpr unsigned long long kRetryMs = 10000;
    unsigned long long m_retryAtMs = 0;  // SDL ticks before which a closed device stays closed
    float m_volume = 1;
    std::map<std::string, Mix_Chunk*, std::less<>> m_clips;
};

}  // namespace okey
