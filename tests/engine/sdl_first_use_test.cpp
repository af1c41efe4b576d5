// SDL's first use from several threads at once. SDL works out the processor's features at their
// first use without a lock, and two threads doing so together can leave them unset for the rest
// of the run: its audio converters then refuse every clip that needs converting ("No conversion
// from source format to float available"), so the game's effects stay silent. The picture
// decoder's workers are the first threads to use SDL in every run, and they start together.
// The features are worked out once per process, so each round runs in a process of its own,
// with every worker starting on the same picture.
#ifdef QUILLMERE_HAVE_SDL

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platforms/desktop/window/picture_decoder.h"

namespace {

// Without the decoder settling the features first, about one round in thirty lost them with
// sixteen workers, so two hundred rounds catch that all but once in a thousand times.
constexpr int kWorkers = 16;
constexpr int kRounds = 200;

// In a process that has not used SDL yet: every worker decodes the same picture at once, then
// SDL is asked for the converter from a mono 22.05 kHz clip to the mixer's 44.1 kHz stereo.
[[noreturn]] void decodeTogetherThenConvert() {
  const std::filesystem::path picture = std::filesystem::path(QUILLMERE_ASSETS_DIR) / "ui" / "button_menu.png";
  {
    engine::PictureDecoder decoder(0, kWorkers);
    for (int i = 0; i < kWorkers; ++i)
      decoder.decodeFile(std::to_string(i), picture, engine::PictureDecoder::Urgency::Now);
    decoder.waitForAll();
    for (auto& d : decoder.takeDecoded())
      if (!d.surface) std::_Exit(2);
      else SDL_FreeSurface(d.surface);
  }
  SDL_AudioCVT cvt;
  std::_Exit(SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, 22050, AUDIO_S16SYS, 2, 44100) >= 0 ? 0 : 1);
}

TEST(SdlFirstUse, WorkersStartingTogetherLeaveSdlAbleToConvertSound) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process for each round
  for (int round = 0; round < kRounds; ++round)
    EXPECT_EXIT(decodeTogetherThenConvert(), testing::ExitedWithCode(0), "") << "round " << round;
}

}  // namespace

#endif  // QUILLMERE_HAVE_SDL
