// Stored preferences: 32-bit integers, 32-bit floats and strings under text keys.
// A key that was never written reads as 0, 0.0 or "" by type; a key is read with the type it
// was written with (reading it with another type gives that type's missing value). A write is
// visible at once and, in the file store, on disk before the call returns (a write made
// while writes are held, as in a scene load, when they are released), or, in a file store
// given a writer, when that writer is flushed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

class FileWriter;
class Log;

class Preferences {
 public:
  virtual ~Preferences() = default;

  virtual int32_t getInt(std::string_view key) const = 0;
  virtual float getFloat(std::string_view key) const = 0;
  virtual std::string getString(std::string_view key) const = 0;

  virtual void setInt(std::string_view key, int32_t value) = 0;
  virtual void setFloat(std::string_view key, float value) = 0;
  virtual void setString(std::string_view key, std::string_view value) = 0;

  // Writes between holdWrites() and releaseWrites() (nested pairs count as one) are seen by
  // reads at once and reach the store together at the outer releaseWrites(). The runtime holds
  // the writes of a scene load (its build, creation and start steps, before the scene's first
  // frame), so that the defaults a first scene stores in a fresh data folder are one write.
  virtual void holdWrites() {}
  virtual void releaseWrites() {}
};

// The values of a store, by key; shared by the memory store, the file store and its codec.
using PrefValue = std::variant<int32_t, float, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

// A store that lives only as long as the run (tests, and the fallback when no data folder).
class MemoryPreferences : public Preferences {
 public:
  int32_t getInt(std::string_view key) const override;
  float getFloat(std::string_view key) const override;
  std::string getString(std::string_view key) const override;
  void setInt(std::string_view key, int32_t value) override;
  void setFloat(std::string_view key, float value) override;
  void setString(std::string_view key, std::string_view value) override;
  void holdWrites() override { ++held_; }
  void releaseWrites() override;

 protected:
  // Called after every change; the file store writes the whole map durably here.
  virtual void changed() {}
  // True when a write must reach changed() even if it leaves the value as it was (the file
  // store after a failed write, so that writing the same value again still puts it on disk).
  virtual bool mustWriteUnchanged() const { return false; }
  PrefMap values_;

 private:
  void afterSet(bool valueChanged);
  int held_ = 0;  // holdWrites() not yet released
  bool changedWhileHeld_ = false;
};

// The store kept in one JSON file in the data folder, rewritten durably at every write
// (temporary file, flush, rename). A file that cannot be read or parsed is moved aside
// (never overwritten), one line naming it goes to the log, and the store starts empty.
// Given a writer, the store hands each rewrite to it (in order, off the caller's thread; on
// disk when the writer is flushed); without one, every write is on disk before it returns.
class FilePreferences : public MemoryPreferences {
 public:
  FilePreferences(std::filesystem::path file, Log& log, FileWriter* writer = nullptr);

  const std::filesystem::path& file() const { return file_; }

 protected:
  void changed() override;
  bool mustWriteUnchanged() const override { return failing_; }

 private:
  void written(bool ok);
  std::filesystem::path file_;
  Log& log_;
  FileWriter* writer_;
  // Completions of writes reach the store only while it is there.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
  bool writable_ = true;  // false when a bad store could not be moved aside
  bool failing_ = false;  // the last write failed (logged once until one succeeds)
};

// The file format, apart so that the fuzzer and the tests reach it directly.
// Decoding returns false (and leaves `out` empty) for anything that is not a valid store.
bool decodePreferences(std::string_view text, PrefMap& out);
std::string encodePreferences(const PrefMap& values);

}  // namespace engine
