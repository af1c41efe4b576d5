// Web requests: GET (a page, a list or a picture's bytes) and form POST
// (application/x-www-form-urlencoded, fields in the given order). Requests run off the main thread; their completions
// are handed back on the main loop by `deliverCompleted`. A failed connection completes with an empty body; the body is
// used whatever the HTTP status. Every request has a limit on the size of its answer's body, small by default: an
// answer past it fails like a failed connection, so that whatever a server sends can never exhaust the game's memory or
// stall its frame.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wire/url_encoding.h"

namespace engine {

using FormFields = wire::FormFields;

struct WebRequest {
  enum class Method { Get, Post };
  // The game's texts and lists are small; a caller that fetches a picture asks for more.
  static constexpr size_t kDefaultMaxBody = 256 * 1024;
  static constexpr size_t kPictureMaxBody = 4 * 1024 * 1024;

  Method method = Method::Get;
  std::string url;
  FormFields form;  // POST only, sent in this order
  // The largest answer body taken, in bytes; a longer answer fails the request as a failed
  // connection does (empty body). 0: no limit, which no request of the game asks for.
  size_t maxBodyBytes = kDefaultMaxBody;

  static WebRequest get(std::string url, size_t maxBodyBytes = kDefaultMaxBody) {
    return {Method::Get, std::move(url), {}, maxBodyBytes};
  }
  static WebRequest post(std::string url, FormFields form) {
    return {Method::Post, std::move(url), std::move(form), kDefaultMaxBody};
  }
};

struct WebResponse {
  bool connected = false;  // false: no answer at all (refused, unreachable, timed out)
  long status = 0;         // HTTP status when connected
  std::string body;        // empty when not connected
  std::string error;       // a short text for the log when not connected or status >= 400
  // The server was reached: connected, or its answer refused for being longer than the
  // request's limit. False when the request could not get through (network reachability).
  bool reached() const { return connected || tooLong; }
  bool tooLong = false;  // not connected because the answer passed the request's limit
};

class WebClient {
 public:
  using Completion = std::function<void(WebResponse)>;
  virtual ~WebClient() = default;

  // Starts the request; `done` later runs on the main loop, inside deliverCompleted().
  virtual void send(WebRequest request, Completion done) = 0;
  // Runs the completions of the requests that have finished (main thread).
  virtual void deliverCompleted() = 0;
  // Blocks until no request is in flight or `seconds` of wall time passed; true when idle.
  // A scripted or headless run's frame calls it (Runtime::setWebWait), so that such runs repeat.
  virtual bool waitIdle(double seconds) = 0;
  // Requests started and not yet delivered.
  virtual int inFlight() const = 0;
};

}  // namespace engine
