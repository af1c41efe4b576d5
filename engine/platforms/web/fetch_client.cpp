// Web requests over the browser's fetch (see web_platform.h). Each request gets a number; the
// page's script starts the fetch, enforces the time-outs and the body's limit, and hands the
// outcome back to quillmere_fetch_done, which queues it for deliverCompleted() on the main
// loop. The browser's thread never blocks, so waitIdle() only tells whether requests are left.
#include <emscripten.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/platforms/web/web_platform.h"
#include "wire/url_encoding.h"

namespace engine::web {

namespace {

constexpr int kAnswerStartsWithinMs = 10 * 1000;  // as the desktop client's connect time-out
constexpr int kTotalMs = 30 * 1000;               // so that no request hangs for ever

// Starts the request numbered `id`. The outcome goes to _quillmere_fetch_done(id, connected,
// status, body, length, error). Under node, the runner's transport answers before this returns.
// The body is JavaScript, which the C++ layout would break.
// clang-format off
EM_JS(void, startFetch,
      (int id, int post, const char* url, const char* form, double maxBody, int startMs, int totalMs), {
  const address = UTF8ToString(url);
  const body = post ? UTF8ToString(form) : undefined;
  const finish = (connected, status, bytes, error) => {
    const length = bytes ? bytes.length : 0;
    const data = _malloc(length + 1);
    if (length) HEAPU8.set(bytes, data);
    const errorSize = lengthBytesUTF8(error) + 1;
    const errorText = _malloc(errorSize);
    stringToUTF8(error, errorText, errorSize);
    Module._quillmere_fetch_done(id, connected, status, data, length, errorText);
    _free(data);
    _free(errorText);
  };
  const tooLong = "the answer is longer than " + maxBody + " bytes";
  if (Module.quillmereNodeTransport) {
    const answer = Module.quillmereNodeTransport({method: post ? "POST" : "GET", url: address, body: body,
                                                  maxBody: maxBody, startMs: startMs, totalMs: totalMs});
    finish(answer.connected ? 1 : 0, answer.status | 0, answer.body || null, answer.error || "");
    return;
  }
  const control = new AbortController();
  let why = "";
  const stop = (reason) => { if (!why) why = reason; control.abort(); };
  const startTimer = setTimeout(() => stop("no answer within " + startMs / 1000 + " s"), startMs);
  const totalTimer = setTimeout(() => stop("timed out after " + totalMs / 1000 + " s"), totalMs);
  const settle = (connected, status, bytes, error) => {
    clearTimeout(startTimer);
    clearTimeout(totalTimer);
    finish(connected, status, bytes, error);
  };
  const options = {method: post ? "POST" : "GET", signal: control.signal, redirect: "follow",
                   credentials: "same-origin", cache: "no-store"};
  if (post) {
    options.body = body;
    options.headers = {"Content-Type": "application/x-www-form-urlencoded"};
  }
  fetch(address, options).then(async (response) => {
    clearTimeout(startTimer);
    const announced = Number(response.headers.get("Content-Length"));
    if (maxBody > 0 && announced > maxBody) {
      stop(tooLong);
      settle(0, 0, null, tooLong);
      return;
    }
    const parts = [];
    let length = 0;
    if (response.body) {
      const reader = response.body.getReader();
      for (;;) {
        const chunk = await reader.read();
        if (chunk.done) break;
        length += chunk.value.length;
        if (maxBody > 0 && length > maxBody) {
          stop(tooLong);
          settle(0, 0, null, tooLong);
          return;
        }
        parts.push(chunk.value);
      }
    }
    const bytes = new Uint8Array(length);
    let at = 0;
    for (const part of parts) { bytes.set(part, at); at += part.length; }
    settle(1, response.status, bytes, response.status >= 400 ? "HTTP " + response.status : "");
  }).catch((e) => settle(0, 0, null, why || String(e && e.message || e)));
});
// clang-format on

class FetchClient;
FetchClient* live = nullptr;  // the client the page's answers go to; none once it is gone

bool isWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }

class FetchClient final : public WebClient {
 public:
  FetchClient() { live = this; }
  ~FetchClient() override {
    // Answers still on their way find no client and are dropped.
    if (live == this) live = nullptr;
  }

  void send(WebRequest request, Completion done) override {
    const int id = next_++;
    waiting_.emplace(id, std::move(done));
    // Addresses come from settings and from the server's catalogue: web protocols only, as on
    // the desktop, so that a bad address cannot reach anything but a web server.
    if (!isWebAddress(request.url)) {
      answered(id, WebResponse{false, 0, {}, "not a web address: " + request.url});
      return;
    }
    const bool post = request.method == WebRequest::Method::Post;
    const std::string form = post ? wire::encodeForm(request.form) : std::string();
    startFetch(id, post ? 1 : 0, request.url.c_str(), form.c_str(), static_cast<double>(request.maxBodyBytes),
               kAnswerStartsWithinMs, kTotalMs);
  }

  void deliverCompleted() override {
    // Completions may send new requests; those are delivered by a later call.
    std::vector<std::pair<Completion, WebResponse>> ready = std::move(answered_);
    answered_.clear();
    for (auto& [done, response] : ready) done(std::move(response));
  }

  bool waitIdle(double) override { return inFlight() == 0; }

  int inFlight() const override { return static_cast<int>(waiting_.size() + answered_.size()); }

  // The page's script has the outcome of request `id`.
  void answered(int id, WebResponse response) {
    auto it = waiting_.find(id);
    if (it == waiting_.end()) return;
    answered_.emplace_back(std::move(it->second), std::move(response));
    waiting_.erase(it);
  }

 private:
  int next_ = 1;
  std::map<int, Completion> waiting_;
  std::vector<std::pair<Completion, WebResponse>> answered_;  // in the order they came
};

}  // namespace

std::unique_ptr<WebClient> makeFetchClient() { return std::make_unique<FetchClient>(); }

}  // namespace engine::web

extern "C" EMSCRIPTEN_KEEPALIVE void quillmere_fetch_done(int id, int connected, int status, const char* body,
                                                          int length, const char* error) {
  if (!engine::web::live) return;
  engine::WebResponse response;
  response.connected = connected != 0;
  response.status = status;
  if (response.connected) response.body.assign(body, static_cast<size_t>(length));
  response.error = error ? error : "";
  engine::web::live->answered(id, std::move(response));
}
