// Fixtures of the shell tests: a preference store that outlives a runtime (a restart is a new
// runtime over the same store), an assets folder with a text table of the test's own, and a
// small persistent object carrying the sound and language components the way the game's does.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime.h"
#include "engine/ui.h"
#include "shell/oyun_dil_ayar.h"
#include "shell/persistence.h"
#include "shell/sesler.h"
#include "tests/support/test_runtime.h"

namespace shell_test {

// Forwards to a store shared between runtimes.
class SharedPrefs : public engine::Preferences {
 public:
  explicit SharedPrefs(std::shared_ptr<engine::MemoryPreferences> store) : store_(std::move(store)) {}
  int32_t getInt(std::string_view k) const override { return store_->getInt(k); }
  float getFloat(std::string_view k) const override { return store_->getFloat(k); }
  std::string getString(std::string_view k) const override { return store_->getString(k); }
  void setInt(std::string_view k, int32_t v) override { store_->setInt(k, v); }
  void setFloat(std::string_view k, float v) override { store_->setFloat(k, v); }
  void setString(std::string_view k, std::string_view v) override { store_->setString(k, v); }

 private:
  std::shared_ptr<engine::MemoryPreferences> store_;
};

inline std::unique_ptr<testing_support::TestRuntime> runtimeOver(
    const std::shared_ptr<engine::MemoryPreferences>& store, std::filesystem::path assets = QUILLMERE_ASSETS_DIR) {
  testing_support::TestRuntimeOptions o;
  o.prefs = std::make_unique<SharedPrefs>(store);
  o.assets = std::move(assets);
  return std::make_unique<testing_support::TestRuntime>(std::move(o));
}

// An assets folder with the real sounds and flags and, when given, this text as Data/Diller.json.
class TableAssets {
 public:
  explicit TableAssets(std::optional<std::string_view> diller) {
    namespace fs = std::filesystem;
    const fs::path real = QUILLMERE_ASSETS_DIR;
    fs::create_directory_symlink(real / "Sesler", dir_.path() / "Sesler");
    fs::create_directory_symlink(real / "Bayraklar", dir_.path() / "Bayraklar");
    fs::create_directory(dir_.path() / "Data");
    if (diller) std::ofstream(dir_.path() / "Data" / "Diller.json") << *diller;
  }
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  testing_support::TempDir dir_;
};

// A persistent object shaped like the game's: children 0 AnaSes, 1 SesCalar, 2 AyarlarObje
// (hidden), a flag image and the two sound buttons, with Sesler and OyunDilAyar. `ownSlots`
// become text elements on the object itself (OyunDilAyar.Textler), designed with the text
// "designed".
struct MiniSistem {
  engine::Object* sistem = nullptr;
  shell::Sesler* ses = nullptr;
  shell::OyunDilAyar* dil = nullptr;
  engine::Object* ayarlar = nullptr;
  engine::Image* flag = nullptr;
  engine::Object* on = nullptr;
  engine::Object* off = nullptr;
  std::vector<engine::Text*> ownTexts;
};

inline MiniSistem buildMiniSistem(engine::Runtime& rt, const std::vector<int32_t>& ownSlots = {}) {
  MiniSistem m;
  engine::Object& s = rt.create("Sistem");
  s.setTag(shell::kPersistentTag);
  s.add<shell::DontDestroySc>();
  m.sistem = &s;
  s.createChild("AnaSes").add<engine::AudioSource>();
  s.createChild("SesCalar").add<engine::AudioSource>();
  m.ayarlar = &s.createChild("AyarlarObje");
  m.ayarlar->hide();
  m.ses = &s.add<shell::Sesler>();
  m.ses->AnaSes = s.child(0)->get<engine::AudioSource>();
  m.on = &m.ayarlar->createChild("ONSesButton");
  m.off = &m.ayarlar->createChild("OFFSesButton");
  m.ses->ONSesButton = m.on;
  m.ses->OFFSesButton = m.off;
  m.dil = &s.add<shell::OyunDilAyar>();
  m.dil->AyarlarObje = m.ayarlar;
  m.dil->OyunDilResimList = {"Bayraklar/1", "Bayraklar/2", "Bayraklar/3", "Bayraklar/4"};
  m.flag = &m.ayarlar->createChild("OYunDilResim").add<engine::Image>("none");
  m.dil->OYunDilResim = m.flag;
  for (int32_t id : ownSlots) {
    engine::Object& o = m.ayarlar->createChild("Own" + std::to_string(id));
    m.ownTexts.push_back(&o.add<engine::Text>("designed"));
    m.dil->Textler.push_back(&o.add<shell::TextSlot>(id));
  }
  return m;
}

// A text element with a slot, listed in the scene's SadeceKamera.
inline engine::Text& sceneText(shell::SadeceKamera& kamera, engine::Object& parent, const std::string& name,
                               int32_t id) {
  engine::Object& o = parent.createChild(name);
  auto& t = o.add<engine::Text>("designed");
  kamera.Textler.push_back(&o.add<shell::TextSlot>(id));
  return t;
}

}  // namespace shell_test
