// Settings (see settings.h): JSON objects merged key by key, later sources over earlier ones.
// Relies on: nlohmann::json, readFile (assets.h), the log.
#include "engine/settings.h"

#include <climits>
#include <system_error>

#include "engine/assets.h"
#include "engine/log.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Objects are merged member by member, recursively; anything else (arrays included) replaces
// what was there, so a later file can shorten a list.
void deepMerge(json& into, const json& from) {
  if (!into.is_object() || !from.is_object()) {
    into = from;
    return;
  }
  for (auto it = from.begin(); it != from.end(); ++it) {
    auto existing = into.find(it.key());
    if (existing == into.end())
      into[it.key()] = it.value();
    else
      deepMerge(*existing, it.value());
  }
}

}  // namespace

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
  deepMerge(values_, doc);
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

int Settings::getInt(std::string_view key, int fallback) const {
  const json& v = get(key);
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    return u <= static_cast<uint64_t>(INT_MAX) ? static_cast<int>(u) : fallback;
  }
  if (v.is_number_integer()) {
    auto n = v.get<int64_t>();
    return n >= INT_MIN && n <= INT_MAX ? static_cast<int>(n) : fallback;
  }
  return fallback;
}

bool Settings::getBool(std::string_view key, bool fallback) const {
  const json& v = get(key);
  return v.is_boolean() ? v.get<bool>() : fallback;
}

}  // namespace engine
