#include "app/audio/sdl_audio_out.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/sdl_session.h"

namespace okey {
namespace {

// SDL's dummy audio driver plays in time without a sound card, so the shared source behaves as
// on a real device: busy while a clip sounds, idle after.
TEST(SdlAudioOut, PlaysNamedClipsOnTheDummyDevice) {
    SdlSession sdl(true);
    ASSERT_TRUE(sdl.audioAvailable());
    SdlAudioOut audio;
    ASSERT_TRUE(audio.deviceOpen());
    EXPECT_EQ(audio.clipCount(), 15);
    EXPECT_FALSE(audio.isPlaying());

    audio.play("Audio/none");  // not a clip: nothing starts
    EXPECT_FALSE(audio.isPlaying());
    audio.play("Audio/snapp");
    audio.play("Audio/tile1");  // one-shots overlap
    EXPECT_TRUE(audio.isPlaying());
    Uint32 start = SDL_GetTicks();
    while (audio.isPlaying() && SDL_GetTicks() - start < 3000) SDL_Delay(10);
    EXPECT_FALSE(audio.isPlaying());

    audio.setVolume(0);
    EXPECT_EQ(audio.volume(), 0);
    audio.setVolume(7);
    EXPECT_EQ(audio.volume(), 1);
}

}  // namespace
}  // namespace okey
