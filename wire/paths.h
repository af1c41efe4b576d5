// Where the game server answers: every path the game asks for and the server routes. The
// server's host (and port), or its origin, is the game's setting "serverBase" (server_address.h).
#pragma once

#include <string_view>

namespace wire::paths {

// The duel's endpoints, in the game's own folder on the server (form POST).
inline constexpr std::string_view kPlayerList = "/Quillmere/OnlineSorgula.php";
inline constexpr std::string_view kRegisterRoom = "/Quillmere/OlusturData.php";
inline constexpr std::string_view kQueryRoom = "/Quillmere/OdaSorugula.php";

// The account test endpoints, in the server's root folder (form POST). kCreateAccount is not
// the duel's registration even though the file name is the same.
inline constexpr std::string_view kQueryAccount = "/Deneme.php";
inline constexpr std::string_view kSaveAccount = "/SaveData.php";
inline constexpr std::string_view kCreateAccount = "/OlusturData.php";

// The games-services endpoints: sign-in and score reports (form POST, signed), and the
// leaderboard (GET with the query board=…&name=…).
inline constexpr std::string_view kSignIn = "/games/signin";
inline constexpr std::string_view kScore = "/games/score";
inline constexpr std::string_view kLeaderboard = "/games/leaderboard";
// The account's recovery key (form POST, signed by the signed-in key), and the move of an
// account to a new key (form POST, signed by the recovery code's key and the new key).
inline constexpr std::string_view kRecovery = "/games/recovery";
inline constexpr std::string_view kMove = "/games/move";
// A player's report on a question (form POST, signed by the signed-in key).
inline constexpr std::string_view kReport = "/games/report";

// Recorded duels (form POST): a player's record of a duel (signed), the opponent query (a
// recorded duel of another player near a strength), the result of a duel played against a
// record (signed by the player who played it) and a record owner's results since an id.
inline constexpr std::string_view kDuelRecord = "/games/duel/record";
inline constexpr std::string_view kDuelOpponent = "/games/duel/opponent";
inline constexpr std::string_view kDuelResult = "/games/duel/result";
inline constexpr std::string_view kDuelResults = "/games/duel/results";

// The other-games catalogue (GET, a JSON file of the server's public folder).
inline constexpr std::string_view kOtherGames = "/OtherGames.json";

}  // namespace wire::paths
