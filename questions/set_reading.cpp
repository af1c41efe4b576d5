// Reading the question sets, at once or ahead of need (see set_reading.h).
#include "questions/set_reading.h"

#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/assets.h"

namespace questions {

namespace {

// The sets being read ahead: filled by one thread a set, taken by the bank's start step.
class Prefetch {
 public:
  ~Prefetch() { joinAll(); }

  void start(const engine::Assets& assets) {
    std::lock_guard lock(mutex_);
    joinAll();  // a reading not taken is dropped
    threads_.clear();
    sets_ = {};
    started_ = true;
    taken_ = false;
    root_ = assets.root();
    // Each thread writes only its own set; the join makes the sets visible to the taker.
    for (int lang = 0; lang < 4; ++lang)
      threads_.emplace_back([this, lang, assets = engine::Assets(root_)] { sets_[lang] = readSet(assets, lang); });
  }

  std::optional<ReadSets> take(const engine::Assets& assets) {
    std::lock_guard lock(mutex_);
    if (!started_ || taken_ || assets.root() != root_) return std::nullopt;
    joinAll();
    taken_ = true;
    return std::move(sets_);
  }

 private:
  void joinAll() {
    for (auto& t : threads_)
      if (t.joinable()) t.join();
  }

  std::mutex mutex_;
  bool started_ = false;
  bool taken_ = false;
  std::filesystem::path root_;
  std::vector<std::thread> threads_;
  ReadSets sets_;
};

Prefetch& prefetch() {
  static Prefetch p;
  return p;
}

}  // namespace

ReadSet readSet(const engine::Assets& assets, int language) {
  ReadSet set;
  auto text = assets.readText(kQuestionSetAssets[language]);
  if (!text) return set;
  try {
    set.document = SetDocument::parse(*text);
    set.outcome = ReadSet::Outcome::Parsed;
  } catch (const SetDocument::parse_error& e) {
    set.outcome = ReadSet::Outcome::NotJson;
    set.errorByte = e.byte;
  } catch (const SetDocument::out_of_range&) {
    // A number past what a double holds ("1e999"): as broken as a set that is not JSON.
    set.outcome = ReadSet::Outcome::NumberOutOfRange;
  }
  return set;
}

void prefetchSets(const engine::Assets& assets) { prefetch().start(assets); }

std::optional<ReadSets> takePrefetchedSets(const engine::Assets& assets) { return prefetch().take(assets); }

}  // namespace questions
