// The picture decoder's workers (see picture_decoder.h).
// Relies on SDL2_image (PNG) and SDL2's surface conversion, both safe off the main thread once
// the codec is set up; SDL's error text is kept per thread, so each worker reads its own.
#include "engine/platforms/desktop/window/picture_decoder.h"

#include "engine/picture_size.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>
#include <climits>
#include <system_error>
#include <utility>

namespace engine {

namespace {

// Halves a 32-bit surface across (when `columns`) and down (when `rows`): each pixel is the
// mean of those it covers, channel by channel. Frees the surface it is given; null when out of
// memory.
SDL_Surface* halved(SDL_Surface* s, bool columns, bool rows) {
  const int w = columns ? s->w / 2 : s->w, h = rows ? s->h / 2 : s->h;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, s->format->format);
  if (out) {
    const int dx = columns ? 1 : 0, dy = rows ? 1 : 0;
    for (int y = 0; y < h; ++y) {
      const auto* top = static_cast<const Uint8*>(s->pixels) + static_cast<size_t>(y << dy) * s->pitch;
      const auto* bottom = top + static_cast<size_t>(dy) * s->pitch;  // the same row when not halving down
      auto* to = static_cast<Uint8*>(out->pixels) + static_cast<size_t>(y) * out->pitch;
      for (int x = 0; x < w; ++x) {
        const size_t left = static_cast<size_t>(x << dx) * 4, right = left + static_cast<size_t>(dx) * 4;
        for (size_t c = 0; c < 4; ++c) {
          const unsigned sum = top[left + c] + top[right + c] + bottom[left + c] + bottom[right + c];
          to[static_cast<size_t>(x) * 4 + c] = static_cast<Uint8>((sum + 2u) >> 2);
        }
      }
    }
  }
  SDL_FreeSurface(s);
  return out;
}

// Scales a 32-bit surface down to fit (side by side, never up): halving while a side is at
// least twice the size wanted, so that every pixel counts, then a linear stretch to the exact
// size. Frees the surface it is given when it makes another; null when out of memory.
SDL_Surface* scaledDown(SDL_Surface* s, PictureDecoder::Size fit) {
  if (s->format->BytesPerPixel != 4) return s;
  const int w = fit.width > 0 ? std::min(fit.width, s->w) : s->w;
  const int h = fit.height > 0 ? std::min(fit.height, s->h) : s->h;
  while (s && (s->w >= 2 * w || s->h >= 2 * h)) s = halved(s, s->w >= 2 * w, s->h >= 2 * h);
  if (!s || (s->w == w && s->h == h)) return s;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, s->format->format);
  if (out && SDL_SoftStretchLinear(s, nullptr, out, nullptr) != 0) {
    SDL_FreeSurface(out);
    out = nullptr;
  }
  SDL_FreeSurface(s);
  return out;
}

}  // namespace

PictureDecoder::PictureDecoder(uint32_t pixelFormat, int workers) : pixelFormat_(pixelFormat) {
  // The PNG codec is set up here, on the caller's thread, before any worker can load.
  IMG_Init(IMG_INIT_PNG);
  // So are SDL's findings on the processor. SDL makes them at their first use, without a lock,
  // and workers making them together can leave them empty for the run: the sound converters
  // then refuse every clip, and the blitters lose their fast paths. The workers are the first
  // threads to use SDL (the texts' and the sound's threads start later); asking once settles
  // the findings for every thread after.
  SDL_HasSSE2();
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

void PictureDecoder::decodeFile(std::string key, std::filesystem::path file, Urgency urgency, Size fit) {
  enqueue(Job{std::move(key), std::move(file), nullptr, urgency, fit});
}

void PictureDecoder::decodeBytes(std::string key, std::shared_ptr<const std::string> bytes, Urgency urgency, Size fit) {
  enqueue(Job{std::move(key), {}, std::move(bytes), urgency, fit});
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
      auto firstAhead =
          std::find_if(waiting_.begin(), waiting_.end(), [](const Job& j) { return j.urgency == Urgency::Ahead; });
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
  auto firstAhead =
      std::find_if(waiting_.begin(), waiting_.end(), [](const Job& j) { return j.urgency == Urgency::Ahead; });
  waiting_.insert(firstAhead, std::move(job));
}

bool PictureDecoder::enlarge(const std::string& key, Size fit) {
  std::lock_guard lock(mutex_);
  auto it = std::find_if(waiting_.begin(), waiting_.end(), [&](const Job& j) { return j.key == key; });
  if (it == waiting_.end()) return false;
  // A side of 0 is the picture's own size, which no other size enlarges.
  auto larger = [](int asked, int wanted) { return asked == 0 || wanted == 0 ? 0 : std::max(asked, wanted); };
  it->fit = {larger(it->fit.width, fit.width), larger(it->fit.height, fit.height)};
  return true;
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
  return runningUrgent_ + static_cast<size_t>(std::count_if(waiting_.begin(), waiting_.end(),
                                                            [](const Job& j) { return j.urgency == Urgency::Now; }));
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
    // Downloaded bytes: their header must give a size, and one not past the limit, before
    // anything is allocated for them; SDL_image then checks the rest.
    const std::string& b = *job.bytes;
    const auto size = pictureSize(b);
    if (!size) {
      out.error = "not a PNG or JPEG picture whose size can be read";
      return out;
    }
    if (!isDecodableSize(*size)) {
      out.error = std::to_string(size->width) + " x " + std::to_string(size->height) + " pixels, more than " +
                  std::to_string(kPictureMaxSide) + " on a side";
      return out;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(b.data(), static_cast<int>(std::min<size_t>(b.size(), INT_MAX)));
    raw = rw ? IMG_Load_RW(rw, 1) : nullptr;
  } else {
    raw = IMG_Load(job.file.c_str());
  }
  if (!raw) {
    out.error = SDL_GetError();
    return out;
  }
  out.naturalWidth = raw->w;
  out.naturalHeight = raw->h;
  if (pixelFormat_ == 0 || raw->format->format == pixelFormat_) {
    out.surface = raw;
  } else {
    out.surface = SDL_ConvertSurfaceFormat(raw, pixelFormat_, 0);
    SDL_FreeSurface(raw);
  }
  if (out.surface) out.surface = scaledDown(out.surface, job.fit);
  if (!out.surface) out.error = SDL_GetError();
  return out;
}

}  // namespace engine
