// The two persistent objects that the first scene creates (see shell/persistence.h).
#pragma once

namespace engine {
class Object;
class Runtime;
}  // namespace engine

namespace scenes {

// The object tagged "DonTLoad" with the services every scene uses.
engine::Object& buildPersistentObject(engine::Runtime& rt);
// The object tagged "DonTLoadA": the background drawn under every scene.
engine::Object& buildSecondPersistentObject(engine::Runtime& rt);

// What each subsystem puts on the persistent object, each in its own scene file:
// persistent_progress.cpp (gold wallet, level results), persistent_shell.cpp (languages, sound,
// settings panel), persistent_services.cpp (sign-in and leaderboard, advertising).
void addProgressParts(engine::Object& sistem);
void addShellParts(engine::Object& sistem);
void addServicesParts(engine::Object& sistem);

}  // namespace scenes
