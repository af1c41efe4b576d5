// The served files held in memory once read: their bytes, their gzip form for the types
// that shrink, and an entity tag for each form. An entry is read again when the file's
// identity (device, inode, size, modification time) changes, so a new build copied into a
// served folder is seen at the next request, without a restart. Thread-safe: the HTTP
// layer serves from all its threads. Relies on zlib for gzip and libsodium for the tags.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere::server {

struct CachedFile {
  std::shared_ptr<const std::string> body;
  std::shared_ptr<const std::string>
      gzip;               // null when the type does not shrink or gzip is no smaller
  std::string etag;       // quoted, of `body`
  std::string gzip_etag;  // quoted, of `gzip`; empty without it
};

enum class Compression { none, gzip };

class FileCache {
 public:
  // Turns a file's bytes into what is served (the catalogue's "{base}"); empty: as stored.
  using Filter = std::function<void(std::string&)>;

  // The file at `path` (a resolved real path whose `info` the caller just read), from
  // memory when it has not changed since it was read. A gzip form is made when
  // `compression` asks for one: taken from a file `path` + ".gz" at least as new as the
  // file, else compressed once here. Nothing when the file cannot be read.
  std::shared_ptr<const CachedFile> load(const std::string& path, const struct stat& info,
                                         Compression compression, const Filter& filter = {});

  // gzip (RFC 1952) of `bytes` at the best compression; nothing when zlib fails.
  static std::optional<std::string> gzip(std::string_view bytes);

 private:
  struct Identity {
    dev_t device;
    ino_t inode;
    off_t size;
    std::int64_t modified_ns;
    bool operator==(const Identity&) const = default;
  };
  struct Entry {
    Identity identity;
    std::shared_ptr<const CachedFile> file;
  };

  std::mutex mutex_;
  std::map<std::string, Entry> entries_;
  std::size_t bytes_ = 0;  // bodies and gzip forms held in `entries_`
};

}  // namespace quillmere::server
