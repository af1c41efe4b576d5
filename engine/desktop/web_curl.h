// The real web client behind the core's WebClient interface (engine/web.h).
// Relies on: libcurl, std::thread.
#pragma once

#include <memory>

#include "engine/web.h"

namespace engine {

// libcurl on a small pool of worker threads.
std::unique_ptr<WebClient> makeCurlWebClient();

}  // namespace engine
