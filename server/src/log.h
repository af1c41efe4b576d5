// One-line messages to stderr. While the request log runs (between start_request_log and
// stop_request_log), lines are queued and a writer thread writes whatever has gathered in
// one go, every few milliseconds, so that worker threads never wait on the log file;
// lines from one thread keep their order, and lines never interleave. Outside that span,
// log_line writes directly.
#pragma once

#include <string_view>

namespace quillmere::server {

void log_line(std::string_view line);

void start_request_log();
// Writes out every queued line, then returns to direct writing.
void stop_request_log();

}  // namespace quillmere::server
