// Built-in assets by path without extension (see assets.h); the files are read through the
// storage seam (storage.h).
#include "engine/assets.h"

#include <algorithm>
#include <optional>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// [SECTION] Finding assets

namespace {

// An asset path names something under the root: relative, without "." or ".." steps.
bool insideRoot(std::string_view path) {
  // An absolute path would replace root_ when joined with it, and an empty one would name the root
  // itself.
  if (path.empty() || path.front() == '/') return false;
  for (const auto& part : fs::path(path)) {
    // Whole steps are compared, so "a..b" passes while "a/../b" is refused.
    if (part == ".." || part == ".") return false;
  }
  return true;
}

}  // namespace

std::optional<fs::path> Assets::find(std::string_view path, std::initializer_list<const char*> exts) const {
  if (!insideRoot(path)) return std::nullopt;
  // The order of `exts` is the priority: with both a .json and a .txt present, textFile returns
  // the .json.
  for (const char* ext : exts) {
    fs::path candidate = root_ / fs::path(path);
    // Appending keeps dots in the name: "ui/a.b" becomes "ui/a.b.png", where replace_extension
    // would give "ui/a.png".
    candidate += ext;
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

// The empty extension comes last, so a path is tried exactly as written only after the other two.
std::optional<fs::path> Assets::textFile(std::string_view path) const { return find(path, {".json", ".txt", ""}); }

std::optional<fs::path> Assets::imageFile(std::string_view path) const { return find(path, {".png"}); }

std::optional<fs::path> Assets::soundFile(std::string_view path) const { return find(path, {".wav", ".ogg"}); }

std::vector<std::string> Assets::picturesIn(std::string_view folder) const {
  std::vector<std::string> out;
  if (!insideRoot(folder)) return out;
  std::error_code ec;
  // The error_code forms end the loop on a failure instead of throwing; pictures gathered before
  // it are kept.
  for (fs::directory_iterator it(root_ / fs::path(folder), ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".png" && it->is_regular_file(ec))
      out.push_back(std::string(folder) + "/" + it->path().stem().string());
  // Directory iteration has no specified order, so sorting makes the result repeatable.
  std::sort(out.begin(), out.end());
  return out;
}

std::optional<std::string> Assets::readText(std::string_view path) const {
  auto file = textFile(path);
  if (!file) return std::nullopt;
  return readFile(*file);
}

}  // namespace engine
