// Sound (see sesler.h).
#include "shell/sesler.h"

#include "engine/runtime.h"
#include "keys/keys.h"

namespace shell {

namespace {

nlohmann::json sourceJson(const engine::Ref<engine::AudioSource>& s) {
  if (!s) return nullptr;
  return {{"name", s->object().name()}, {"muted", s->muted}};
}

nlohmann::json objectName(const engine::ObjRef& o) {
  if (!o) return nullptr;
  return o->name();
}

}  // namespace

Sesler::Sesler() {
  expose("Seslerim", [] { return Seslerim; });
  expose("SesCalar", [] { return sourceJson(SesCalar); });
  expose("AnaSes", [this] { return sourceJson(AnaSes); });
  expose("ONSesButton", [this] { return objectName(ONSesButton); });
  expose("OFFSesButton", [this] { return objectName(OFFSesButton); });
}

void Sesler::SesOynat(int sesID) {
  if (sesID < 0 || sesID >= static_cast<int>(Seslerim.size())) return;
  if (engine::AudioSource* player = SesCalar.get()) player->playOneShot(Seslerim[sesID]);
}

// The list is shared and every start fills it: it is refilled from empty, so that a second
// start (a new run in the same process) does not append a second set and make indices past
// the four effects play something.
void Sesler::onStart() {
  Seslerim.clear();
  for (int n = 1; n <= kClipCount; ++n) {
    std::string clip = "Sesler/" + std::to_string(n);
    if (!runtime().audio().load(clip)) runtime().log().write(clip + ": the sound cannot be loaded");
    Seslerim.push_back(std::move(clip));
  }

  engine::Object* playerObject = object().child(1);
  SesCalar = playerObject ? playerObject->get<engine::AudioSource>() : nullptr;
  if (!SesCalar) runtime().log().write("Sesler: no effect player on child 1 of " + object().name());

  const bool muted = runtime().prefs().getInt(keys::SesDurum) != 0;
  if (ONSesButton) ONSesButton->setShown(!muted);
  if (OFFSesButton) OFFSesButton->setShown(muted);
  setMuted(muted);
}

void Sesler::SesAcKapat(bool Olay) {
  SesOynat(kSoundClick);
  setMuted(!Olay);
  runtime().prefs().setInt(keys::SesDurum, Olay ? 0 : 1);
}

void Sesler::setMuted(bool muted) {
  if (AnaSes) AnaSes->muted = muted;
  if (SesCalar) SesCalar->muted = muted;
}

}  // namespace shell
