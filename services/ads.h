// A small advertising layer and the advertising manager `TestReklam` on the persistent object.
// The layer is started once at start-up and reports the state of each configured mediation
// adapter; the game shows no advertisement. Its configuration is the setting "ads":
// {"appId": text, "adapters": [{"name": text, "ready": bool}, …]}.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/component.h"

namespace engine {
class Log;
}

namespace services {

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
  std::string name;
  AdapterState state = AdapterState::NotReady;
};

// The initialisation status: each adapter's name and state, in the configuration's order,
// each name once.
using InitialisationStatus = std::vector<AdapterStatus>;

class Advertising {
 public:
  using Done = std::function<void(const InitialisationStatus&)>;

  // Reads the configuration. Entries that are not {"name": non-empty text, "ready": bool}
  // and repeated names are skipped with one log line each. Without an application id the
  // layer cannot start its adapters: every adapter then reports not ready.
  static InitialisationStatus readStatus(const nlohmann::json& settings, engine::Log& log);

  // Starts the layer with the runtime's settings; `done` runs once, on the main loop in a
  // later step (never inside this call), as a delayed call of `owner`.
  void initialise(engine::Component& owner, Done done);
};

class TestReklam : public engine::Component {
 public:
  const char* typeName() const override { return "TestReklam"; }

  // Starts the advertising layer; its completion writes one log line per adapter:
  // "Adapter: NAME not ready." or "Adapter: NAME is initialized.".
  void onStart() override;

 private:
  Advertising ads_;
};

}  // namespace services
