// The storage seam: the whole-file reads and durable writes of the player's files (the
// preferences, the level file, the games key, the report counter, the catalogue cache). Each
// system defines these functions once, in its platform folder: engine/platforms/posix/ for the
// desktop and headless runs. Nothing else in the game opens, syncs or renames a file; the
// stores hand their writes to the one FileWriter (file_writer.h), which calls these.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Reads a whole file; none when it cannot be opened.
std::optional<std::string> readFile(const std::filesystem::path& file);

// What a durable write does when the file is already there.
enum class IfExists {
  Replace,  // the new content replaces the old in one step
  Keep,     // the file stays as it is (a key that may already be bound elsewhere)
};
// Read and write for everyone (less the umask), or for the owner alone (secrets).
inline constexpr std::filesystem::perms kSharedFile =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read |
    std::filesystem::perms::group_write | std::filesystem::perms::others_read | std::filesystem::perms::others_write;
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

// What a read of a small private file (the games key) found.
enum class SmallFile {
  Read,      // the whole file is in the buffer (its size in `size`)
  TooLarge,  // a regular file longer than the buffer (its size in `size`); nothing read
  Missing,   // no file of that name
  NotAFile,  // something else than a regular file (a folder, a device)
  Failed,    // there but unreadable, or a symbolic link (never followed); errno tells why
};
// Reads a small regular file whole into `buffer` without following a symbolic link, so that
// a secret is read straight into memory its caller wipes, never into a growing string.
SmallFile readSmallFile(const std::filesystem::path& file, unsigned char* buffer, std::size_t capacity,
                        std::size_t& size);

}  // namespace engine
