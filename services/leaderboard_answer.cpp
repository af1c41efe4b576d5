// Reading the game server's leaderboard answer (see leaderboard_answer.h).
#include "services/leaderboard_answer.h"

#include <nlohmann/json.hpp>

#include "engine/json_depth.h"
#include "wire/forms.h"

namespace services {

namespace {

// Leaves `out` as it was and returns false when the key is missing or its value is not a JSON
// integer: 3 is read, while 3.0 and "3" are refused.
bool readInt(const nlohmann::json& object, const char* key, int64_t& out) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number_integer()) return false;
  out = it->get<int64_t>();
  return true;
}

}  // namespace

std::optional<BoardView> parseBoard(const std::string& body, size_t maxRows) {
  // An object, its list, the list's entries; one level more for fields the game does not read.
  const auto doc = engine::parseJsonNested(body, 4);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  const auto top = doc.find(wire::leaderboard::kTop);
  if (top == doc.end() || !top->is_array()) return std::nullopt;
  BoardView view;
  for (const auto& item : *top) {
    // Checked before the entry is read, so a malformed entry beyond the first `maxRows` cannot
    // make the whole answer unreadable.
    if (view.top.size() == maxRows) break;
    Entry e;
    if (!item.is_object() || !readInt(item, wire::leaderboard::kRank, e.rank) ||
        !readInt(item, wire::leaderboard::kScore, e.score))
      return std::nullopt;
    const auto name = item.find(wire::leaderboard::kName);
    if (name == item.end() || !name->is_string()) return std::nullopt;
    e.name = name->get<std::string>();
    view.top.push_back(std::move(e));
  }
  // A missing "own" and a null one both mean that the player has no row, and `view.own` stays
  // empty. One that is present but malformed refuses the whole board, top rows included.
  if (const auto own = doc.find(wire::leaderboard::kOwn); own != doc.end() && !own->is_null()) {
    Entry e;
    if (!own->is_object() || !readInt(*own, wire::leaderboard::kRank, e.rank) ||
        !readInt(*own, wire::leaderboard::kScore, e.score))
      return std::nullopt;
    view.own = e;
  }
  return view;
}

}  // namespace services
