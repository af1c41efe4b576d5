// StaticFiles: see static_files.h. Paths are checked twice: the request path itself
// (no "..", no encoded slash or NUL) and then the real path after resolving links.
#include "static_files.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "form.h"
#include "wire/paths.h"

namespace quillmere::server {

namespace {

// Files larger than this are not served; the catalogue and its pictures are small.
constexpr std::size_t kMaxFileSize = 16 * 1024 * 1024;

// Resolves symbolic links, "." and ".." through the file system. It fails when the path does not
// exist, so a missing file and an unreachable one both come back as nothing.
std::optional<std::string> real_path(const std::string& path) {
  char buffer[PATH_MAX];
  if (!realpath(path.c_str(), buffer)) return std::nullopt;
  return std::string(buffer);
}

// Only `text` is folded to lower case, so `suffix` must already be lowercase: "A.PNG" matches
// ".png", but a suffix ".PNG" would match nothing.
bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  text.remove_prefix(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char ch = text[i];
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (ch != suffix[i]) return false;
  }
  return true;
}

// Tests whether some prefix of `text` ends with `needle`, which must be lowercase too. For
// "/a%2Fb" and "%2f" the match comes at i = 2, with the prefix "/a%2F".
bool contains_ignoring_case(std::string_view text, std::string_view needle) {
  // Adding on the left instead of subtracting on the right keeps the unsigned sizes from wrapping
  // when `text` is shorter than `needle`.
  for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
    if (ends_with_ignoring_case(text.substr(0, i + needle.size()), needle)) return true;
  }
  return false;
}

}  // namespace

std::optional<StaticFiles> StaticFiles::open(const std::string& folder, std::string public_base,
                                             std::string& error) {
  const auto root = real_path(folder);
  struct stat info {};
  if (!root || stat(root->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    error = "public folder " + folder + " is not a directory";
    return std::nullopt;
  }
  // The root "/" is stored as an empty string, so that serve() can append a path starting with "/"
  // and still find that slash at index root_.size().
  return StaticFiles(*root == "/" ? std::string() : *root, std::move(public_base));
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
  };
  for (const auto& [suffix, type] : kTypes) {
    if (ends_with_ignoring_case(file_name, suffix)) return type;
  }
  return "application/octet-stream";
}

Reply StaticFiles::serve(std::string_view raw_path) const {
  if (raw_path.empty() || raw_path.front() != '/') return Reply::text(400, "bad path");
  // An encoded slash, backslash or NUL would change the meaning of the path after
  // decoding; such paths are refused outright.
  for (const std::string_view encoded : {"%2f", "%5c", "%00"}) {
    if (contains_ignoring_case(raw_path, encoded)) return Reply::text(400, "bad path");
  }
  // The checks from here on see the decoded path, so dots sent as "%2e%2e" are refused just like a
  // plain "..".
  const auto path = percent_decode(raw_path, PlusMeans::plus);
  if (!path || path->find('\0') != std::string::npos || path->find('\\') != std::string::npos) {
    return Reply::text(400, "bad path");
  }
  // Starts after the leading "/". For "/a/b" the segments are "a" (start 1) and "b" (start 3);
  // then start becomes 5, past the size of 4, and the loop ends. Empty segments pass.
  for (std::size_t start = 1; start <= path->size();) {
    const std::size_t slash = path->find('/', start);
    const std::size_t end = slash == std::string::npos ? path->size() : slash;
    const std::string_view segment = std::string_view(*path).substr(start, end - start);
    if (segment == ".." || segment == ".") return Reply::text(400, "bad path");
    start = end + 1;
  }

  const auto resolved = real_path(root_ + *path);
  if (!resolved) return Reply::text(404, "not found");
  // The size test comes first, so that the index in the last test is valid. That last test keeps
  // out siblings sharing the prefix: with root "/srv/pub", the file "/srv/public/x" has "l" at
  // index 8, not "/".
  if (resolved->size() <= root_.size() || resolved->compare(0, root_.size(), root_) != 0 ||
      (*resolved)[root_.size()] != '/') {
    return Reply::text(400, "path outside the public folder");
  }
  struct stat info {};
  // Directories inside the folder, and special files such as pipes, end here as not found.
  if (stat(resolved->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return Reply::text(404, "not found");
  }
  // Checked before reading, because the whole file is held in memory; exactly 16 MiB is still
  // served.
  if (static_cast<std::size_t>(info.st_size) > kMaxFileSize) {
    return Reply::text(500, "file too large to serve");
  }
  std::ifstream file(*resolved, std::ios::binary);
  std::ostringstream content;
  content << file.rdbuf();
  // Tests the state of `file`, which a failed open sets. Inserting an empty file sets the fail bit
  // on `content` instead, so an empty file is served with an empty body.
  if (!file) return Reply::text(500, "cannot read file");

  Reply reply;
  reply.content_type = std::string(content_type_for(*resolved));
  reply.body = std::move(content).str();
  if (*path == wire::paths::kOtherGames) {
    constexpr std::string_view placeholder = "{base}";
    // The search goes on behind the inserted text: a match at 10 with a 20-character base
    // continues at 30. A base that itself contained the placeholder would therefore not be
    // replaced again without end.
    for (std::size_t at = reply.body.find(placeholder); at != std::string::npos;
         at = reply.body.find(placeholder, at + public_base_.size())) {
      reply.body.replace(at, placeholder.size(), public_base_);
    }
  }
  return reply;
}

}  // namespace quillmere::server
