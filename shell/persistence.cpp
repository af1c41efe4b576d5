// The persistent objects (see persistence.h).
#include "shell/persistence.h"

#include "engine/object.h"
#include "engine/runtime.h"

namespace shell {

void keepOnlyFirstWithTag(engine::Runtime& runtime, std::string_view tag) {
  auto all = runtime.findAllByTag(tag);
  // Index 0 is spared, so with three objects 1 and 2 go; this relies on the oldest being listed
  // first.
  for (size_t i = 1; i < all.size(); ++i) runtime.remove(*all[i]);
}

void DontDestroySc::onCreate() {
  object().keepAcrossLoads();
  // In a later copy this removes the component's own object, so keep it the last step.
  keepOnlyFirstWithTag(runtime(), kPersistentTag);
}

void SadeceDontLoad::onCreate() {
  object().keepAcrossLoads();
  keepOnlyFirstWithTag(runtime(), kSecondPersistentTag);
}

}  // namespace shell
