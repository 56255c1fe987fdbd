#pragma once

#include <string_view>

namespace okey {

// The one shared audio source of the client: named one-shot clips that may overlap.
class AudioOut {
  public:
    virtual ~AudioOut() = default;
    // Starts the clip (e.g. "Audio/snapp") on top of whatever plays; an unknown name plays nothing.
    virtual void play(std::string_view clipName) = 0;
    // True while any clip started through this source is still sounding.
    virtual bool isPlaying() const = 0;
    // Master volume 0..1 (0 = sound off).
    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;
};

}  // namespace okey
