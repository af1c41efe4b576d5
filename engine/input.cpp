// Input state of the current frame (see input.h).
#include "engine/input.h"

#include <algorithm>

namespace engine {

bool Input::wentDown(Key key) const { return std::find(down_.begin(), down_.end(), key) != down_.end(); }

}  // namespace engine
