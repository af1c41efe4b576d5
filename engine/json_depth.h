// JSON read with a bound on how deeply arrays and objects nest. The files and answers the
// game reads are two or three levels deep; text from outside (a download, a damaged file)
// may nest tens of thousands of levels in a few kilobytes, and every later walk of such a
// tree (a dump, a copy) recurses once per level and can run out of stack. A container
// opened deeper than the bound is dropped as soon as it starts, so that no deep tree is ever
// built, and the whole text is then refused.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

// `text` parsed, or a discarded value (is_discarded()) when it is not JSON or opens an
// array or object inside `levels` others (1: a flat array or object; 2: an array of
// objects); `tooDeep`, when given, tells the second case from the first. Works for json and
// ordered_json.
template <class Json = nlohmann::json>
Json parseJsonNested(std::string_view text, int levels, bool* tooDeep = nullptr) {
  bool deeper = false;
  typename Json::parser_callback_t limit = [&deeper, levels](int depth, typename Json::parse_event_t event, Json&) {
    if (depth >= levels && (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)) {
      deeper = true;
      return false;
    }
    return true;
  };
  Json doc = Json::parse(text.begin(), text.end(), limit, /*allow_exceptions=*/false);
  if (tooDeep) *tooDeep = deeper;
  if (deeper) return Json(Json::value_t::discarded);
  return doc;
}

}  // namespace engine
