// One-line messages to stderr. While the request log runs (between start_request_log and
// stop_request_log), lines are queued and a writer thread writes whatever has gathered in
// one go, every few milliseconds, so that worker threads never wait on the log file;
// lines from one thread keep their order, and lines never interleave.
// The queue is bounded: while the output does not keep up (a full pipe nobody reads),
// new lines are dropped and counted, and the count is logged once the output takes text
// again. No write waits on a blocked output for long: a write gives up when the output
// takes nothing for a second, and stop_request_log and a direct write (outside the
// request log's span) give up after five seconds at most.
#pragma once

#include <cstddef>
#include <string_view>

namespace quillmere::server {

void log_line(std::string_view line);
// A line that may come in floods (the transport's complaints, a database that is down):
// while the request log runs, the same text again within a second is counted instead of
// logged, and the count logged once the second is over.
void log_notice(std::string_view line);

void start_request_log();
// Writes out every queued line (unless the output stays blocked), then returns to direct
// writing.
void stop_request_log();

// Text held at most (queued or being written) while the request log runs; lines past it
// are dropped.
inline constexpr std::size_t kLogQueueLimit = 1024 * 1024;

}  // namespace quillmere::server
