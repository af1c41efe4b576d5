// The report list (see report_list.h).
#include "report_list.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "wire/messages.h"

namespace quillmere::server {

namespace {

// Turns reports into a tab-separated table: they are grouped by question and language, sorted by
// count, then written one row per group. A language number doubles as an index into this array, so
// its order matters; format_reports() prints a number outside 0..3 as it is.
constexpr const char* kLanguages[] = {"en", "es", "fr", "tr"};

struct Group {
  std::int32_t question = 0;
  std::int32_t language = 0;
  std::int64_t count = 0;
  std::map<std::string, std::int64_t> reasons;
  std::vector<std::string> texts;
};

}  // namespace

std::string format_reports(const std::vector<Report>& reports) {
  std::map<std::pair<std::int32_t, std::int32_t>, Group> groups;
  for (const Report& r : reports) {
    Group& g = groups[{r.question, r.language}];
    g.question = r.question;
    g.language = r.language;
    ++g.count;
    ++g.reasons[r.reason];
    if (!r.text.empty()) g.texts.push_back(r.text);
  }
  std::vector<Group> ordered;
  for (auto& [key, group] : groups) ordered.push_back(std::move(group));
  // The sort is stable, so groups with equal counts keep the map's order: question 5 before
  // question 9, and within one question the lower language number first.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const Group& a, const Group& b) { return a.count > b.count; });

  std::string out = "question\tlanguage\treports\treasons\ttexts\n";
  for (const Group& g : ordered) {
    out += std::to_string(g.question) + "\t";
    out += g.language >= 0 && g.language < 4 ? kLanguages[g.language] : std::to_string(g.language);
    out += "\t" + std::to_string(g.count) + "\t";
    // The reasons in their fixed order, each with its count.
    bool first = true;
    // Walks the fixed list rather than the map, so a reason outside the list counts in the total
    // but is not named.
    for (std::string_view reason : wire::kReportReasons) {
      const auto found = g.reasons.find(std::string(reason));
      if (found == g.reasons.end()) continue;
      if (!first) out += ", ";
      out += std::string(reason) + " " + std::to_string(found->second);
      first = false;
    }
    out += "\t";
    for (size_t i = 0; i < g.texts.size(); ++i) out += (i ? " | " : "") + g.texts[i];
    out += "\n";
  }
  return out;
}

}  // namespace quillmere::server
