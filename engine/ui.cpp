// User-interface elements (see ui.h).
#include "engine/ui.h"

#include "engine/object.h"
#include "engine/runtime.h"

namespace engine {

void Image::setDownloaded(std::string sourceUrl, std::string bytes) {
  // A new string, not an overwrite: whoever still shares the earlier bytes keeps them intact.
  downloaded_ = std::make_shared<std::string>(std::move(bytes));
  static uint64_t counter = 0;
  // The counter is shared by all images, so the same URL set twice gives "u#1", then "u#2".
  downloadedKey_ = std::move(sourceUrl) + "#" + std::to_string(++counter);
}

void AudioSource::playOneShot(const std::string& clipAssetPath) {
  if (muted) return;
  runtime().audio().play(clipAssetPath);
}

}  // namespace engine
