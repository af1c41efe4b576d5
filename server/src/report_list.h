// The operator's list of the players' question reports (quillmere-server --reports DB): one
// line per question and language, the most reported first, as tab-separated fields under a
// header line: the question number, the language (en, es, fr, tr), the number of reports,
// the reasons with their counts ("wrong 2, translation 1"), and the players' texts joined by
// " | ". The editors' report (tools/questions/analyse.py --reports FILE) reads it back.
#pragma once

#include <string>
#include <vector>

#include "store.h"

namespace quillmere::server {

std::string format_reports(const std::vector<Report>& reports);

}  // namespace quillmere::server
