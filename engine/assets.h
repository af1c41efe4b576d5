// Built-in assets, addressed by path without extension ("Data/SorularEN", "Resimler/241",
// "Sesler/1"), found under the assets folder with the first extension that exists.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/storage.h"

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
  std::optional<std::filesystem::path> find(std::string_view path, std::initializer_list<const char*> exts) const;
  std::filesystem::path root_;
};

}  // namespace engine
