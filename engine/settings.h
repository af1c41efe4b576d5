// Settings: a JSON object merged from the assets' default file, the user's settings file, a
// file given on the command line and single values given on the command line, in that order.
// The runtime gives them no meaning; the game reads its keys by name.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Log;

// Keys are the top-level member names. The typed getters give the fallback when the key is
// absent or holds another type (an integer out of int's range included).
class Settings {
 public:
  Settings() = default;
  explicit Settings(nlohmann::json values) : values_(std::move(values)) {}

  // Merges a JSON file over the current values (objects merged key by key). A missing file
  // is skipped silently when optional; an unreadable one logs one line and is skipped.
  bool mergeFile(const std::filesystem::path& file, Log& log, bool optional);
  void set(std::string_view key, nlohmann::json value);

  std::string getString(std::string_view key, std::string_view fallback = "") const;
  int getInt(std::string_view key, int fallback = 0) const;
  bool getBool(std::string_view key, bool fallback = false) const;
  const nlohmann::json& get(std::string_view key) const;  // null when absent
  const nlohmann::json& all() const { return values_; }

 private:
  nlohmann::json values_ = nlohmann::json::object();
};

}  // namespace engine
