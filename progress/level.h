// One level's progress record and the level file "Leveller.json" in the data folder.
//
// The file is a compact JSON array with one object per level, in LevelID order. The game writes
// every record with its keys in the order "LevelID", "DogruKolay", "DogruOrta", "DogruZor",
// "KapaliDurum"; the very first copy is the built-in table "Data/Leveller" written back
// compactly with the table's own key order. ordered_json keeps insertion order on both paths
// (a writer that sorts keys would change the first copy).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Runtime;
}

namespace progress {

inline constexpr const char* kLevelFileName = "Leveller.json";
inline constexpr const char* kLevelAsset = "Data/Leveller";
// Questions in one game of a level, the most correct answers a best can count.
inline constexpr int32_t kQuestionsPerGame = 10;

struct Level {
  Level(int32_t soruid, int32_t kolay, int32_t orta, int32_t zor, bool kapalidurum)
      : LevelID(soruid), DogruKolay(kolay), DogruOrta(orta), DogruZor(zor), KapaliDurum(kapalidurum) {}

  int32_t LevelID;
  int32_t DogruKolay;  // best number of correct answers in an easy game (0-10)
  int32_t DogruOrta;   // the same, medium game
  int32_t DogruZor;    // the same, hard game
  bool KapaliDurum;    // true: the level is locked

  int32_t toplam() const { return DogruKolay + DogruOrta + DogruZor; }
  bool operator==(const Level&) const = default;
};

// The level list shared by the level screen and the level-result store: one list object, so
// that a change made by either side is seen by the other.
using LevelList = std::shared_ptr<std::vector<Level>>;

// The records of a parsed level file, or none when the document is not a level list: not an
// array, an element that is not an object, a key missing, or a value of another JSON type (the
// four counts must be integers within 32 bits, "KapaliDurum" true or false). The three bests
// are brought into 0 ... kQuestionsPerGame.
std::optional<std::vector<Level>> levelsFromJson(const nlohmann::ordered_json& doc);

// The list as the game writes it: compact, keys in the fixed order.
std::string levelsToJson(const std::vector<Level>& levels);

// The records as plain JSON, for the automation driver.
nlohmann::json levelsForDriver(const std::vector<Level>& levels);

std::filesystem::path levelFilePath(const engine::Runtime& rt);

// Opens the level file as the level screen does and returns the parsed document ("itemData").
// First start (no level file): the built-in table is parsed, written compactly to the file
// and "OrjinalVeri" becomes 1 once the file is on disk. Later starts read the file; a file
// that reads well is used even when "OrjinalVeri" is 0 (the preference file was lost or
// damaged on its own), and the flag is set again. When the flag says the file exists but it
// is missing, or it cannot be read or is not a level list, the file is recreated from the
// built-in table; an unreadable file is first moved aside to "Leveller.json.bad-<n>". Each
// recovery logs one line. Returns null when there is no level data at all (the built-in
// table itself is unreadable).
nlohmann::ordered_json openLevelFile(engine::Runtime& rt);

// Writes the whole level list durably, through the runtime's writer (off the frame, in order
// with the other writes). `then` runs on the main thread once the write is done, with whether
// the file now holds it; a write that fails also logs one line.
void saveLevelFile(engine::Runtime& rt, std::string content, std::function<void(bool written)> then = {});

}  // namespace progress
