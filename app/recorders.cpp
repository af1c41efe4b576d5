// Recorders for the automation driver (see recorders.h).
#include "app/recorders.h"

#include <utility>

namespace app {

void RecordingPlatform::openUrl(const std::string& url) {
  opened_.push_back(url);
  inner_->openUrl(url);
}

void RecordingWebClient::send(engine::WebRequest request, Completion done) {
  // Copied before the next line moves the request away; the other order would record a moved-from
  // request.
  sent_.push_back(request);
  inner_->send(std::move(request), std::move(done));
}

void RecordingAudio::play(const std::string& assetPath) {
  played_.push_back(assetPath);
  inner_->play(assetPath);
}

Recorders wrapInRecorders(engine::Services& services) {
  // openUrl() forwards without a null check, so the recorder needs a real platform inside; web and
  // audio get no default here and must already be set.
  if (!services.platform) services.platform = engine::makeQuietPlatform();
  auto platform = std::make_unique<RecordingPlatform>(std::move(services.platform));
  auto web = std::make_unique<RecordingWebClient>(std::move(services.web));
  auto audio = std::make_unique<RecordingAudio>(std::move(services.audio));
  // Taken before the moves below empty these locals; the recorders themselves stay put, so the
  // pointers hold while their owners keep them.
  Recorders r{platform.get(), web.get(), audio.get()};
  services.platform = std::move(platform);
  services.web = std::move(web);
  services.audio = std::move(audio);
  return r;
}

}  // namespace app
