// Pictures decoded off the main thread: worker threads turn PNG files (built-in pictures) or
// bytes (downloaded ones) into SDL surfaces already in the renderer's texture format, so that
// the main thread only uploads them. Jobs a frame needs go before jobs asked ahead of need;
// a job not started yet can be withdrawn. A job can ask for the picture at the size it is
// drawn at: a larger one is scaled down to it (never up), averaging the pixels it covers, so
// that the main thread uploads and the renderer samples no more pixels than the screen shows.
// Textures are never made here: SDL renderers belong to the main thread.
// SDL_image sets up its PNG codec lazily at the first load, which is not safe from several
// threads at once: the decoder sets it up once, on the thread that makes the decoder (the
// main thread), before any worker starts; so is SDL's look at the processor's features, which
// is not safe from several threads at once either.
// When no worker thread can be started, each job is decoded on the caller's thread as it is
// asked (its result is taken as usual): slower frames, but every picture still arrives.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct SDL_Surface;

namespace engine {

class PictureDecoder {
 public:
  // What a job gave: the surface (owned by the receiver, free it with SDL_FreeSurface), or
  // null and the reason.
  struct Decoded {
    std::string key;
    SDL_Surface* surface = nullptr;
    std::string error;
    size_t inputBytes = 0;  // of a job given bytes
    int naturalWidth = 0;   // of the picture as stored, before any scaling
    int naturalHeight = 0;
  };
  enum class Urgency { Now, Ahead };
  // The size in pixels a picture is wanted at; a side of 0 (or larger than the picture's) keeps
  // the picture's own.
  struct Size {
    int width = 0;
    int height = 0;
  };

  // `pixelFormat`: the SDL_PIXELFORMAT_* the surfaces are converted to (0: left as decoded).
  PictureDecoder(uint32_t pixelFormat, int workers = 2);
  ~PictureDecoder();
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  // Decodes the file, or the bytes, under `key`. The caller asks once per key until it has
  // taken the result or withdrawn the job.
  void decodeFile(std::string key, std::filesystem::path file, Urgency urgency, Size fit);
  void decodeFile(std::string key, std::filesystem::path file, Urgency urgency) {
    decodeFile(std::move(key), std::move(file), urgency, Size{});
  }
  // Bytes from outside: a PNG or JPEG whose header gives a size of at most kPictureMaxSide
  // on each side (engine/picture_size.h), anything else refused before it is decoded.
  void decodeBytes(std::string key, std::shared_ptr<const std::string> bytes, Urgency urgency, Size fit);
  void decodeBytes(std::string key, std::shared_ptr<const std::string> bytes, Urgency urgency) {
    decodeBytes(std::move(key), std::move(bytes), urgency, Size{});
  }
  // Withdraws a job that has not started; true when it had not. A job already being decoded
  // finishes, and its result is handed back as usual.
  bool withdraw(const std::string& key);
  // A job asked ahead of need becomes one needed now (moves to the front), if it still waits.
  void hurry(const std::string& key);
  // A job that still waits is asked for at least `fit` (side by side the larger); true when it
  // was still waiting.
  bool enlarge(const std::string& key, Size fit);

  // The results finished since the last call, in the order they finished.
  std::vector<Decoded> takeDecoded();
  // Blocks until every job asked so far has finished (a screenshot needs the whole screen).
  void waitForAll();
  // Jobs asked and not yet taken back (waiting, being decoded, or finished and not taken).
  size_t outstanding() const;
  // Jobs needed now that are still waiting or being decoded.
  size_t urgentInFlight() const;

 private:
  struct Job {
    std::string key;
    std::filesystem::path file;
    std::shared_ptr<const std::string> bytes;
    Urgency urgency = Urgency::Now;
    Size fit;
  };
  void enqueue(Job job);
  void work();
  Decoded decode(const Job& job) const;

  const uint32_t pixelFormat_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;      // workers: a job or the end
  std::condition_variable finished_;  // waitForAll: a job finished
  std::deque<Job> waiting_;           // jobs needed now first, then those asked ahead
  std::vector<Decoded> done_;
  size_t running_ = 0;
  size_t runningUrgent_ = 0;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace engine
