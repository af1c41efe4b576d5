// The game server's endpoints: the online duel's rooms, the test accounts, the
// games-services sign-in, leaderboard and account moves, the recorded duels (duel_endpoints.h)
// and the public folder. Each request is
// validated completely before anything is stored; a refused one answers 400 with a
// one-line reason; a request that meets a database that cannot be reached answers 503.
// Thread-safe: the HTTP layer calls handle() from all its threads.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "duel_endpoints.h"
#include "player_list.h"
#include "reply.h"
#include "static_files.h"
#include "store.h"

namespace quillmere::server {

class GameService {
 public:
  // Seconds on the server's clock, for the limit on account moves.
  using Clock = std::function<std::int64_t()>;

  // An account move may fail this often for one name within the window; further tries are
  // refused until the window has passed, whether the code is right or not.
  static constexpr std::int64_t kMoveTriesPerWindow = 5;
  static constexpr std::int64_t kMoveWindowSeconds = 3600;
  // One key's question reports within an hour; more are refused as a flood.
  static constexpr std::int64_t kReportsPerWindow = 30;
  static constexpr std::int64_t kReportWindowSeconds = 3600;

  GameService(Store& store, StaticFiles files, PlayerList::Settings list_settings = {},
              std::size_t duel_records_kept = DuelEndpoints::kRecordsKeptDefault,
              Clock clock = system_seconds)
      : store_(store),
        files_(std::move(files)),
        player_lists_(store, list_settings),
        duels_(store, duel_records_kept),
        clock_(std::move(clock)) {}

  static std::int64_t system_seconds();

  Reply handle(const Request& request);

  // True for the requests that may wait for the database: every change (it waits for its
  // commit), and with a store whose reads may stall (PostgreSQL) every read too (the forms
  // and the leaderboard, but a player list whose kept answer is fresh). The transport
  // answers them off its event loops, so that a slow or frozen database never holds up a
  // request that needs none (the public folder, a kept list).
  bool needs_database(const Request& request);

  // A registration on a store that commits rooms in the background (SQLite's writer) is
  // answered through `answer` once committed, on the store's thread, or at once when it is
  // refused: no thread waits for its commit. answers_later() tells which requests
  // answer_later() takes; the transport keeps their connections suspended meanwhile.
  using Answer = std::function<void(Reply)>;
  bool answers_later(const Request& request) const;
  void answer_later(const Request& request, const Answer& answer);

 private:
  Reply list_players(std::string_view body);
  Reply register_room(std::string_view body);
  Room read_room(std::string_view body);
  Reply registered(const Room& room, const RoomInsertion& insertion);
  Reply query_room(std::string_view body);
  Reply query_account(std::string_view body);
  Reply save_account(std::string_view body);
  Reply create_account(std::string_view body);
  Reply sign_in(std::string_view body);
  Reply report_score(std::string_view body);
  Reply read_leaderboard(std::string_view query);
  Reply set_recovery(std::string_view body);
  Reply move_account(std::string_view body);
  Reply report_question(std::string_view body);
  // Up to three free names made from `name` with a number, for a sign-in refused as taken.
  std::vector<std::string> free_names_like(const std::string& name);

  Store& store_;
  StaticFiles files_;
  PlayerList player_lists_;
  DuelEndpoints duels_;
  Clock clock_;
};

}  // namespace quillmere::server
