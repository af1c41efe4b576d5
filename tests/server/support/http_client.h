// A tiny HTTP/1.1 client on POSIX sockets for the server tests: one request per
// connection ("Connection: close"), every wait bounded by a deadline.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wire/url_encoding.h"

namespace quillmere::test {

using namespace std::chrono_literals;

struct HttpResponse {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lowercase
  std::string body;

  std::string header(const std::string& lowercase_name) const {
    const auto found = headers.find(lowercase_name);
    return found == headers.end() ? std::string() : found->second;
  }
};

using Fields = wire::FormFields;  // encoded with wire::encodeForm, as the game does

// Connects to 127.0.0.1:`port`; -1 when that fails within `timeout`.
int connect_loopback(std::uint16_t port, std::chrono::milliseconds timeout = 2s);
// The same from the loopback address `source` ("127.0.0.2"), so that a test can play
// several client addresses.
int connect_loopback_from(const char* source, std::uint16_t port, std::chrono::milliseconds timeout = 2s);

// Sends `raw` as it stands and reads until the server closes the connection; everything
// received. Nothing when the connection fails or the deadline passes.
std::optional<std::string> exchange_raw(std::uint16_t port, std::string_view raw,
                                        std::chrono::milliseconds timeout = 5s);

// exchange_raw() parsed as one response; nothing also when the answer is not HTTP or its
// body does not match its Content-Length.
std::optional<HttpResponse> exchange(std::uint16_t port, std::string_view raw, std::chrono::milliseconds timeout = 5s);

std::optional<HttpResponse> post(std::uint16_t port, std::string_view path, std::string_view body,
                                 std::string_view content_type = "application/x-www-form-urlencoded",
                                 std::chrono::milliseconds timeout = 5s);
std::optional<HttpResponse> post_form(std::uint16_t port, std::string_view path, const Fields& fields);
std::optional<HttpResponse> get(std::uint16_t port, std::string_view target, std::chrono::milliseconds timeout = 5s);

}  // namespace quillmere::test
