// The game server's endpoints: the online duel's rooms, the test accounts, the
// games-services sign-in and leaderboard, and the public folder. Each request is
// validated completely before anything is stored; a refused one answers 400 with a
// one-line reason; a request that meets a database that cannot be reached answers 503.
// Thread-safe: the HTTP layer calls handle() from all its threads.
#pragma once

#include <string>

#include "player_list.h"
#include "reply.h"
#include "static_files.h"
#include "store.h"

namespace quillmere::server {

class GameService {
 public:
  GameService(Store& store, StaticFiles files, PlayerList::Settings list_settings = {})
      : store_(store), files_(std::move(files)), player_lists_(store, list_settings) {}

  Reply handle(const Request& request);

  // True for the requests that may wait for the database: every change (it waits for its
  // commit), and with a store whose reads may stall (PostgreSQL) every read too (the forms
  // and the leaderboard, but a player list whose kept answer is fresh). The transport
  // answers them off its event loops, so that a slow or frozen database never holds up a
  // request that needs none (the public folder, a kept list).
  bool needs_database(const Request& request);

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
  PlayerList player_lists_;
};

}  // namespace quillmere::server
