// What the services tests share: a persistent object carrying only the services parts, built
// the way the game builds it (scenes::addServicesParts), the settings the layer reads, and
// small readers for what the layer sent, logged and drew.
#pragma once

#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "scenes/persistent_object.h"
#include "services/basit.h"
#include "services/games_services.h"
#include "shell/oyun_dil_ayar.h"

namespace services_test {

inline constexpr const char* kBoard = "QMLBgoldBest000001";
// The game server the tests' settings name, and the addresses the games layer asks there.
inline constexpr const char* kSignIn = "http://game.test:8380/games/signin";
inline constexpr const char* kScore = "http://game.test:8380/games/score";

inline void useSettings(engine::Runtime& rt, const std::string& serverBase, const std::string& name) {
  rt.settings().set("serverBase", serverBase);
  rt.settings().set("accountName", name);
  rt.settings().set("leaderboardId", kBoard);
}

// Registers and loads a scene "Start" holding a persistent object "Sistem" with the language
// component and the services parts; its creation and start steps run at once (between frames). Returns the object.
inline engine::Object& buildSistem(engine::Runtime& rt, const std::string& scene = "Start") {
  auto made = std::make_shared<engine::Object*>(nullptr);
  rt.registerScene(scene, [made](engine::Runtime& r) {
    engine::Object& sistem = r.create("Sistem");
    sistem.keepAcrossLoads();
    sistem.layer = 10;  // as the game's persistent object: drawn and hit over the scene
    // The overlay's texts come from the UI text table of the language component beside it.
    sistem.add<shell::OyunDilAyar>();
    scenes::addServicesParts(sistem);
    *made = &sistem;
  });
  rt.loadScene(scene);
  if (!*made) std::abort();
  return **made;
}

inline services::Basit& basit(engine::Object& sistem) { return *sistem.get<services::Basit>(); }
inline services::GamesServices& layer(engine::Object& sistem) { return *sistem.get<services::GamesServices>(); }

// The value of a form field; none when the field is absent.
inline std::optional<std::string> field(const engine::WebRequest& request, const std::string& name) {
  for (const auto& [k, v] : request.form)
    if (k == name) return v;
  return std::nullopt;
}

inline bool endsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

inline std::vector<engine::WebRequest> requestsTo(const std::vector<engine::WebRequest>& all, const std::string& path) {
  std::vector<engine::WebRequest> out;
  for (const auto& r : all)
    if (r.url.find(path) != std::string::npos) out.push_back(r);
  return out;
}

// The game's own log lines: the layers' diagnostic lines ("games: …", "ads: …") left out.
inline std::vector<std::string> gameLines(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines)
    if (l.rfind("games: ", 0) != 0 && l.rfind("ads: ", 0) != 0) out.push_back(l);
  return out;
}

inline bool verifies(const std::string& message, const std::string& sigHex, const std::string& keyHex) {
  if (sodium_init() < 0) return false;
  unsigned char sig[crypto_sign_BYTES];
  unsigned char key[crypto_sign_PUBLICKEYBYTES];
  size_t sigLen = 0, keyLen = 0;
  if (sodium_hex2bin(sig, sizeof sig, sigHex.data(), sigHex.size(), nullptr, &sigLen, nullptr) != 0 ||
      sigLen != sizeof sig)
    return false;
  if (sodium_hex2bin(key, sizeof key, keyHex.data(), keyHex.size(), nullptr, &keyLen, nullptr) != 0 ||
      keyLen != sizeof key)
    return false;
  return crypto_sign_verify_detached(sig, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                     key) == 0;
}

inline std::string textOf(engine::Runtime& rt, const std::string& objectName) {
  engine::Object* o = rt.findByName(objectName);
  if (!o) return "<no object " + objectName + ">";
  auto* t = o->get<engine::Text>();
  return t ? t->text : "<no text on " + objectName + ">";
}

inline bool shown(engine::Runtime& rt, const std::string& objectName) {
  engine::Object* o = rt.findByName(objectName);
  return o && o->shown();
}

}  // namespace services_test
