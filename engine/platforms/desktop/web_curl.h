// The real web client behind the core's WebClient interface (engine/web.h).
// Relies on: libcurl, std::thread.
#pragma once

#include <memory>

#include "engine/web.h"

namespace engine {

// libcurl driving every request at once on one transfer thread; null when that thread cannot
// start.
std::unique_ptr<WebClient> makeCurlWebClient();

}  // namespace engine
