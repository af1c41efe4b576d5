// The question-set format: a JSON array of objects with the members "SoruID" (a JSON integer
// in 32-bit range), "SoruTxt", "DogruCevap", "YanlisCevapA", "YanlisCevapB", "YanlisCevapC"
// (JSON strings); other members are ignored. Reading stops at the first element that breaks
// the format and keeps the elements before it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "questions/sorular.h"

namespace questions {

// Where reading stopped, for the log: the element's position and what was wrong with it.
struct SetError {
  size_t position = 0;
  std::string reason;
};

// A parsed set keeps its members in file order, so that writing it back changes nothing.
using SetDocument = nlohmann::ordered_json;

// Appends the elements of a parsed set to `out`, in order, up to the first bad one.
std::optional<SetError> appendQuestions(const SetDocument& set, std::vector<Sorular>& out);

// Asset paths of the four sets, by language index (0 English, 1 Spanish, 2 French, 3 Turkish).
inline constexpr const char* kQuestionSetAssets[4] = {"Data/SorularEN", "Data/SorularES", "Data/SorularFR",
                                                      "Data/SorularTR"};

}  // namespace questions
