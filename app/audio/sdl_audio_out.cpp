#include "app/audio/sdl_audio_out.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "app/audio/clip_synth.h"
#include "app/audio/wav_encoding.h"
#ifndef __EMSCRIPTEN__
#include "platform/dynlib/shared_library.h"
#endif

namespace okey {

namespace {
// Enough voices for a burst of tile clicks over a chime without cutting any off.
constexpr int kVoices = 16;

// The SDL_mixer calls made here. On the desktop the library (with its decoders and their own
// libraries, none of which the synthesised clips need) is loaded when the first clip plays, so
// a run that plays none never loads it; the browser build has it linked in.
struct Mixer {
    decltype(&Mix_OpenAudio) openAudio = nullptr;
    decltype(&Mix_QuerySpec) querySpec = nullptr;
    decltype(&Mix_LoadWAV_RW) loadWav = nullptr;
    decltype(&Mix_HaltChannel) haltChannel = nullptr;
    decltype(&Mix_FreeChunk) freeChunk = nullptr;
    decltype(&Mix_CloseAudio) closeAudio = nullptr;
    decltype(&Mix_AllocateChannels) allocateChannels = nullptr;
    decltype(&Mix_PlayChannelTimed) playChannelTimed = nullptr;
    decltype(&Mix_Playing) playing = nullptr;
    decltype(&Mix_Volume) volume = nullptr;
};

// Null when SDL_mixer cannot be had: then nothing sounds.
const Mixer* mixer() {
    static const Mixer* loaded = []() -> const Mixer* {
        static Mixer m;
#ifdef __EMSCRIPTEN__
        m = {&Mix_OpenAudio, &Mix_QuerySpec,  &Mix_LoadWAV_RW,       &Mix_HaltChannel,
             &Mix_FreeChunk, &Mix_CloseAudio, &Mix_AllocateChannels, &Mix_PlayChannelTimed,
             &Mix_Playing,   &Mix_Volume};
#else
        try {
            static const SharedLibrary library("libSDL2_mixer-2.0.so.0");
            library.bind(m.openAudio, "Mix_OpenAudio");
            library.bind(m.querySpec, "Mix_QuerySpec");
            library.bind(m.loadWav, "Mix_LoadWAV_RW");
            library.bind(m.haltChannel, "Mix_HaltChannel");
            library.bind(m.freeChunk, "Mix_FreeChunk");
            library.bind(m.closeAudio, "Mix_CloseAudio");
            library.bind(m.allocateChannels, "Mix_AllocateChannels");
            library.bind(m.playChannelTimed, "Mix_PlayChannelTimed");
            library.bind(m.playing, "Mix_Playing");
            library.bind(m.volume, "Mix_Volume");
        } catch (const std::exception& e) {
            SDL_Log("okey: no sound (%s)", e.what());
            return nullptr;
        }
#endif
        return &m;
    }();
    return loaded;
}

bool isClip(std::string_view name) {
    const auto& names = clipNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}
}  // namespace

SdlAudioOut::SdlAudioOut() = default;

Mix_Chunk* SdlAudioOut::clip(std::string_view name) {
    if (auto it = m_clips.find(name); it != m_clips.end()) return it->second;
    std::vector<std::uint8_t> wav = encodeWav(synthesizeClip(name, m_rate), m_rate);
    SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    Mix_Chunk* chunk = mixer()->loadWav(rw, 1);
    if (!chunk)
        SDL_Log("okey: clip %.*s not made (%s)", static_cast<int>(name.size()), name.data(),
                Mix_GetError());
    // A clip that could not be made is not tried again.
    m_clips.emplace(std::string(name), chunk);
    return chunk;
}

SdlAudioOut::~SdlAudioOut() {
    if (!m_tried) return;
    const Mixer& mix = *mixer();
    if (m_open) mix.haltChannel(-1);
    // The clips outlive a closed device: they are plain memory in its format.
    for (auto& [name, chunk] : m_clips)
        if (chunk) mix.freeChunk(chunk);
    if (m_open) mix.closeAudio();
}

bool SdlAudioOut::firstOpen() {
    m_tried = true;
    if (!mixer() || !open()) return false;
    mixer()->querySpec(&m_rate, &m_format, &m_channels);
    m_usable = true;
    return true;
}

bool SdlAudioOut::open() {
    const Mixer& mix = *mixer();
    if (mix.openAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_Log("okey: no sound (%s)", Mix_GetError());
        return false;
    }
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    mix.querySpec(&rate, &format, &channels);
    // The clips were converted for the device's first format; another would play them wrong.
    if (m_usable && (rate != m_rate || format != m_format || channels != m_channels)) {
        SDL_Log("okey: the sound device came back in another format; no sound");
        mix.closeAudio();
        m_usable = false;
        return false;
    }
    m_open = true;
    mix.allocateChannels(kVoices);
    setVolume(m_volume);
    return true;
}

void SdlAudioOut::play(std::string_view clipName) {
    if (!isClip(clipName)) return;
    // The device opens for the first clip: a start with nothing to play waits for no device.
    if (!m_tried && !firstOpen()) return;
    if (!m_usable) return;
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
    mixer()->playChannelTimed(-1, chunk, 0, -1);
    m_lastSound = -1;  // rest() takes the time on its next call
}

bool SdlAudioOut::isPlaying() const {
    return m_open && mixer()->playing(-1) > 0;
}

void SdlAudioOut::rest(double now, double seconds) {
    if (!m_open) return;
    if (mixer()->playing(-1) > 0 || m_lastSound < 0) {
        m_lastSound = now;
        return;
    }
    if (now - m_lastSound < seconds) return;
    mixer()->closeAudio();
    m_open = false;
}

void SdlAudioOut::setVolume(float volume) {
    m_volume = std::clamp(volume, 0.f, 1.f);
    // SDL_mixer 2.6 has no master volume; every voice gets the same level instead.
    if (m_open) mixer()->volume(-1, static_cast<int>(std::lround(m_volume * MIX_MAX_VOLUME)));
}

}  // namespace okey
