#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/services/audio.h"

namespace okey {

// Records every clip asked for; a test decides whether the source counts as busy.
class FakeAudioOut : public AudioOut {
  public:
    void play(std::string_view clipName) override { m_plays.emplace_back(clipName); }
    bool isPlaying() const override { return m_playing; }
    void setVolume(float volume) override { m_volume = volume; }
    float volume() const override { return m_volume; }

    const std::vector<std::string>& plays() const { return m_plays; }
    void clearPlays() { m_plays.clear(); }
    void setPlaying(bool playing) { m_playing = playing; }

  private:
    std::vector<std::string> m_plays;
    bool m_playing = false;
    float m_volume = 1;
};

}  // namespace okey
