// StaticFiles: see static_files.h. Paths are checked twice: the request path itself
// (no "..", no encoded slash or NUL) and then the real path after resolving links.
#include "static_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "form.h"
#include "wire/paths.h"

namespace quillmere::server {

namespace {

// Files larger than this are not served; the catalogue, its pictures and the web game's
// files (its wasm is a few megabytes) are smaller.
constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

// The number is a year in seconds: 365 * 86400 = 31536000. Under "no-cache" a client may still
// keep its copy but has to ask before using it, and the 304 answer in serve() makes that question
// cheap.
constexpr std::string_view kHashedLifetime = "public, max-age=31536000, immutable";
constexpr std::string_view kShortLifetime = "no-cache";

// Resolves links, "." and ".." into one absolute path. Yields nothing when realpath fails, for
// instance because a component does not exist, so a value also means that the path existed at that
// moment.
std::optional<std::string> real_path(const std::string& path) {
  char buffer[PATH_MAX];
  if (!realpath(path.c_str(), buffer)) return std::nullopt;
  return std::string(buffer);
}

// ASCII only and independent of the locale, so the bytes of UTF-8 names pass through unchanged.
char lower(char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; }

// Only `text` is lowered: `suffix` must already be in lower case, or it can never match. The two
// helpers below that build on this one inherit the rule.
bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  text.remove_prefix(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (lower(text[i]) != suffix[i]) return false;
  }
  return true;
}

// Tries every end position in turn, so "/a%2Fb" is found to contain "%2f". The bound adds the
// needle's size instead of subtracting it, because an unsigned subtraction would wrap for a text
// shorter than the needle.
bool contains_ignoring_case(std::string_view text, std::string_view needle) {
  for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
    if (ends_with_ignoring_case(text.substr(0, i + needle.size()), needle)) return true;
  }
  return false;
}

std::string_view trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ends_with_ignoring_case(a, b);
}

// The q value of one Accept-Encoding entry's parameters (";q=0.5"); 1 when absent, 0 when
// it cannot be read, so that a malformed entry allows nothing.
double quality(std::string_view parameters) {
  while (!parameters.empty()) {
    const std::size_t semicolon = parameters.find(';');
    const std::string_view parameter = trim(parameters.substr(0, semicolon));
    // The rest is cut off before any `continue`, so each pass shortens the input and the loop
    // ends.
    parameters =
        semicolon == std::string_view::npos ? std::string_view{} : parameters.substr(semicolon + 1);
    if (parameter.size() < 2 || lower(parameter[0]) != 'q' || parameter[1] != '=') continue;
    const std::string_view value = trim(parameter.substr(2));
    // Five characters are enough for one digit, a point and three decimals, as in "0.125".
    if (value.empty() || value.size() > 5 || (value[0] != '0' && value[0] != '1')) return 0;
    double q = value[0] - '0';
    if (value.size() > 1) {
      if (value[1] != '.') return 0;
      double scale = 0.1;
      for (const char digit : value.substr(2)) {
        if (digit < '0' || digit > '9') return 0;
        // Each digit weighs a tenth of the one before: "0.25" gives 0 + 2 * 0.1 + 5 * 0.01.
        q += (digit - '0') * scale;
        scale /= 10;
      }
    }
    // A leading 1 with decimals above zero, such as "1.5", passes the digit checks but is out of
    // range, so it counts as unreadable.
    return q > 1 ? 0 : q;
  }
  return 1;
}

// True when an If-None-Match value names `etag` (a comma-separated list, weak forms
// compared by their tag, or "*").
bool matches(std::string_view if_none_match, std::string_view etag) {
  while (!if_none_match.empty()) {
    const std::size_t comma = if_none_match.find(',');
    std::string_view tag = trim(if_none_match.substr(0, comma));
    if_none_match =
        comma == std::string_view::npos ? std::string_view{} : if_none_match.substr(comma + 1);
    if (tag == "*") return true;
    // Drops the weak mark from the client's tag only: W/"abc" is compared as "abc".
    if (tag.size() > 2 && tag[0] == 'W' && tag[1] == '/') tag.remove_prefix(2);
    if (tag == etag) return true;
  }
  return false;
}

std::string_view file_name_of(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The roots are resolved once here, because serve() compares them as text prefixes with resolved
// file paths; an unresolved link in a root would make that comparison fail.
std::optional<StaticFiles> StaticFiles::open(const std::string& folder, std::string public_base,
                                             std::string& error, const std::string& web_folder) {
  std::vector<std::string> roots;
  for (const std::string* each : {&folder, &web_folder}) {
    if (each == &web_folder && web_folder.empty()) break;
    const auto root = real_path(*each);
    struct stat info {};
    if (!root || stat(root->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
      error =
          (each == &folder ? "public folder " : "web game folder ") + *each + " is not a directory";
      return std::nullopt;
    }
    // The root directory is kept as an empty string. Joining it with "/x" then gives "/x", and the
    // separator that serve() expects right after the root is found at index 0.
    roots.push_back(*root == "/" ? std::string() : *root);
  }
  return StaticFiles(std::move(roots), std::move(public_base));
}

std::string_view StaticFiles::content_type_for(std::string_view file_name) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {".json", "application/json; charset=utf-8"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".svg", "image/svg+xml"},
      {".txt", "text/plain; charset=utf-8"},
      {".html", "text/html; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".wasm", "application/wasm"},
      {".webmanifest", "application/manifest+json"},
      {".woff2", "font/woff2"},
      {".woff", "font/woff"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".ico", "image/x-icon"},
      {".wav", "audio/wav"},
      {".data", "application/octet-stream"},
  };
  // The dot belongs to each suffix, so "a.mjs" does not match ".js" and the order of the table
  // does not matter.
  for (const auto& [suffix, type] : kTypes) {
    if (ends_with_ignoring_case(file_name, suffix)) return type;
  }
  return "application/octet-stream";
}

// PNG, JPEG, GIF, WebP and WOFF files are left out because their formats are compressed already.
// serve() also uses the answer to decide whether to send Vary.
bool StaticFiles::compressible(std::string_view file_name) {
  static constexpr std::string_view kShrinking[] = {
      ".json", ".svg",         ".txt", ".html", ".css", ".js",  ".mjs",
      ".wasm", ".webmanifest", ".ttf", ".otf",  ".ico", ".wav", ".data",
  };
  for (const std::string_view suffix : kShrinking) {
    if (ends_with_ignoring_case(file_name, suffix)) return true;
  }
  return false;
}

bool StaticFiles::content_hashed(std::string_view file_name) {
  const std::size_t extension = file_name.rfind('.');
  if (extension == std::string_view::npos) return false;
  std::string_view stem = file_name.substr(0, extension);
  // Walks the dotted parts from right to left. For "game.3fa9c2d1.js.map" the extension "map" is
  // gone, "js" is too short, and "3fa9c2d1" matches. The part before the first dot is never
  // tested, so "3fa9c2d1.js" does not count as hashed.
  while (true) {
    const std::size_t dot = stem.rfind('.');
    if (dot == std::string_view::npos) return false;
    const std::string_view part = stem.substr(dot + 1);
    bool hex = part.size() >= 8;
    for (const char ch : part) hex = hex && ((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'));
    if (hex) return true;
    stem = stem.substr(0, dot);
  }
}

bool StaticFiles::accepts_gzip(std::string_view accept_encoding) {
  std::optional<double> named, any;
  while (!accept_encoding.empty()) {
    const std::size_t comma = accept_encoding.find(',');
    const std::string_view entry = accept_encoding.substr(0, comma);
    accept_encoding =
        comma == std::string_view::npos ? std::string_view{} : accept_encoding.substr(comma + 1);
    const std::size_t semicolon = entry.find(';');
    const std::string_view coding = trim(entry.substr(0, semicolon));
    const double q =
        semicolon == std::string_view::npos ? 1.0 : quality(entry.substr(semicolon + 1));
    if (equal_ignoring_case(coding, "gzip") || equal_ignoring_case(coding, "x-gzip")) {
      named = std::max(named.value_or(0), q);
    } else if (coding == "*") {
      any = q;
    }
  }
  // An entry that names gzip outranks "*" wherever it stands: "gzip;q=0, *" refuses, while "br,
  // *;q=0.5" accepts. An empty header refuses.
  return named ? *named > 0 : any.value_or(0) > 0;
}

Reply StaticFiles::serve(const Request& request) const {
  const std::string_view raw_path = request.path;
  if (raw_path.empty() || raw_path.front() != '/') return Reply::text(400, "bad path");
  // An encoded slash, backslash or NUL would change the meaning of the path after
  // decoding; such paths are refused outright.
  for (const std::string_view encoded : {"%2f", "%5c", "%00"}) {
    if (contains_ignoring_case(raw_path, encoded)) return Reply::text(400, "bad path");
  }
  auto path = percent_decode(raw_path, PlusMeans::plus);
  // Repeated on the decoded text, since a backslash can also arrive unencoded. A NUL would end the
  // C string given to realpath early, so a different path would be looked up than the one checked.
  if (!path || path->find('\0') != std::string::npos || path->find('\\') != std::string::npos) {
    return Reply::text(400, "bad path");
  }
  // Runs after decoding, so "%2e%2e" is caught like "..". Starting at 1 skips the leading slash;
  // "/a/../b" yields "a", then "..", and is refused.
  for (std::size_t start = 1; start <= path->size();) {
    const std::size_t slash = path->find('/', start);
    const std::size_t end = slash == std::string::npos ? path->size() : slash;
    const std::string_view segment = std::string_view(*path).substr(start, end - start);
    if (segment == ".." || segment == ".") return Reply::text(400, "bad path");
    start = end + 1;
  }
  if (*path == "/") *path = "/index.html";

  // The first folder that holds the path answers; a path that leads out of a folder is
  // refused without looking further.
  std::optional<std::string> resolved;
  bool in_public_folder = false;
  for (const std::string& root : roots_) {
    resolved = real_path(root + *path);
    if (!resolved) continue;
    // Compares addresses, not text, so the flag stays right even if both folders resolve to the
    // same directory.
    in_public_folder = &root == &roots_.front();
    // A prefix match alone is not enough: with the root "/srv/pub", the path "/srv/public/x"
    // begins with it, but has "l" where the "/" must be. The size test comes first, so that the
    // index is valid.
    if (resolved->size() <= root.size() || resolved->compare(0, root.size(), root) != 0 ||
        (*resolved)[root.size()] != '/') {
      return Reply::text(400, "path outside the public folder");
    }
    break;
  }
  if (!resolved) return Reply::text(404, "not found");
  struct stat info {};
  // A directory ends here as 404. The search has already stopped at the first folder where the
  // path exists, so a directory in the public folder hides a file of the same path in the web
  // game's.
  if (stat(resolved->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return Reply::text(404, "not found");
  }
  if (static_cast<std::size_t>(info.st_size) > kMaxFileSize) {
    return Reply::text(500, "file too large to serve");
  }

  // Taken from the resolved path, so a link is served with the type and cache lifetime of its
  // target's name.
  const std::string_view name = file_name_of(*resolved);
  const bool shrinks = compressible(name);
  FileCache::Filter filter;
  if (in_public_folder && *path == wire::paths::kOtherGames) {
    filter = [this](std::string& body) {
      const auto replace_all = [&body](std::string_view from, std::string_view to) {
        // The search resumes behind the inserted text, so a replacement that itself contains
        // `from` cannot loop forever.
        for (std::size_t at = body.find(from); at != std::string::npos;
             at = body.find(from, at + to.size())) {
          body.replace(at, from.size(), to);
        }
      };
      // An https public address takes the place of the catalogue's "http://{base}" whole.
      constexpr std::string_view kSecure = "https://";
      if (public_base_.rfind(kSecure, 0) == 0) {
        replace_all("http://{base}", public_base_);
        replace_all("{base}", std::string_view(public_base_).substr(kSecure.size()));
      } else {
        replace_all("{base}", public_base_);
      }
    };
  }
  const auto file =
      cache_->load(*resolved, info, shrinks ? Compression::gzip : Compression::none, filter);
  if (!file) return Reply::text(500, "cannot read file");

  Reply reply;
  reply.content_type = std::string(content_type_for(name));
  const bool packed = file->gzip && accepts_gzip(request.accept_encoding);
  // Each form has its own tag, so a 304 confirms exactly the form that this request would have
  // been sent.
  const std::string& etag = packed ? file->gzip_etag : file->etag;
  reply.headers.emplace_back("ETag", etag);
  reply.headers.emplace_back("Cache-Control",
                             content_hashed(name) ? kHashedLifetime : kShortLifetime);
  // Sent even when this answer is not packed, so that a shared cache does not hand one client's
  // form to another that asked differently.
  if (shrinks) reply.headers.emplace_back("Vary", "Accept-Encoding");
  // Checked after the headers above are set, so the 304 repeats the tag, lifetime and Vary, but
  // before the body and its encoding are attached.
  if (!request.if_none_match.empty() && matches(request.if_none_match, etag)) {
    reply.status = 304;
    return reply;
  }
  if (packed) reply.headers.emplace_back("Content-Encoding", "gzip");
  reply.shared_body = packed ? file->gzip : file->body;
  return reply;
}

}  // namespace quillmere::server
