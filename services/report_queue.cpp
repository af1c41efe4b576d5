// The report queue (see report_queue.h).
#include "services/report_queue.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "engine/storage.h"
#include "wire/messages.h"
#include "wire/utf8.h"

namespace services {

namespace {

// Cleans report text, checks reports and keeps the waiting ones as JSON. One filter serves both
// typing and checking: reportText drops the semicolon and the control ranges, and isSendableReport
// accepts only text that the filter leaves unchanged. The reader applies that check again to what
// it loads.
bool allowedInText(char32_t c) { return c != U';' && c >= 0x20 && c != 0x7F && !(c >= 0x80 && c <= 0x9F); }

}  // namespace

bool isSendableReport(const QueuedReport& r) {
  if (r.question < 1 || r.question > 250 || r.language < 0 || r.language > 3) return false;
  if (std::find(std::begin(wire::kReportReasons), std::end(wire::kReportReasons), r.reason) ==
      std::end(wire::kReportReasons))
    return false;
  if (r.version.empty() || r.version.size() > 32) return false;
  // Equal only if nothing was dropped or cut: "a;b" comes back as "ab" and is refused.
  return reportText(r.text) == r.text;
}

std::string reportText(const std::string& typed) {
  std::string out;
  size_t count = 0;
  for (size_t pos = 0; pos < typed.size() && count < wire::kReportTextMax;) {
    const size_t start = pos;
    const auto c = wire::decodeUtf8(typed, pos);
    if (!c) {
      ++pos;  // a byte that starts no character is dropped
      continue;
    }
    // Dropped characters do not count towards the limit, which is in characters, not bytes.
    if (!allowedInText(*c)) continue;
    out.append(typed, start, pos - start);
    ++count;
  }
  return out;
}

std::optional<std::vector<QueuedReport>> readReportQueue(const std::filesystem::path& file) {
  const auto text = engine::readFile(file);
  if (!text) return std::vector<QueuedReport>{};
  // With exceptions off, broken JSON gives a discarded value, which is not an array and so returns
  // none.
  const nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (!doc.is_array()) return std::nullopt;
  std::vector<QueuedReport> queue;
  for (const auto& item : doc) {
    if (!item.is_object()) return std::nullopt;
    QueuedReport r;
    const auto q = item.find("question"), l = item.find("language"), why = item.find("reason"), t = item.find("text"),
               v = item.find("version");
    if (q == item.end() || !q->is_number_integer() || l == item.end() || !l->is_number_integer() || why == item.end() ||
        !why->is_string() || t == item.end() || !t->is_string() || v == item.end() || !v->is_string())
      return std::nullopt;
    const auto question = q->get<int64_t>(), language = l->get<int64_t>();
    // Checked while still 64 bits wide: 4294967297 would narrow to 1 and pass. A number out of
    // range refuses the whole file, while a bad reason, version or text loses just that report.
    if (question < 1 || question > 250 || language < 0 || language > 3) return std::nullopt;
    r.question = static_cast<int32_t>(question);
    r.language = static_cast<int32_t>(language);
    r.reason = why->get<std::string>();
    r.text = t->get<std::string>();
    r.version = v->get<std::string>();
    // A report the server would never take would stay queued for ever: it is left out.
    if (isSendableReport(r)) queue.push_back(std::move(r));
  }
  return queue;
}

// The field names must match those readReportQueue looks up. Strings must be valid UTF-8, or dump
// throws. An empty queue is written as "[]".
bool writeReportQueue(const std::filesystem::path& file, const std::vector<QueuedReport>& queue) {
  nlohmann::json doc = nlohmann::json::array();
  for (const QueuedReport& r : queue)
    doc.push_back({{"question", r.question},
                   {"language", r.language},
                   {"reason", r.reason},
                   {"text", r.text},
                   {"version", r.version}});
  return engine::writeFileDurably(file, doc.dump());
}

}  // namespace services
