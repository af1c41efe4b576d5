// Presents held for the storage (see stored_before_shown.h).
#include "engine/stored_before_shown.h"

#include "engine/runtime.h"

namespace engine {

double StoredBeforeShown::frameSeconds() {
  last_ = inner_->frameSeconds();
  return last_;
}

void StoredBeforeShown::present(Runtime& runtime) {
  if (!runtime.files().persisted() && held_ < kLongestHold) {
    held_ += last_;
    return;
  }
  held_ = 0;
  inner_->present(runtime);
}

}  // namespace engine
