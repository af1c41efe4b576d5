// The advertising layer and TestReklam (see ads.h).
#include "services/ads.h"

#include <algorithm>
#include <utility>

#include "engine/log.h"
#include "engine/runtime.h"

namespace services {

// Turns the "ads" setting into a list of adapter states and hands that list to a callback.
// TestReklam calls initialise when it starts; initialise reads the settings at once and passes the
// result on through a zero-delay call of the owner, and the callback then writes the log lines.
// Advertising keeps nothing between calls, so the list carries the whole result. No adapter is
// contacted here: a state follows from the entry's own flag and from whether there is an
// application id.
InitialisationStatus Advertising::readStatus(const nlohmann::json& settings, engine::Log& log) {
  InitialisationStatus status;
  if (!settings.is_object()) {
    log.write("ads: no advertising settings; no adapters to start");
    return status;
  }
  const auto appId = settings.find("appId");
  // A missing id does not end the reading: the list is still built, so the log can name each
  // adapter as not ready.
  const bool canStart = appId != settings.end() && appId->is_string() && !appId->get<std::string>().empty();
  if (!canStart) log.write("ads: no application id in the settings; adapters stay not ready");

  const auto adapters = settings.find("adapters");
  if (adapters == settings.end()) return status;
  if (!adapters->is_array()) {
    log.write("ads: \"adapters\" is not a list; no adapters to start");
    return status;
  }
  for (size_t i = 0; i < adapters->size(); ++i) {
    const auto& entry = (*adapters)[i];
    const auto name = entry.is_object() ? entry.find("name") : entry.end();
    const auto ready = entry.is_object() ? entry.find("ready") : entry.end();
    if (!entry.is_object() || name == entry.end() || !name->is_string() || name->get<std::string>().empty() ||
        ready == entry.end() || !ready->is_boolean()) {
      log.write("ads: adapter entry " + std::to_string(i) +
                " skipped: it needs a non-empty \"name\" and a true or false \"ready\"");
      continue;
    }
    // Both conditions must hold: "ready": true with an empty "appId" still gives NotReady.
    AdapterStatus a{name->get<std::string>(),
                    canStart && ready->get<bool>() ? AdapterState::Ready : AdapterState::NotReady};
    // The first entry with a name wins, whatever its state; a later one cannot change it.
    if (std::any_of(status.begin(), status.end(), [&](const AdapterStatus& s) { return s.name == a.name; })) {
      log.write("ads: adapter entry " + std::to_string(i) + " skipped: the name " + a.name + " is repeated");
      continue;
    }
    status.push_back(std::move(a));
  }
  return status;
}

void Advertising::initialise(engine::Component& owner, Done done) {
  InitialisationStatus status = readStatus(owner.runtime().settings().get("ads"), owner.runtime().log());
  // The status is moved into the call, so the callback does not depend on this function's locals.
  owner.callLater(0.0, [status = std::move(status), done = std::move(done)] {
    if (done) done(status);
  });
}

void TestReklam::onStart() {
  ads_.initialise(*this, [this](const InitialisationStatus& status) {
    for (const AdapterStatus& a : status) {
      runtime().log().write("Adapter: " + a.name +
                            (a.state == AdapterState::Ready ? " is initialized." : " not ready."));
    }
  });
}

}  // namespace services
