// The question reports waiting to be sent, kept in the data folder ("reports-queue") so that a
// report made offline, or whose answer never came, goes out later, after a restart too. The
// file is a JSON array of the reports in the order they were made; a report leaves it once the
// game server has taken it, or refused it for good. It is read and written on the runtime's
// file writer thread, whole and durably.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace services {

struct QueuedReport {
  int32_t question = 0;
  int32_t language = 0;
  std::string reason;   // one of wire::kReportReasons
  std::string text;     // at most wire::kReportTextMax characters, no ";" or control character
  std::string version;  // the game's version when it was made

  bool operator==(const QueuedReport&) const = default;
};

// The queue in `file`: empty when there is none; none when the file cannot be read as a queue
// (it is then set aside and a new queue begins).
std::optional<std::vector<QueuedReport>> readReportQueue(const std::filesystem::path& file);
bool writeReportQueue(const std::filesystem::path& file, const std::vector<QueuedReport>& queue);

// Whether a report is one the server takes: a question 1 to 250, a language 0 to 3, a known
// reason, and a text of allowed characters within the limit.
bool isSendableReport(const QueuedReport& report);

// What the player typed, made sendable: control characters and ";" dropped, cut to the limit.
std::string reportText(const std::string& typed);

}  // namespace services
