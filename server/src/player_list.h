// The answers of the player list, the hot path of the duel: every player asks for it on
// opening the duel. One answer per online state is kept, made of the `limit` rooms last
// registered with that state, oldest first, each name followed by ";".
//
// A room registered through this server is appended to the kept answer (add), so it is
// listed from the moment its registration is answered; the answer is never rebuilt per
// registration. Rooms registered through other servers sharing the database are read
// when the kept answer is older than `refresh`: such a room is listed by every answer
// that starts more than `refresh` plus the time of one list query after its
// registration. A time-to-live and not a notification from the database, because it
// costs the database one small query per interval and server, whatever the rate of
// registrations, and holds without a connection that must stay open to be told.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "store.h"

namespace quillmere::server {

class PlayerList {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  struct Settings {
    std::size_t limit = 1000;
    std::chrono::milliseconds refresh{1000};
  };

  PlayerList(Store& store, Settings settings, Clock clock = &std::chrono::steady_clock::now);

  // The answer for `online`. Throws what the store throws when it must be read.
  std::shared_ptr<const std::string> answer(std::int32_t online);

  // True when the answer for `online` comes from what is kept, without the store.
  bool is_fresh(std::int32_t online);

  // A room of state `online` named `name` was just registered through this server.
  void add(std::int32_t online, const std::string& name);

 private:
  // Only a bounded number of distinct states is kept, so that a client asking for every
  // possible value cannot grow the memory without end; other states are answered fresh.
  static constexpr std::size_t kMaxEntries = 64;

  struct Entry {
    std::shared_ptr<const std::string> body = std::make_shared<const std::string>();
    std::size_t count = 0;  // names in `body`
    std::string appended;   // names added since `body` was made, each with ";"
    std::size_t appended_count = 0;
    std::chrono::steady_clock::time_point read_at{};  // when the store was last read
    bool read_once = false;
    bool reading = false;  // a thread is reading the store for it
    std::vector<std::string> added_while_reading;
    // Every name in `body` and `appended`. A registration is told to the list after its
    // commit, so a read of the store that began after the commit has listed it already.
    std::unordered_set<std::string> listed;
  };

  std::string read_store(std::int32_t online);
  void fold_appended(Entry& entry);

  Store& store_;
  const Settings settings_;
  const Clock clock_;

  std::mutex mutex_;
  std::unordered_map<std::int32_t, Entry> entries_;  // never erased: references stay valid
};

}  // namespace quillmere::server
