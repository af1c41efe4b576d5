// The names of the form fields the game posts and the server reads, and the answers the server
// gives that the game checks, byte for byte, so that the two sides are written from one table.
// Paths are in paths.h, the signed messages in messages.h. Field names are C strings, so that
// they build a form's fields and compare with a parsed form's names alike.
#pragma once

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
