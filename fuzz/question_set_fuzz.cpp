// libFuzzer target for the question-set format. Any bytes parsed as JSON and read as a set
// must give the elements before the first bad one, each with the element's own texts, and
// a reason naming exactly that position when reading stopped early.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "questions/question_set.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto doc = questions::SetDocument::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return 0;

  std::vector<questions::Sorular> read{questions::Sorular(0, "", "", "", "", "")};  // kept: reading appends
  const auto error = questions::appendQuestions(doc, read);
  const std::size_t kept = read.size() - 1;
  if (!doc.is_array()) {
    check(error.has_value() && kept == 0);
    return 0;
  }
  check(error ? error->position == kept && kept < doc.size() : kept == doc.size());
  for (std::size_t i = 0; i < kept; ++i) {
    const auto& element = doc[i];
    const questions::Sorular& q = read[i + 1];
    check(element.at("SoruID").get<int64_t>() == q.SoruID);
    check(element.at("SoruTxt").get<std::string>() == q.SoruTxt);
    check(element.at("DogruCevap").get<std::string>() == q.DogruCevap);
    check(element.at("YanlisCevapA").get<std::string>() == q.YanlisCevapA);
    check(element.at("YanlisCevapB").get<std::string>() == q.YanlisCevapB);
    check(element.at("YanlisCevapC").get<std::string>() == q.YanlisCevapC);
  }
  return 0;
}
