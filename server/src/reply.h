// What a handler gets and gives back, free of any HTTP library: the request as the
// transport received it and the reply it should send.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmere::server {

inline constexpr std::string_view kTextType = "text/plain; charset=utf-8";
inline constexpr std::string_view kJsonType = "application/json; charset=utf-8";

struct Request {
  std::string_view method;        // "GET", "POST", ...
  std::string_view path;          // as sent, still percent-encoded, without the query
  std::string_view query;         // as sent, after "?", still encoded; empty when none
  std::string_view content_type;  // the Content-Type header; empty when none
  std::string_view body;
  std::string_view accept_encoding;  // the Accept-Encoding header; empty when none
  std::string_view if_none_match;    // the If-None-Match header; empty when none
};

struct Reply {
  unsigned status = 200;
  std::string content_type{kTextType};
  std::string body;
  // A body shared with a cache; when set it is sent instead of `body` and must stay alive
  // until the reply has gone out, which the holder of the Reply ensures.
  std::shared_ptr<const std::string> shared_body;
  std::vector<std::pair<std::string, std::string>> headers;

  std::string_view body_view() const { return shared_body ? *shared_body : body; }

  static Reply text(unsigned status, std::string body) {
    Reply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
  }
};

}  // namespace quillmere::server
