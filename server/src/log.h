// One-line messages to stderr, each written with a single write so that lines from
// different threads never interleave.
#pragma once

#include <string_view>

namespace quillmere::server {

void log_line(std::string_view line);

}  // namespace quillmere::server
