#include "app/audio/sdl_audio_out.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "app/audio/clip_synth.h"
#include "app/audio/wav_encoding.h"

namespace okey {

namespace {
// Enough voices for a burst of tile clicks over a chime without cutting any off.
constexpr int kVoices = 16;

bool isClip(std::string_view name) {
    const auto& names = clipNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}
}  // namespace

SdlAudioOut::SdlAudioOut() {
    if (!open()) return;
    Mix_QuerySpec(&m_rate, &m_format, &m_channels);
    m_usable = true;
}

Mix_Chunk* SdlAudioOut::clip(std::string_view name) {
    if (auto it = m_clips.find(name); it != m_clips.end()) return it->second;
    std::vector<std::uint8_t> wav = encodeWav(synthesizeClip(name, m_rate), m_rate);
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 1);
    if (!chunk)
        SDL_Log("okey: clip %.*s not made (%s)", static_cast<int>(name.size()), name.data(),
                Mix_GetError());
    // A clip that could not be made is not tried again.
    m_clips.emplace(std::string(name), chunk);
    return chunk;
}

SdlAudioOut::~SdlAudioOut() {
    if (m_open) Mix_HaltChannel(-1);
    // The clips outlive a closed device: they are plain memory in its format.
    for (auto& [name, chunk] : m_clips)
        if (chunk) Mix_FreeChunk(chunk);
    if (m_open) Mix_CloseAudio();
}

bool SdlAudioOut::open() {
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_Log("okey: no sound (%s)", Mix_GetError());
        return false;
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    // The clips were converted for the device's first format; another would play them wrong.
    if (m_usable && (rate != m_rate || format != m_format || channels != m_channels)) {
        SDL_Log("okey: the sound device came back in another format; no sound");
        Mix_CloseAudio();
        m_usable = false;
        return false;
    }
    m_open = true;
    Mix_AllocateChannels(kVoices);
    setVolume(m_volume);
    return true;
}

void SdlAudioOut::play(std::string_view clipName) {
    if (!m_usable || !isClip(clipName)) return;
    if (!m_open) {
        // A device that would not open again (unplugged, the sound server gone) is not asked on
        // every clip: each try may keep the frame waiting.
        if (SDL_GetTicks64() < m_retryAtMs) return;
        if (!open()) {
            m_retryAtMs = SDL_GetTicks64() + kRetryMs;
            return;
        }
    }
    // Made while the device is open: SDL_mixer converts a clip to the open device's format.
    Mix_Chunk* chunk = clip(clipName);
    if (!chunk) return;
    Mix_PlayChannel(-1, chunk, 0);
    m_lastSound = -1;  // rest() takes the time on its next call
}

bool SdlAudioOut::isPlaying() const {
    return m_open && Mix_Playing(-1) > 0;
}

void SdlAudioOut::rest(double now, double seconds) {
    if (!m_open) return;
    if (Mix_Playing(-1) > 0 || m_lastSound < 0) {
        m_lastSound = now;
        return;
    }
    if (now - m_lastSound < seconds) return;
    Mix_CloseAudio();
    m_open = false;
}

void SdlAudioOut::setVolume(float volume) {
    m_volume = std::clamp(volume, 0.f, 1.f);
    // SDL_mixer 2.6 has no master volume; every voice gets the same level instead.
    if (m_open) Mix_Volume(-1, static_cast<int>(std::lround(m_volume * MIX_MAX_VOLUME)));
}

}  // namespace okey
