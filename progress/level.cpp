// The level record and the level file (see level.h).
#include "progress/level.h"

#include <algorithm>
#include <system_error>

#include "engine/assets.h"
#include "engine/json_int.h"
#include "engine/runtime.h"
#include "engine/storage.h"
#include "keys/keys.h"
#include "progress/tetikle.h"

namespace progress {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

// The built-in table parsed; null (and one log line) when it cannot be read or is no level list.
ordered_json readBuiltInTable(engine::Runtime& rt) {
  auto text = rt.assets().readText(kLevelAsset);
  ordered_json doc;
  if (text) doc = ordered_json::parse(*text, nullptr, false);
  if (!text || doc.is_discarded() || !levelsFromJson(doc)) {
    rt.log().write(std::string(kLevelAsset) + ": the built-in level table cannot be read; no levels are shown");
    return nullptr;
  }
  return doc;
}

// The first copy: the built-in table written back compactly, keeping its key order. The flag
// "OrjinalVeri" is set only once the file is on disk, so a failed write is tried again at the
// next opening instead of leaving the flag pointing at no file.
ordered_json copyBuiltInTable(engine::Runtime& rt) {
  ordered_json doc = readBuiltInTable(rt);
  if (doc.is_null()) return doc;
  saveLevelFile(rt, doc.dump(), [&rt](bool ok) {
    if (ok) rt.prefs().setInt(keys::OrjinalVeri, 1);
  });
  return doc;
}

// What the run holds of the level file, on the persistent object's level store; null where
// there is none (a runtime without the game's scenes).
std::optional<std::string>* heldLevelFile(engine::Runtime& rt) {
  Tetikle* store = rt.find<Tetikle>();
  return store ? &store->heldLevelFile : nullptr;
}

}  // namespace

std::optional<std::vector<Level>> levelsFromJson(const ordered_json& doc) {
  if (!doc.is_array()) return std::nullopt;
  std::vector<Level> out;
  out.reserve(doc.size());
  for (const auto& e : doc) {
    if (!e.is_object()) return std::nullopt;
    auto field = [&](const char* key) -> std::optional<int32_t> {
      auto it = e.find(key);
      return it == e.end() ? std::nullopt : engine::jsonInt32(*it);
    };
    auto id = field("LevelID"), kolay = field("DogruKolay"), orta = field("DogruOrta"), zor = field("DogruZor");
    auto kapali = e.find("KapaliDurum");
    if (!id || !kolay || !orta || !zor || kapali == e.end() || !kapali->is_boolean()) return std::nullopt;
    // A best is a number of correct answers out of a game's questions: a stored value
    // outside that range is brought back into it, so that sums of bests cannot overflow.
    out.emplace_back(*id, std::clamp(*kolay, 0, kQuestionsPerGame), std::clamp(*orta, 0, kQuestionsPerGame),
                     std::clamp(*zor, 0, kQuestionsPerGame), kapali->get<bool>());
  }
  return out;
}

std::string levelsToJson(const std::vector<Level>& levels) {
  ordered_json doc = ordered_json::array();
  for (const Level& l : levels) {
    ordered_json e;
    e["LevelID"] = l.LevelID;
    e["DogruKolay"] = l.DogruKolay;
    e["DogruOrta"] = l.DogruOrta;
    e["DogruZor"] = l.DogruZor;
    e["KapaliDurum"] = l.KapaliDurum;
    doc.push_back(std::move(e));
  }
  return doc.dump();
}

nlohmann::json levelsForDriver(const std::vector<Level>& levels) { return nlohmann::json::parse(levelsToJson(levels)); }

fs::path levelFilePath(const engine::Runtime& rt) { return rt.dataDir() / kLevelFileName; }

ordered_json openLevelFile(engine::Runtime& rt) {
  const fs::path file = levelFilePath(rt);
  // A write of the game's own that has not reached the disk yet is the file's content.
  if (auto pending = rt.files().pendingContent(file)) {
    ordered_json doc = ordered_json::parse(*pending, nullptr, false);
    if (!doc.is_discarded() && levelsFromJson(doc)) return doc;
  }
  std::optional<std::string>* held = heldLevelFile(rt);
  const bool copied = rt.prefs().getInt(keys::OrjinalVeri) != 0;
  if (const std::size_t stale = engine::removeStaleTemporaries(file))
    rt.log().write(std::string(kLevelFileName) + ": removed " + std::to_string(stale) +
                   " temporary file(s) left by an interrupted write");
  std::error_code ec;
  const bool present = fs::exists(fs::symlink_status(file, ec));
  if (!present && held && *held) {
    // Lost while the game runs (its folder deleted, say): what this run read or wrote last is
    // the player's, and goes back to disk, the folder made again where it is gone.
    ordered_json doc = ordered_json::parse(**held, nullptr, false);
    if (!doc.is_discarded() && levelsFromJson(doc)) {
      fs::create_directories(file.parent_path(), ec);
      rt.log().write(std::string(kLevelFileName) + " is missing: written again from the results the game holds");
      saveLevelFile(rt, **held);
      return doc;
    }
  }
  if (!present) {
    if (copied) rt.log().write(std::string(kLevelFileName) + " is missing: recreated from the built-in level table");
    return copyBuiltInTable(rt);
  }
  if (auto text = engine::readFile(file)) {
    ordered_json doc = ordered_json::parse(*text, nullptr, false);
    if (!doc.is_discarded() && levelsFromJson(doc)) {
      if (held) *held = *text;
      // The flag lives in the preference file, which may have been lost on its own: a level
      // file that reads well is the player's, whatever the flag says.
      if (!copied) {
        rt.log().write(std::string(kLevelFileName) + " is kept although the preferences had lost track of it");
        rt.prefs().setInt(keys::OrjinalVeri, 1);
      }
      return doc;
    }
  }
  std::string error;
  auto aside = engine::setAside(file, error);
  if (!aside) {
    // Recreating the file would overwrite the only copy of what it held: show the built-in
    // table and leave the file alone.
    rt.log().write(std::string(kLevelFileName) +
                   " cannot be read and cannot be moved aside: the built-in level table is shown");
    return readBuiltInTable(rt);
  }
  rt.log().write(std::string(kLevelFileName) + " cannot be read: kept as " + aside->filename().string() +
                 ", recreated from the built-in level table");
  return copyBuiltInTable(rt);
}

void saveLevelFile(engine::Runtime& rt, std::string content, std::function<void(bool)> then) {
  if (std::optional<std::string>* held = heldLevelFile(rt)) *held = content;
  rt.files().write(levelFilePath(rt), std::move(content), engine::kSharedFile,
                   [&rt, then = std::move(then)](bool ok, int) {
                     if (!ok) rt.log().write(std::string(kLevelFileName) + " cannot be written");
                     if (then) then(ok);
                   });
}

}  // namespace progress
