// The persistent objects. The first scene creates the object tagged "DonTLoad", which carries
// the services every scene needs and survives every scene load, and a second one tagged
// "DonTLoadA". Entering the first scene again builds fresh copies beside the old ones; the
// components here keep exactly one object of each tag.
#pragma once

#include <string_view>

#include "engine/component.h"

namespace engine {
class Runtime;
}

namespace shell {

inline constexpr const char* kPersistentTag = "DonTLoad";
inline constexpr const char* kSecondPersistentTag = "DonTLoadA";

// Keeps the first object with the tag (the oldest) and removes every other one.
void keepOnlyFirstWithTag(engine::Runtime& runtime, std::string_view tag);

// The persistent object itself: marks its object to survive scene loads and keeps it unique.
class DontDestroySc : public engine::Component {
 public:
  const char* typeName() const override { return "DontDestroySc"; }
  void onCreate() override;
};

// The same for the second persistent object, tagged "DonTLoadA".
class SadeceDontLoad : public engine::Component {
 public:
  const char* typeName() const override { return "SadeceDontLoad"; }
  void onCreate() override;
};

}  // namespace shell
