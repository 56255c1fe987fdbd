#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/services/audio.h"

struct Mix_Chunk;

namespace okey {

// The shared audio source on SDL_mixer. The clips are synthesised when the device opens; without
// a usable device every call still works and nothing sounds.
class SdlAudioOut : public AudioOut {
  public:
    SdlAudioOut();  // SDL's audio subsystem must be initialised
    ~SdlAudioOut() override;
    SdlAudioOut(const SdlAudioOut&) = delete;
    SdlAudioOut& operator=(const SdlAudioOut&) = delete;

    void play(std::string_view clipName) override;
    bool isPlaying() const override;
    void setVolume(float volume) override;
    float volume() const override { return m_volume; }

    bool deviceOpen() const { return m_open; }
    int clipCount() const { return static_cast<int>(m_clips.size()); }

  private:
    bool m_open = false;
    float m_volume = 1;
    std::map<std::string, Mix_Chunk*, std::less<>> m_clips;
};

}  // namespace okey
