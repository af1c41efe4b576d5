// Reading the question-set format (see question_set.h).
#include "questions/question_set.h"

#include <cstdint>

#include "engine/json_int.h"

namespace questions {

std::optional<SetError> appendQuestions(const SetDocument& set, std::vector<Sorular>& out) {
  if (!set.is_array()) return SetError{0, "the set is not a JSON array"};
  // The order matches the text parameters of the Sorular constructor, because texts[k] is passed
  // on by position below.
  static const char* kTexts[] = {"SoruTxt", "DogruCevap", "YanlisCevapA", "YanlisCevapB", "YanlisCevapC"};
  // The records cannot be moved (their fields are const): growing the list would copy them.
  out.reserve(out.size() + set.size());
  // An element is added only after its number and all five texts pass. If the third element lacks
  // YanlisCevapB, out gains two records and the error has position 2.
  for (size_t i = 0; i < set.size(); ++i) {
    const auto& e = set[i];
    if (!e.is_object()) return SetError{i, "the element is not an object"};
    auto id = e.find("SoruID");
    if (id == e.end()) return SetError{i, "SoruID is missing"};
    if (!id->is_number_integer()) return SetError{i, "SoruID is not an integer"};
    // The type is tested first; the conversion then yields nothing for an integer that does not
    // fit, such as 2147483648, and the element is refused.
    const auto soruId = engine::jsonInt32(*id);
    if (!soruId) return SetError{i, "SoruID is outside the 32-bit range"};
    std::string texts[5];
    for (int k = 0; k < 5; ++k) {
      auto it = e.find(kTexts[k]);
      if (it == e.end()) return SetError{i, std::string(kTexts[k]) + " is missing"};
      if (!it->is_string()) return SetError{i, std::string(kTexts[k]) + " is not a string"};
      texts[k] = it->get<std::string>();
    }
    out.emplace_back(*soruId, std::move(texts[0]), std::move(texts[1]), std::move(texts[2]), std::move(texts[3]),
                     std::move(texts[4]));
  }
  return std::nullopt;
}

}  // namespace questions
