// FileCache: see file_cache.h. The gzip form is made at most once per version of a file;
// the build usually ships it beside the file, precompressed at the best level.
#include "file_cache.h"

#include <sodium.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

namespace quillmere::server {

namespace {

// What all entries may hold together; past it the cache starts again empty, which only
// costs a read. A whole web build is a few megabytes.
constexpr std::size_t kMaxCachedBytes = 64 * 1024 * 1024;

std::optional<std::string> read_whole(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream content;
  content << file.rdbuf();
  if (!file) return std::nullopt;
  return std::move(content).str();
}

std::int64_t modified_ns(const struct stat& info) {
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

// A strong entity tag: the first 16 bytes of the content's BLAKE2b hash, in hex and quoted.
std::string entity_tag(std::string_view bytes) {
  unsigned char hash[16];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size(), nullptr, 0);
  char hex[sizeof hash * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return "\"" + std::string(hex) + "\"";
}

// The precompressed copy beside `path`, when there is one at least as new as the file.
std::optional<std::string> precompressed(const std::string& path, const struct stat& info) {
  const std::string gz = path + ".gz";
  struct stat gz_info {};
  if (stat(gz.c_str(), &gz_info) != 0 || !S_ISREG(gz_info.st_mode)) return std::nullopt;
  if (modified_ns(gz_info) < modified_ns(info)) return std::nullopt;
  return read_whole(gz);
}

}  // namespace

std::optional<std::string> FileCache::gzip(std::string_view bytes) {
  z_stream stream{};
  // 15 window bits plus 16: a gzip header and trailer instead of zlib's.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    return std::nullopt;
  }
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (result != Z_STREAM_END) return std::nullopt;
  return out;
}

std::shared_ptr<const CachedFile> FileCache::load(const std::string& path, const struct stat& info,
                                                  Compression compression, const Filter& filter) {
  const Identity identity{info.st_dev, info.st_ino, info.st_size, modified_ns(info)};
  {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(path);
    if (found != entries_.end() && found->second.identity == identity) return found->second.file;
  }

  // Read and compress outside the lock; two threads meeting a new file both do the work
  // once and the later one's entry stands.
  auto bytes = read_whole(path);
  if (!bytes) return nullptr;
  auto file = std::make_shared<CachedFile>();
  // A filtered body differs from the file, so a precompressed copy of the file does not fit.
  std::optional<std::string> packed;
  if (filter) {
    filter(*bytes);
  } else if (compression == Compression::gzip) {
    packed = precompressed(path, info);
  }
  if (compression == Compression::gzip && !packed) packed = gzip(*bytes);
  if (packed && packed->size() < bytes->size()) {
    file->gzip_etag = entity_tag(*packed);
    file->gzip = std::make_shared<const std::string>(std::move(*packed));
  }
  file->etag = entity_tag(*bytes);
  file->body = std::make_shared<const std::string>(std::move(*bytes));

  const std::size_t size = file->body->size() + (file->gzip ? file->gzip->size() : 0);
  std::lock_guard lock(mutex_);
  if (const auto found = entries_.find(path); found != entries_.end()) {
    const CachedFile& old = *found->second.file;
    bytes_ -= old.body->size() + (old.gzip ? old.gzip->size() : 0);
    entries_.erase(found);
  }
  if (size > kMaxCachedBytes) return file;
  if (bytes_ + size > kMaxCachedBytes) {
    entries_.clear();
    bytes_ = 0;
  }
  entries_[path] = Entry{identity, file};
  bytes_ += size;
  return file;
}

}  // namespace quillmere::server
