// The picture decoder's workers (see picture_decoder.h).
// Relies on SDL2_image (PNG) and SDL2's surface conversion, both safe off the main thread once
// the codec is set up; SDL's error text is kept per thread, so each worker reads its own.
#include "engine/sdl/picture_decoder.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <climits>
#include <system_error>
#include <utility>

namespace engine {

PictureDecoder::PictureDecoder(uint32_t pixelFormat, int workers) : pixelFormat_(pixelFormat) {
  // The PNG codec is set up here, on the caller's thread, before any worker can load.
  IMG_Init(IMG_INIT_PNG);
  try {
    for (int i = 0; i < std::max(1, workers); ++i) {
      workers_.emplace_back([this] {
        work();
        // SDL keeps per-thread data (its error text) for threads it did not create until it
        // is told that the thread is done with it.
        SDL_TLSCleanup();
      });
    }
  } catch (const std::system_error&) {
    // The system has no thread to spare: the workers started do the work, and with none
    // every picture is decoded on the caller's thread when it is asked for.
  }
}

PictureDecoder::~PictureDecoder() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    waiting_.clear();
  }
  wake_.notify_all();
  for (auto& w : workers_) w.join();
  for (auto& d : done_)
    if (d.surface) SDL_FreeSurface(d.surface);
}

void PictureDecoder::decodeFile(std::string key, std::filesystem::path file, Urgency urgency) {
  enqueue(Job{std::move(key), std::move(file), nullptr, urgency});
}

void PictureDecoder::decodeBytes(std::string key, std::shared_ptr<const std::string> bytes, Urgency urgency) {
  enqueue(Job{std::move(key), {}, std::move(bytes), urgency});
}

void PictureDecoder::enqueue(Job job) {
  if (workers_.empty()) {
    Decoded result = decode(job);
    std::lock_guard lock(mutex_);
    done_.push_back(std::move(result));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    if (job.urgency == Urgency::Now) {
      auto firstAhead = std::find_if(waiting_.begin(), waiting_.end(),
                                     [](const Job& j) { return j.urgency == Urgency::Ahead; });
      waiting_.insert(firstAhead, std::move(job));
    } else {
      waiting_.push_back(std::move(job));
    }
  }
  wake_.notify_one();
}

bool PictureDecoder::withdraw(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const Job& j) { return j.key == key; });
  if (it == waiting_.end()) return false;
  waiting_.erase(it);
  finished_.notify_all();
  return true;
}

void PictureDecoder::hurry(const std::string& key) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const Job& j) { return j.key == key; });
  if (it == waiting_.end() || it->urgency == Urgency::Now) return;
  Job job = std::move(*it);
  waiting_.erase(it);
  job.urgency = Urgency::Now;
  auto firstAhead = std::find_if(waiting_.begin(), waiting_.end(),
                                 [](const Job& j) { return j.urgency == Urgency::Ahead; });
  waiting_.insert(firstAhead, std::move(job));
}

std::vector<PictureDecoder::Decoded> PictureDecoder::takeDecoded() {
  std::lock_guard lock(mutex_);
  return std::exchange(done_, {});
}

void PictureDecoder::waitForAll() {
  std::unique_lock lock(mutex_);
  finished_.wait(lock, [this] { return waiting_.empty() && running_ == 0; });
}

size_t PictureDecoder::outstanding() const {
  std::lock_guard lock(mutex_);
  return waiting_.size() + running_ + done_.size();
}

size_t PictureDecoder::urgentInFlight() const {
  std::lock_guard lock(mutex_);
  return runningUrgent_ + static_cast<size_t>(std::count_if(waiting_.begin(), waiting_.end(), [](const Job& j) {
           return j.urgency == Urgency::Now;
         }));
}

void PictureDecoder::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
    if (stopping_) return;
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    const bool urgent = job.urgency == Urgency::Now;
    ++running_;
    runningUrgent_ += urgent ? 1 : 0;
    lock.unlock();
    Decoded result = decode(job);
    lock.lock();
    --running_;
    runningUrgent_ -= urgent ? 1 : 0;
    done_.push_back(std::move(result));
    finished_.notify_all();
  }
}

PictureDecoder::Decoded PictureDecoder::decode(const Job& job) const {
  Decoded out{job.key, nullptr, {}, job.bytes ? job.bytes->size() : 0};
  SDL_Surface* raw = nullptr;
  if (job.bytes) {
    // Downloaded bytes: SDL_image checks the format and rejects anything that is no picture.
    const std::string& b = *job.bytes;
    SDL_RWops* rw = SDL_RWFromConstMem(b.data(), static_cast<int>(std::min<size_t>(b.size(), INT_MAX)));
    raw = rw ? IMG_Load_RW(rw, 1) : nullptr;
  } else {
    raw = IMG_Load(job.file.c_str());
  }
  if (!raw) {
    out.error = SDL_GetError();
    return out;
  }
  if (pixelFormat_ == 0 || raw->format->format == pixelFormat_) {
    out.surface = raw;
    return out;
  }
  out.surface = SDL_ConvertSurfaceFormat(raw, pixelFormat_, 0);
  if (!out.surface) out.error = SDL_GetError();
  SDL_FreeSurface(raw);
  return out;
}

}  // namespace engine
