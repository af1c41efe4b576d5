// The game server's endpoints: the online duel's rooms, the test accounts, the
// games-services sign-in and leaderboard, and the public folder. Each request is
// validated completely before anything is stored; a refused one answers 400 with a
// one-line reason. Thread-safe: the HTTP layer calls handle() from all its threads.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "reply.h"
#include "static_files.h"
#include "store.h"

namespace quillmere::server {

// Answers of the player list, one per online state, kept until the next registration.
// The list is the hot path of the duel: every player asks for it on opening the duel.
class PlayerListCache {
 public:
  std::shared_ptr<const std::string> get(Store& store, std::int32_t online);
  void invalidate();

 private:
  // Only a bounded number of distinct states is kept, so that a client asking for every
  // possible value cannot grow the cache without end; other states are answered fresh.
  static constexpr std::size_t kMaxEntries = 64;

  std::mutex mutex_;
  std::uint64_t generation_ = 0;  // raised by every invalidation
  std::unordered_map<std::int32_t, std::shared_ptr<const std::string>> entries_;
};

class GameService {
 public:
  GameService(Store& store, StaticFiles files) : store_(store), files_(std::move(files)) {}

  Reply handle(const Request& request);

 private:
  Reply list_players(std::string_view body);
  Reply register_room(std::string_view body);
  Reply query_room(std::string_view body);
  Reply query_account(std::string_view body);
  Reply save_account(std::string_view body);
  Reply create_account(std::string_view body);
  Reply sign_in(std::string_view body);
  Reply report_score(std::string_view body);
  Reply read_leaderboard(std::string_view query);

  Store& store_;
  StaticFiles files_;
  PlayerListCache player_lists_;
};

}  // namespace quillmere::server
