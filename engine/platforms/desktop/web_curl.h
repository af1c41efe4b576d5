// The real web client behind the core's WebClient interface (engine/web.h).
// Relies on: libcurl, std::thread.
#pragma once

#include <memory>

#include "engine/web.h"

namespace engine {

// libcurl on a small pool of worker threads; fewer when the system runs out of threads while
// they start, and null when not one of them can start.
std::unique_ptr<WebClient> makeCurlWebClient();

}  // namespace engine
