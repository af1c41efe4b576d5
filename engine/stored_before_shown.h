// A backend that shows nothing the player's storage does not hold yet: while a write of the
// file writer has not reached lasting storage (a platform with a persist step, FileWriter::
// persistBy: the browser's IndexedDB), the screen shown before stays up, so that what a frame
// shows (the gold just won, a level's result) is stored by the time it is seen, and closing the
// game after it loses nothing. A step that does not report keeps the screen for at most
// kLongestHold of frames before they show again. Everything else goes to the backend inside.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/backend.h"

namespace engine {

class StoredBeforeShown final : public Backend {
 public:
  static constexpr double kLongestHold = 1.0;

  explicit StoredBeforeShown(std::unique_ptr<Backend> inner) : inner_(std::move(inner)) {}

  void pollEvents(Runtime& runtime) override { inner_->pollEvents(runtime); }
  double frameSeconds() override;
  void present(Runtime& runtime) override;
  bool writeScreenshot(Runtime& runtime, const std::filesystem::path& file) override {
    return inner_->writeScreenshot(runtime, file);
  }

 private:
  std::unique_ptr<Backend> inner_;
  double last_ = 0;  // the length of the frame under way
  double held_ = 0;  // how long the screen has been kept for the storage
};

}  // namespace engine
