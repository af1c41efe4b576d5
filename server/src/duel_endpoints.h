// The recorded duels' endpoints: a player's record of a duel kept (signed, with the growing
// counter of the score reports), the opponent query (another player's record of the nearest
// strength), the result of a duel played against a record (signed by the player who played it,
// once per player and record) and a record owner's results since an id. Each form is checked
// completely before the store is touched; the text form of a record and the checks on it are
// the game's own (wire/duel_record.h). Thread-safe: called from all the HTTP layer's threads.
#pragma once

#include <cstddef>
#include <string_view>

#include "reply.h"
#include "store.h"

namespace quillmere::server {

class DuelEndpoints {
 public:
  // The last `records_kept` records of each player are kept, older ones pruned.
  static constexpr std::size_t kRecordsKeptDefault = 5;
  // The results of each owner's records kept, the latest first; the lobby shows fewer.
  static constexpr std::size_t kResultsKept = 40;

  DuelEndpoints(Store& store, std::size_t records_kept)
      : store_(store), records_kept_(records_kept) {}

  Reply keep_record(std::string_view body);
  Reply find_opponent(std::string_view body);
  Reply keep_result(std::string_view body);
  Reply list_results(std::string_view body);

 private:
  Store& store_;
  std::size_t records_kept_;
};

}  // namespace quillmere::server
