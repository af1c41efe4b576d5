// Where the game server answers: every path the duel and the account test client use, and
// the address builder. The server's host (and port) is the setting "serverBase"; the same
// server also serves the other-games catalogue.
#pragma once

#include <string>
#include <string_view>

namespace engine {
class Settings;
}

namespace duel::paths {

// The duel's endpoints, in the game's own folder on the server.
inline constexpr std::string_view kPlayerList = "/Quillmere/OnlineSorgula.php";
inline constexpr std::string_view kRegisterRoom = "/Quillmere/OlusturData.php";
inline constexpr std::string_view kQueryRoom = "/Quillmere/OdaSorugula.php";

// The account test endpoints, in the server's root folder. kCreateAccount is not the duel's
// registration even though the file name is the same.
inline constexpr std::string_view kQueryAccount = "/Deneme.php";
inline constexpr std::string_view kSaveAccount = "/SaveData.php";
inline constexpr std::string_view kCreateAccount = "/OlusturData.php";

// The other-games catalogue.
inline constexpr std::string_view kOtherGames = "/OtherGames.json";

inline constexpr std::string_view kServerBaseSetting = "serverBase";

// "http://" + the setting "serverBase" + `path`.
std::string url(const engine::Settings& settings, std::string_view path);

}  // namespace duel::paths
