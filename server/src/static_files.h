// Static files from the public folder: the other-games catalogue and its pictures.
// Only regular files whose resolved real path lies inside the folder are served; in the
// catalogue "/OtherGames.json" the text "{base}" becomes the server's public address.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "reply.h"

namespace quillmere::server {

class StaticFiles {
 public:
  // Nothing, with a reason in `error`, when `folder` does not resolve to a directory.
  static std::optional<StaticFiles> open(const std::string& folder, std::string public_base,
                                         std::string& error);

  // `raw_path` is the request path as sent (percent-encoded).
  Reply serve(std::string_view raw_path) const;

  static std::string_view content_type_for(std::string_view file_name);

 private:
  StaticFiles(std::string root, std::string public_base)
      : root_(std::move(root)), public_base_(std::move(public_base)) {}

  std::string root_;  // real path of the folder, without a trailing "/"
  std::string public_base_;
};

}  // namespace quillmere::server
