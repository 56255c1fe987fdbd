#include "app/audio/sdl_audio_out.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "app/sdl_session.h"

namespace okey {
namespace {

// SDL's dummy audio driver plays in time without a sound card, so the shared source behaves as
// on a real device: busy while a clip sounds, idle after. The device waits for the first clip.
TEST(SdlAudioOut, PlaysNamedClipsOnTheDummyDevice) {
    SdlSession sdl(true);
    ASSERT_TRUE(sdl.audioAvailable());
    SdlAudioOut audio;
    EXPECT_FALSE(audio.deviceOpen()) << "nothing has played yet";
    EXPECT_EQ(audio.clipCount(), 0);  // each is made when it first plays
    EXPECT_FALSE(audio.isPlaying());

    audio.play("Audio/none");  // not a clip: nothing starts, nothing opens
    EXPECT_FALSE(audio.isPlaying());
    EXPECT_FALSE(audio.deviceOpen());
    audio.play("Audio/snapp");
    ASSERT_TRUE(audio.deviceOpen());
    audio.play("Audio/tile1");  // one-shots overlap
    EXPECT_TRUE(audio.isPlaying());
    audio.play("Audio/snapp");
    EXPECT_EQ(audio.clipCount(), 2);
    Uint32 start = SDL_GetTicks();
    while (audio.isPlaying() && SDL_GetTicks() - start < 3000) SDL_Delay(10);
    EXPECT_FALSE(audio.isPlaying());

    audio.setVolume(0);
    EXPECT_EQ(audio.volume(), 0);
    audio.setVolume(7);
    EXPECT_EQ(audio.volume(), 1);
}

// Silence for a while closes the device (its thread stops waking); the next clip opens it again,
// at the volume set meanwhile. A clip still sounding keeps it open however long ago it started.
TEST(SdlAudioOut, RestsTheDeviceAfterSilenceAndWakesItForTheNextClip) {
    SdlSession sdl(true);
    ASSERT_TRUE(sdl.audioAvailable());
    SdlAudioOut audio;
    audio.play("Audio/tile1");
    ASSERT_TRUE(audio.deviceOpen());
    for (Uint32 start = SDL_GetTicks(); audio.isPlaying() && SDL_GetTicks() - start < 3000;)
        SDL_Delay(10);
    audio.rest(100, 5);
    audio.rest(104, 5);
    EXPECT_TRUE(audio.deviceOpen()) << "not yet five seconds";
    audio.rest(105, 5);
    EXPECT_FALSE(audio.deviceOpen());
    EXPECT_FALSE(audio.isPlaying());

    audio.setVolume(0.5f);
    audio.play("Audio/snapp");
    EXPECT_TRUE(audio.deviceOpen());
    EXPECT_TRUE(audio.isPlaying());
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
    audio.rest(200, 0);
    EXPECT_TRUE(audio.deviceOpen()) << "the clip still sounds";
    Uint32 start = SDL_GetTicks();
    while (audio.isPlaying() && SDL_GetTicks() - start < 3000) SDL_Delay(10);
    audio.rest(201, 5);
    EXPECT_TRUE(audio.deviceOpen()) << "silent since 201 only";
    audio.rest(206, 5);
    EXPECT_FALSE(audio.deviceOpen());
}

}  // namespace
}  // namespace okey
