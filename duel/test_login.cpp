// TestLogin (see test_login.h). Relies on: the runtime's web requests, input and settings,
// splitAnswer of protocol.h and the paths of server_paths.h.
#include "duel/test_login.h"

#include <utility>

#include "duel/protocol.h"
#include "duel/server_paths.h"
#include "engine/routine.h"
#include "engine/runtime.h"
#include "wire/forms.h"

namespace duel {

namespace fields = wire::fields;

TestLogin::TestLogin() {
  enableHook(Hook::Frame);
  expose("informations", [this] { return informations; });
}

void TestLogin::onStart() { startRoutine(Get_data()); }

void TestLogin::onFrame(double) {
  if (runtime().input().wentDown(engine::Key::Space)) startRoutine(Set_data());
}

engine::Routine TestLogin::post(engine::WebRequest request) {
  const auto answer = co_await engine::fetch(std::move(request));
  // Unlike the duel's player list, nothing is dropped: an answer ending in ";" keeps its
  // empty last piece, and an empty answer leaves one empty piece.
  informations = splitAnswer(answer.body);
}

// The forms are built outside the waiting routines: g++ 12 rejects a braced list of texts
// inside a coroutine ("array used as initializer").
engine::WebRequest TestLogin::request(std::string_view path, engine::FormFields form) const {
  return engine::WebRequest::post(paths::url(runtime().settings(), path), std::move(form));
}

engine::Routine TestLogin::Get_data() { return post(request(paths::kQueryAccount, {{fields::kOdaAdi, "velto"}})); }

engine::Routine TestLogin::Set_data() {
  return post(request(paths::kSaveAccount, {{fields::kKullaniciAdi, "denemede"}, {fields::kSkor, "50000"}}));
}

engine::Routine TestLogin::Insert_data() {
  return post(request(paths::kCreateAccount, {{fields::kKullaniciAdi, "Velto"}, {fields::kSkor, "0"}}));
}

}  // namespace duel
