// The names of the form fields the game posts and the server reads, and the answers the server
// gives that the game checks, byte for byte, so that the two sides are written from one table.
// Paths are in paths.h, the signed messages in messages.h. Field names are C strings, so that
// they build a form's fields and compare with a parsed form's names alike.
#pragma once

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wire::fields {

// A duel room: registered with all nine, asked for by its name; the player list by state.
inline constexpr const char* kOdaAdi = "OdaAdi";
inline constexpr const char* kKarakterAdi = "KarakterAdi";
inline constexpr const char* kOnlineDurumu = "OnlineDurumu";
inline constexpr const char* kMactaDurum = "MactaDurum";
inline constexpr const char* kRakipAd = "RakipAd";
inline constexpr const char* kCevap = "Cevap";
inline constexpr const char* kToplamDogru = "ToplamDogru";
inline constexpr const char* kRasgeleSoruPaket = "RasgeleSoruPaket";
inline constexpr const char* kStartTime = "StartTime";

// A test account (saved or created; asked for with kOdaAdi).
inline constexpr const char* kKullaniciAdi = "KullaniciAdi";
inline constexpr const char* kSkor = "Skor";

// The games-services forms: a sign-in (name, key, sig) and a score report (board, name,
// score, counter, sig); the leaderboard's query (board, name).
inline constexpr const char* kName = "name";
inline constexpr const char* kKey = "key";
inline constexpr const char* kSig = "sig";
inline constexpr const char* kBoard = "board";
inline constexpr const char* kScore = "score";
inline constexpr const char* kCounter = "counter";

// Recorded duels: a record (name, record, counter, sig); the opponent query (name, strength);
// a result (name, record = the record's id, score, recordScore, counter, sig); the owner's
// results (name, since = the last result id seen, 0 for all).
inline constexpr const char* kRecord = "record";
inline constexpr const char* kStrength = "strength";
inline constexpr const char* kRecordScore = "recordScore";
inline constexpr const char* kSince = "since";

}  // namespace wire::fields

namespace wire::answers {

// A duel room's registration: created;ID; or exists;ID;
inline constexpr std::string_view kCreated = "created;";
inline constexpr std::string_view kExists = "exists;";

// A sign-in accepted for `name`.
inline std::string signedIn(std::string_view name) { return "ok;" + std::string(name) + ";"; }
// A score report accepted.
inline constexpr std::string_view kScoreAccepted = "ok;";
// What a games-services refusal (403) starts with; a reason follows.
inline constexpr std::string_view kRefused = "refused;";
// The refusal of a report whose counter is not above the last one accepted, which it gives,
// so that a player whose counter was lost can go on from there.
inline constexpr std::string_view kStaleCounter = "refused;counter not above the last accepted report;";
inline std::string staleCounter(std::uint64_t last) { return std::string(kStaleCounter) + std::to_string(last); }
// The last accepted counter in such a refusal; nothing for any other answer.
inline std::optional<std::uint64_t> lastAcceptedCounter(std::string_view answer) {
  if (!answer.starts_with(kStaleCounter)) return std::nullopt;
  const std::string_view digits = answer.substr(kStaleCounter.size());
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace wire::answers

namespace wire::leaderboard {

// The leaderboard's JSON document: {"board", "top": [{"rank", "name", "score"}…], "own": null
// or {"rank", "score"}}.
inline constexpr const char* kBoard = "board";
inline constexpr const char* kTop = "top";
inline constexpr const char* kOwn = "own";
inline constexpr const char* kRank = "rank";
inline constexpr const char* kName = "name";
inline constexpr const char* kScore = "score";

}  // namespace wire::leaderboard
