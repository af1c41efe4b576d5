// Stored preferences (see prefs.h): the in-memory store, the file store and the file's codec.
//
// The file is a JSON object with one member per key, each holding the key's type and value:
//   {
//     "AltinDeger": {"type": "int", "value": 100},
//     "EnYuksekSkor": {"type": "float", "value": 101.0},
//     "URL": {"type": "string", "value": "https://example.org"}
//   }
// A float is written through double, whose shortest round-trip text reads back the same
// float; NaN and the infinities, which JSON numbers cannot hold, are written as their bit
// pattern ("bits": "7fc00000"). A string that is not valid UTF-8 is written as its bytes in
// hex ("hex": "ff00") so that no value is ever altered on its way through the file.
// Relies on: nlohmann::json (parsing without exceptions), writeFileDurably and setAside
// (storage.h).
#include "engine/prefs.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/file_writer.h"
#include "engine/float_bits.h"
#include "engine/json_depth.h"
#include "engine/json_int.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "wire/hex.h"
#include "wire/utf8.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::json;

// ---------------------------------------------------------------------------------------
// [SECTION] Memory store

namespace {

template <typename T>
const T* lookup(const PrefMap& values, std::string_view key) {
  auto it = values.find(key);
  if (it == values.end()) return nullptr;
  return std::get_if<T>(&it->second);
}

// True when the stored value is already exactly this one (floats by their bits, so that
// writing NaN over NaN or -0 over +0 is judged correctly).
bool sameValue(const PrefValue& a, const PrefValue& b) {
  if (a.index() != b.index()) return false;
  if (auto* fa = std::get_if<float>(&a)) return floatBits(*fa) == floatBits(std::get<float>(b));
  return a == b;
}

}  // namespace

int32_t MemoryPreferences::getInt(std::string_view key) const {
  auto* v = lookup<int32_t>(values_, key);
  return v ? *v : 0;
}

float MemoryPreferences::getFloat(std::string_view key) const {
  auto* v = lookup<float>(values_, key);
  return v ? *v : 0.0f;
}

std::string MemoryPreferences::getString(std::string_view key) const {
  auto* v = lookup<std::string>(values_, key);
  return v ? *v : std::string();
}

namespace {

// Stores the value; false when the key already held exactly it (nothing to write).
bool store(PrefMap& values, std::string_view key, PrefValue value) {
  auto it = values.find(key);
  if (it == values.end()) {
    values.emplace(std::string(key), std::move(value));
    return true;
  }
  if (sameValue(it->second, value)) return false;
  it->second = std::move(value);
  return true;
}

}  // namespace

void MemoryPreferences::setInt(std::string_view key, int32_t value) { afterSet(store(values_, key, value)); }

void MemoryPreferences::setFloat(std::string_view key, float value) { afterSet(store(values_, key, value)); }

void MemoryPreferences::setString(std::string_view key, std::string_view value) {
  afterSet(store(values_, key, std::string(value)));
}

void MemoryPreferences::afterSet(bool valueChanged) {
  if (!valueChanged && !mustWriteUnchanged()) return;
  if (held_ > 0) changedWhileHeld_ = true;
  else changed();
}

void MemoryPreferences::releaseWrites() {
  if (held_ == 0 || --held_ > 0 || !changedWhileHeld_) return;
  changedWhileHeld_ = false;
  changed();
}

// ---------------------------------------------------------------------------------------
// [SECTION] Codec

namespace {

json encodeEntry(const PrefValue& value) {
  if (auto* i = std::get_if<int32_t>(&value)) return {{"type", "int"}, {"value", *i}};
  if (auto* f = std::get_if<float>(&value)) {
    if (std::isfinite(*f)) return {{"type", "float"}, {"value", static_cast<double>(*f)}};
    char bits[9];
    std::snprintf(bits, sizeof bits, "%08x", floatBits(*f));
    return {{"type", "float"}, {"bits", bits}};
  }
  const auto& s = std::get<std::string>(value);
  if (wire::isValidUtf8(s)) return {{"type", "string"}, {"value", s}};
  return {{"type", "string"}, {"hex", wire::toHex(s)}};
}

std::optional<PrefValue> decodeEntry(const json& entry) {
  if (!entry.is_object() || entry.size() != 2) return std::nullopt;
  auto type = entry.find("type");
  if (type == entry.end() || !type->is_string()) return std::nullopt;
  const std::string& t = type->get_ref<const std::string&>();

  if (t == "int") {
    auto v = entry.find("value");
    if (v == entry.end()) return std::nullopt;
    if (auto n = jsonInt32(*v)) return PrefValue(*n);
    return std::nullopt;
  }

  if (t == "float") {
    if (auto v = entry.find("value"); v != entry.end()) {
      if (!v->is_number()) return std::nullopt;
      double d = v->get<double>();
      // Converting a double outside float's range is undefined; such a file is not ours.
      if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(FLT_MAX)) return std::nullopt;
      return PrefValue(static_cast<float>(d));
    }
    if (auto b = entry.find("bits"); b != entry.end()) {
      if (!b->is_string()) return std::nullopt;
      const auto& s = b->get_ref<const std::string&>();
      auto bytes = s.size() == 8 ? wire::fromHex(s) : std::nullopt;
      if (!bytes) return std::nullopt;
      uint32_t bits = 0;
      for (unsigned char c : *bytes) bits = (bits << 8) | c;
      return PrefValue(floatFromBits(bits));
    }
    return std::nullopt;
  }

  if (t == "string") {
    if (auto v = entry.find("value"); v != entry.end()) {
      if (!v->is_string()) return std::nullopt;
      return PrefValue(v->get<std::string>());
    }
    if (auto h = entry.find("hex"); h != entry.end()) {
      if (!h->is_string()) return std::nullopt;
      auto bytes = wire::fromHex(h->get_ref<const std::string&>());
      if (!bytes) return std::nullopt;
      return PrefValue(std::move(*bytes));
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace

bool decodePreferences(std::string_view text, PrefMap& out) {
  out.clear();
  // A store is two levels deep (keys, then each entry's members); anything deeper is refused
  // as it starts, so hostile nesting never grows a large tree.
  json doc = engine::parseJsonNested(text, 2);
  if (doc.is_discarded() || !doc.is_object()) return false;

  PrefMap values;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    auto value = decodeEntry(it.value());
    if (!value) return false;
    values.emplace(it.key(), std::move(*value));
  }
  out = std::move(values);
  return true;
}

std::string encodePreferences(const PrefMap& values) {
  // One key per line, so that the file reads well by eye and diffs cleanly. A key that is not
  // valid UTF-8 is written with replacement characters (keys are the game's own ASCII texts).
  std::string out = "{";
  bool first = true;
  for (const auto& [key, value] : values) {
    out += first ? "\n  " : ",\n  ";
    first = false;
    out += json(key).dump(-1, ' ', false, json::error_handler_t::replace);
    out += ": ";
    out += encodeEntry(value).dump(-1, ' ', false, json::error_handler_t::replace);
  }
  out += first ? "}\n" : "\n}\n";
  return out;
}

// ---------------------------------------------------------------------------------------
// [SECTION] File store

FilePreferences::FilePreferences(fs::path file, Log& log, FileWriter* writer)
    : file_(std::move(file)), log_(log), writer_(writer) {
  if (const std::size_t stale = removeStaleTemporaries(file_))
    log_.write("Preferences: removed " + std::to_string(stale) + " temporary file(s) left by an interrupted write");
  std::error_code ec;
  auto status = fs::status(file_, ec);  // a store kept behind a symbolic link is read through it
  if (!fs::exists(status)) return;      // a fresh installation: no key yet

  std::string why;
  auto text = fs::is_regular_file(status) ? readFile(file_) : std::nullopt;
  if (!text) why = "cannot be read";
  else if (!decodePreferences(*text, values_)) why = "is not a valid store";
  else return;

  values_.clear();
  std::string error;
  if (auto aside = setAside(file_, error)) {
    log_.write("Preferences: " + file_.string() + " " + why + "; moved it to " + aside->string() +
               " and started with no stored values");
  } else {
    // Writing now would destroy the only copy of the old values; keep them in memory only.
    writable_ = false;
    log_.write("Preferences: " + file_.string() + " " + why + " and could not be moved aside (" + error +
               "); values are kept for this run only");
  }
}

void FilePreferences::changed() {
  if (!writable_) return;
  if (!writer_) {
    written(writeFileDurably(file_, encodePreferences(values_)));
    return;
  }
  writer_->write(file_, encodePreferences(values_), kSharedFile,
                 [this, alive = std::weak_ptr<const bool>(alive_)](bool ok, int) {
                   if (alive.lock()) written(ok);
                 });
}

void FilePreferences::written(bool ok) {
  // One line when writing starts failing and one when it works again, not one per write.
  if (!ok && !failing_) log_.write("Preferences: cannot write " + file_.string());
  if (ok && failing_) log_.write("Preferences: writing " + file_.string() + " works again");
  failing_ = !ok;
}

}  // namespace engine
