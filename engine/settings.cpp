// Settings (see settings.h): JSON objects merged key by key, later sources over earlier ones.
// Relies on: nlohmann::json, readFile (assets.h), the log.
#include "engine/settings.h"

#include <system_error>

#include "engine/assets.h"
#include "engine/json_int.h"
#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

bool Settings::mergeFile(const fs::path& file, Log& log, bool optional) {
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    if (!optional) log.write("Settings: " + file.string() + " does not exist; skipped");
    return false;
  }
  auto text = readFile(file);
  if (!text) {
    log.write("Settings: " + file.string() + " cannot be read; skipped");
    return false;
  }
  json doc = json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) {
    log.write("Settings: " + file.string() + " is not valid JSON; skipped");
    return false;
  }
  if (!doc.is_object()) {
    log.write("Settings: " + file.string() + " does not hold a JSON object; skipped");
    return false;
  }
  // Objects are merged member by member, recursively; anything else (arrays included)
  // replaces what was there, so a later file can shorten a list. An object given where the
  // settings so far hold a text, number or list is a mistake in the file: the merge stops
  // there, so it works on a copy and the whole file is skipped.
  json merged = values_;
  try {
    merged.update(doc, /*merge_objects=*/true);
  } catch (const json::type_error&) {
    log.write("Settings: " + file.string() + " gives an object where the settings hold another kind of value; skipped");
    return false;
  }
  values_ = std::move(merged);
  return true;
}

void Settings::set(std::string_view key, json value) { values_[std::string(key)] = std::move(value); }

const json& Settings::get(std::string_view key) const {
  static const json kNull;
  auto it = values_.find(key);
  return it == values_.end() ? kNull : *it;
}

std::string Settings::getString(std::string_view key, std::string_view fallback) const {
  const json& v = get(key);
  return v.is_string() ? v.get<std::string>() : std::string(fallback);
}

int Settings::getInt(std::string_view key, int fallback) const { return jsonInt32(get(key)).value_or(fallback); }

bool Settings::getBool(std::string_view key, bool fallback) const {
  const json& v = get(key);
  return v.is_boolean() ? v.get<bool>() : fallback;
}

}  // namespace engine
