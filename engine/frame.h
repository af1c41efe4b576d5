// One frame of the game, the only way the game is run: the platform's events into the input,
// the runtime's frame (Runtime::tick lists its steps), then the present. The played loop of a
// desktop window (Host::run), the automation driver's frames and a browser's animation
// callback all call frame(), so a frame is the same whoever drives it.
#pragma once

namespace engine {

class Backend;
class Runtime;

// Runs one frame `seconds` long. False once the game has asked to quit (then no frame runs):
// the caller stops calling.
bool frame(Runtime& runtime, Backend& backend, double seconds);

}  // namespace engine
