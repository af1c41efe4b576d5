// Reading the question sets, at once or ahead of need (see set_reading.h).
#include "questions/set_reading.h"

#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/assets.h"

namespace questions {

namespace {

// The sets being read ahead, on one thread, one after another, taken at the bank's first use;
// or, when left to that use, nothing until then. The four together take a few milliseconds,
// well inside the window's start, and the bank is first used at the first question.
class Prefetch {
 public:
  ~Prefetch() { join(); }

  void start(const engine::Assets& assets, bool readAhead) {
    std::lock_guard lock(mutex_);
    join();  // a reading not taken is dropped
    sets_ = {};
    started_ = true;
    taken_ = false;
    readAhead_ = readAhead;
    root_ = assets.root();
    if (!readAhead) return;
    // Only the reader writes the sets until it is joined; the join makes them visible to the taker.
    try {
      reader_ = std::thread([this, assets = engine::Assets(root_)] {
        for (int lang = 0; lang < 4; ++lang) sets_[lang] = readSet(assets, lang);
      });
    } catch (const std::system_error&) {
      // No thread can be started (a browser's single-threaded build): nothing is read ahead,
      // and the sets are left to the bank's first use, as deferSets leaves them, so that the
      // first screen does not wait for four sets it does not show.
      readAhead_ = false;
    }
  }

  bool pending(const engine::Assets& assets) {
    std::lock_guard lock(mutex_);
    return started_ && !taken_ && assets.root() == root_;
  }

  std::optional<ReadSets> take(const engine::Assets& assets) {
    std::lock_guard lock(mutex_);
    if (!started_ || taken_ || assets.root() != root_) return std::nullopt;
    join();
    taken_ = true;
    if (!readAhead_) return std::nullopt;  // the bank reads them itself
    return std::move(sets_);
  }

 private:
  void join() {
    if (reader_.joinable()) reader_.join();
  }

  std::mutex mutex_;
  bool started_ = false;
  bool taken_ = false;
  bool readAhead_ = false;
  std::filesystem::path root_;
  std::thread reader_;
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
    const SetDocument document = SetDocument::parse(*text);
    set.outcome = ReadSet::Outcome::Parsed;
    set.error = appendQuestions(document, set.questions);
  } catch (const SetDocument::parse_error& e) {
    set.outcome = ReadSet::Outcome::NotJson;
    set.errorByte = e.byte;
  } catch (const SetDocument::out_of_range&) {
    // A number past what a double holds ("1e999"): as broken as a set that is not JSON.
    set.outcome = ReadSet::Outcome::NumberOutOfRange;
  }
  return set;
}

ReadSets readSets(const engine::Assets& assets) {
  ReadSets sets;
  std::vector<std::thread> readers;
  std::vector<int> leftOver;
  for (int lang = 1; lang < 4; ++lang) {
    try {
      // Each reader writes its own set alone; the joins below make them visible here.
      readers.emplace_back([&assets, &sets, lang] { sets[lang] = readSet(assets, lang); });
    } catch (const std::system_error&) {
      leftOver.push_back(lang);
    }
  }
  sets[0] = readSet(assets, 0);
  for (int lang : leftOver) sets[lang] = readSet(assets, lang);
  for (auto& r : readers) r.join();
  return sets;
}

void prefetchSets(const engine::Assets& assets) { prefetch().start(assets, /*readAhead=*/true); }

void deferSets(const engine::Assets& assets) { prefetch().start(assets, /*readAhead=*/false); }

bool prefetchPending(const engine::Assets& assets) { return prefetch().pending(assets); }

std::optional<ReadSets> takePrefetchedSets(const engine::Assets& assets) { return prefetch().take(assets); }

}  // namespace questions
