// Static files: the public folder (the other-games catalogue and its pictures) and, when
// set, the web game's folder, both on the same origin as the endpoints. A path is looked
// up in the public folder first, then in the web game's; "/" is the web game's page. Only
// regular files whose resolved real path lies inside their folder are served; in the
// catalogue "/OtherGames.json" the text "{base}" becomes the server's public address (and
// "http://{base}" the whole https address when the public address is one).
//
// Answers carry their type, an entity tag (a matching If-None-Match gets 304), a gzip form
// when the client accepts one and the type shrinks (with Vary: Accept-Encoding), and a
// cache lifetime: a year for content-hashed names ("name.0123abcd.ext"), which change
// whenever their content does, and "no-cache" (ask again each time) for every other file,
// the page and the service worker among them, so that a new build is seen at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "file_cache.h"
#include "reply.h"

namespace quillmere::server {

class StaticFiles {
 public:
  // Nothing, with a reason in `error`, when `folder` (or `web_folder`, when not empty)
  // does not resolve to a directory.
  static std::optional<StaticFiles> open(const std::string& folder, std::string public_base,
                                         std::string& error, const std::string& web_folder = {});

  // A GET or HEAD of `request.path` (as sent, percent-encoded).
  Reply serve(const Request& request) const;

  static std::string_view content_type_for(std::string_view file_name);
  // True for the types worth sending compressed (text, scripts, wasm, fonts, data).
  static bool compressible(std::string_view file_name);
  // True when the file name carries a content hash: a part of at least eight lowercase hex
  // digits between dots, before the extension ("quillmere.3fa9c2d1.wasm").
  static bool content_hashed(std::string_view file_name);
  // True when the Accept-Encoding header value allows gzip (by name or "*", with q > 0).
  static bool accepts_gzip(std::string_view accept_encoding);

 private:
  StaticFiles(std::vector<std::string> roots, std::string public_base)
      : roots_(std::move(roots)), public_base_(std::move(public_base)) {}

  // Real paths of the folders, without a trailing "/": the public folder, then the web game's.
  std::vector<std::string> roots_;
  std::string public_base_;
  // Shared between copies (the service holds one); the cache is its own lock's owner.
  std::shared_ptr<FileCache> cache_ = std::make_shared<FileCache>();
};

}  // namespace quillmere::server
