// The SDL2_mixer audio device: 44.1 kHz, 16 mixing channels, each clip loaded once from the
// assets and kept for the run. Every play takes the first free channel, so effects overlap;
// when all 16 are busy the new effect is dropped. Without an audio device the game stays
// silent (one line in the log) and load() only checks that the clip's file exists.
//
// Probing the sound system takes a while (sound servers are asked in turn): the device opens
// the sound card on the thread that makes it, and the game makes it on a thread of its own
// (engine/waiting_audio.h). The opening's outcome is logged by the thread that uses the device,
// at its first call, since the making thread may not write to the log.
#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <unistd.h>

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/assets.h"
#include "engine/log.h"
#include "engine/platforms/desktop/sound/sdl_audio.h"

namespace engine {

namespace {

constexpr int kSampleRate = 44100;
constexpr int kChannels = 16;
constexpr int kBufferFrames = 1024;  // about 23 ms: effects start without a noticeable lag

class SdlAudio : public AudioDevice {
 public:
  SdlAudio(const Assets& assets, Log& log, AudioRelease release) : assets_(assets), log_(log), release_(release) {
    openDevice();
    // SDL keeps per-thread data (its error text) for threads it did not create until it is
    // told that the thread is done with it; the making thread is, unless it is the main one,
    // whose data SDL's video keeps too (the window's GL context).
    if (::gettid() != ::getpid()) SDL_TLSCleanup();
  }

  ~SdlAudio() override {
    if (open_) {
      Mix_HaltChannel(-1);
      for (auto& [_, chunk] : clips_)
        if (chunk) Mix_FreeChunk(chunk);
      Mix_CloseAudio();
    }
    if (subsystem_) {
      Mix_Quit();
      if (release_ == AudioRelease::Everything) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
  }

  bool load(const std::string& assetPath) override {
    reportOpening();
    if (!open_) return assets_.soundFile(assetPath).has_value();
    return clip(assetPath) != nullptr;
  }

  void play(const std::string& assetPath) override {
    reportOpening();
    if (!open_) return;
    if (Mix_Chunk* chunk = clip(assetPath)) Mix_PlayChannel(-1, chunk, 0);
  }

 private:
  // Logs the opening's outcome, at the first call of the thread that uses the device.
  void reportOpening() {
    if (reported_) return;
    reported_ = true;
    if (!problem_.empty()) log_.write(problem_);
  }

  // On the making thread, before the device is handed on.
  void openDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      problem_ = std::string("No sound: ") + SDL_GetError();
      return;
    }
    subsystem_ = true;
    // Ogg clips need the decoder loaded; WAV needs nothing. A missing decoder shows up
    // later as a clip that cannot be loaded.
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(kSampleRate, MIX_DEFAULT_FORMAT, 2, kBufferFrames) != 0) {
      problem_ = std::string("No sound: ") + Mix_GetError();
      return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
  }

 private:
  // The clip, loaded at its first use; a clip that cannot be loaded is logged once and
  // stays silent. One whose file is not there is looked for again at its next play (a page's
  // later data package may bring it), and logged once.
  Mix_Chunk* clip(const std::string& assetPath) {
    if (auto it = clips_.find(assetPath); it != clips_.end()) return it->second;
    auto file = assets_.soundFile(assetPath);
    if (!file) {
      if (notFound_.insert(assetPath).second) log_.write("Sound not found: " + assetPath);
      return nullptr;
    }
    Mix_Chunk* chunk = Mix_LoadWAV(file->c_str());
    if (!chunk) log_.write("Sound cannot be loaded: " + assetPath + " (" + Mix_GetError() + ")");
    clips_.emplace(assetPath, chunk);
    return chunk;
  }

  const Assets& assets_;
  Log& log_;
  AudioRelease release_;
  bool reported_ = false;  // the opening's outcome is in the log
  // Written while the device is made.
  bool subsystem_ = false;
  bool open_ = false;
  std::string problem_;
  std::unordered_map<std::string, Mix_Chunk*> clips_;
  std::unordered_set<std::string> notFound_;  // logged as not found
};

}  // namespace

std::unique_ptr<AudioDevice> makeSdlAudio(const Assets& assets, Log& log, AudioRelease release) {
  return std::make_unique<SdlAudio>(assets, log, release);
}

}  // namespace engine
