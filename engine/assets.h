// Built-in assets, addressed by path without extension ("Data/SorularEN", "Resimler/241",
// "Sesler/1"), found under the assets folder with the first extension that exists.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Assets {
 public:
  explicit Assets(std::filesystem::path root) : root_(std::move(root)) {}

  const std::filesystem::path& root() const { return root_; }

  // The file behind a text asset (.json, .txt, or no extension), if there is one.
  std::optional<std::filesystem::path> textFile(std::string_view path) const;
  // The file behind a picture (.png).
  std::optional<std::filesystem::path> imageFile(std::string_view path) const;
  // The file behind a sound (.wav, .ogg).
  std::optional<std::filesystem::path> soundFile(std::string_view path) const;

  // The pictures of a folder of assets, as asset paths ("ui" gives "ui/back", "ui/coin", ...),
  // sorted; none when the folder is missing.
  std::vector<std::string> picturesIn(std::string_view folder) const;

  // The whole text of a text asset; none when it is missing or cannot be read.
  std::optional<std::string> readText(std::string_view path) const;

 private:
  std::optional<std::filesystem::path> find(std::string_view path,
                                            std::initializer_list<const char*> exts) const;
  std::filesystem::path root_;
};

// Reads a whole file; none when it cannot be opened.
std::optional<std::string> readFile(const std::filesystem::path& file);

// What a durable write does when the file is already there.
enum class IfExists {
  Replace,  // the new content replaces the old in one step
  Keep,     // the file stays as it is (a key that may already be bound elsewhere)
};
// Read and write for everyone (less the umask), or for the owner alone (secrets).
inline constexpr std::filesystem::perms kSharedFile =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
    std::filesystem::perms::group_read | std::filesystem::perms::group_write |
    std::filesystem::perms::others_read | std::filesystem::perms::others_write;
inline constexpr std::filesystem::perms kOwnerOnlyFile =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// Writes a whole file durably: a temporary file beside it (created with `permissions`),
// flushed to disk, then renamed over the file, or with IfExists::Keep linked to the file's
// name only where none exists. True when the file now holds complete content: this content,
// or with Keep the file that was there. On failure errno tells why and no temporary file is
// left behind.
bool writeFileDurably(const std::filesystem::path& file, std::string_view content,
                      std::filesystem::perms permissions = kSharedFile, IfExists ifExists = IfExists::Replace);
// Moves a damaged file of the player's out of the way, to "<file>.bad-<n>" with the first n
// not taken; a file already set aside is never overwritten. The new path, or none (with the
// reason in `error`) when it could not be moved.
std::optional<std::filesystem::path> setAside(const std::filesystem::path& file, std::string& error);
// Removes the temporary files that a write of `file` left beside it when its process died in
// the middle of it (a crash, a kill); those of a process still running are left alone. How
// many it removed.
std::size_t removeStaleTemporaries(const std::filesystem::path& file);

}  // namespace engine
