// The real web client (see engine/web.h): one transfer thread drives every request at once
// through one libcurl multi handle, and finished requests wait in a list until the main loop
// calls deliverCompleted(), which runs their completions on the main thread.
//
// All transfers run side by side on the one thread, so a request to a stalled server (held
// until its time-out) holds up no other: the catalogue is asked for and answered while the
// sign-in and a score report wait on a server that drips a byte a second. New requests and the
// destructor wake the thread from its wait (curl_multi_wakeup); the destructor abandons the
// transfers under way at once instead of waiting for libcurl's time-outs.
// Relies on: libcurl (7.85 or later, for the protocol lists), std::thread.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "engine/platforms/desktop/web_curl.h"

namespace engine {

namespace {

constexpr long kConnectTimeoutSeconds = 10;  // so that an unreachable server fails in time
constexpr long kTotalTimeoutSeconds = 30;    // so that no request hangs for ever
constexpr long kMaxRedirects = 5;
// The longest the transfer thread waits for its sockets before it looks again (libcurl's own
// timers usually wake it sooner; a new request or the end wakes it at once).
constexpr int kPollMs = 1000;

class CurlWebClient final : public WebClient {
 public:
  CurlWebClient() : multi_(curl_multi_init()) {
    if (!multi_) return;
    try {
      thread_ = std::thread([this] { run(); });
    } catch (const std::system_error&) {
      // No thread to spare: the client does not work (makeCurlWebClient says so).
    }
  }

  bool working() const { return thread_.joinable(); }

  ~CurlWebClient() override {
    {
      std::lock_guard lock(m_);
      stopping_ = true;
    }
    if (multi_) curl_multi_wakeup(multi_);
    if (thread_.joinable()) thread_.join();
    // The thread is gone: the transfers it left are taken apart here, on the main thread, and
    // with them their completions (queued, abandoned and undelivered ones are dropped).
    for (Transfer& t : active_) {
      curl_multi_remove_handle(multi_, t.easy);
      t.release();
    }
    if (multi_) curl_multi_cleanup(multi_);
  }

  void send(WebRequest request, Completion done) override {
    {
      std::lock_guard lock(m_);
      queue_.push_back(Job{std::move(request), std::move(done)});
    }
    curl_multi_wakeup(multi_);
  }

  void deliverCompleted() override {
    std::vector<Finished> batch;
    {
      std::lock_guard lock(m_);
      batch.swap(finished_);
      delivering_ += static_cast<int>(batch.size());
    }
    // Completions run with the lock released: one may send() a new request, or even call
    // deliverCompleted() again, which then finds only what finished since the swap.
    for (size_t i = 0; i < batch.size(); ++i) {
      {
        std::lock_guard lock(m_);
        --delivering_;
      }
      try {
        batch[i].done(std::move(batch[i].response));
      } catch (...) {
        // Put back what was not delivered so that nothing is lost, then let the error go on.
        std::lock_guard lock(m_);
        delivering_ -= static_cast<int>(batch.size() - i - 1);
        finished_.insert(finished_.begin(), std::make_move_iterator(batch.begin() + i + 1),
                         std::make_move_iterator(batch.end()));
        throw;
      }
    }
  }

  bool waitIdle(double seconds) override {
    std::unique_lock lock(m_);
    auto idle = [this] { return queue_.empty() && running_ == 0; };
    if (seconds > 0) {
      // A bound far beyond any run keeps the deadline arithmetic from overflowing.
      auto wait = std::chrono::duration<double>(std::min(seconds, 1e6));
      idleCv_.wait_for(lock, std::chrono::duration_cast<std::chrono::nanoseconds>(wait), idle);
    }
    return idle();
  }

  int inFlight() const override {
    std::lock_guard lock(m_);
    return static_cast<int>(queue_.size() + finished_.size()) + running_ + delivering_;
  }

 private:
  struct Job {
    WebRequest request;
    Completion done;
  };
  struct Finished {
    WebResponse response;
    Completion done;
  };
  // The body as it arrives, up to the request's limit; past it the transfer is stopped.
  struct Body {
    std::string text;
    size_t limit = 0;  // 0: none
    bool tooLong = false;
  };
  // One request under way: its handle and what libcurl writes into or reads from while it runs.
  struct Transfer {
    Job job;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string form;
    Body body;
    char errorText[CURL_ERROR_SIZE] = {0};

    void release() {
      curl_slist_free_all(std::exchange(headers, nullptr));
      if (easy) curl_easy_cleanup(std::exchange(easy, nullptr));
    }
  };

  static size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* body = static_cast<Body*>(user);
    const size_t n = size * count;
    if (body->limit != 0 && n > body->limit - body->text.size()) {
      body->tooLong = true;
      body->text.clear();
      body->text.shrink_to_fit();
      return 0;  // libcurl ends the transfer with a write error
    }
    body->text.append(data, n);
    return n;
  }

  // The transfer thread: takes new requests, moves every transfer on, hands on the finished
  // ones, and waits for its sockets, a timer of libcurl's or a wake-up.
  void run() {
    for (;;) {
      std::deque<Job> taken;
      {
        std::lock_guard lock(m_);
        if (stopping_) return;
        taken.swap(queue_);
        running_ += static_cast<int>(taken.size());
      }
      for (Job& job : taken) start(std::move(job));
      int stillRunning = 0;
      curl_multi_perform(multi_, &stillRunning);
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
        if (msg->msg != CURLMSG_DONE) continue;
        const CURLcode result = msg->data.result;
        CURL* easy = msg->easy_handle;
        auto it = std::find_if(active_.begin(), active_.end(), [easy](const Transfer& t) { return t.easy == easy; });
        if (it == active_.end()) continue;
        curl_multi_remove_handle(multi_, easy);
        finish(*it, responseOf(*it, result));
        active_.erase(it);
      }
      curl_multi_poll(multi_, nullptr, 0, kPollMs, nullptr);
    }
  }

  // Sets up one request and adds it to the transfers under way; one that cannot be set up
  // finishes at once with the reason.
  void start(Job job) {
    Transfer& t = active_.emplace_back();
    t.job = std::move(job);
    t.easy = curl_easy_init();
    if (!t.easy) {
      WebResponse failed;
      failed.error = "the web client could not be set up";
      finish(t, std::move(failed));
      active_.pop_back();
      return;
    }
    const WebRequest& request = t.job.request;
    CURL* easy = t.easy;
    t.body.limit = request.maxBodyBytes;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, kConnectTimeoutSeconds);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, kTotalTimeoutSeconds);
    // Addresses come from settings and from the server's catalogue: web protocols only, so
    // that a bad address can never make the game read local files or other services.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Quillmere");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlWebClient::collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t.body);
    // An announced length past the limit is refused before any of the body is read.
    if (t.body.limit != 0) curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.body.limit));
    if (request.method == WebRequest::Method::Post) {
      t.form = wire::encodeForm(request.form);
      t.headers = curl_slist_append(t.headers, "Content-Type: application/x-www-form-urlencoded");
      t.headers = curl_slist_append(t.headers, "Expect:");  // no 100-continue round trip
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, t.form.c_str());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.form.size()));
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
    } else {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK) {
      finish(t, responseOf(t, CURLE_FAILED_INIT));
      active_.pop_back();
    }
  }

  // What a finished transfer answers.
  static WebResponse responseOf(Transfer& t, CURLcode result) {
    WebResponse response;
    if (t.body.tooLong || result == CURLE_FILESIZE_EXCEEDED) {
      response.error = "the answer is longer than " + std::to_string(t.body.limit) + " bytes";
      response.tooLong = true;
      return response;
    }
    if (result != CURLE_OK) {
      response.error = t.errorText[0] ? t.errorText : curl_easy_strerror(result);
      return response;
    }
    response.connected = true;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(t.body.text);
    if (response.status >= 400) response.error = "HTTP " + std::to_string(response.status);
    return response;
  }

  // Hands a transfer's answer to the main thread and takes its handle apart.
  void finish(Transfer& t, WebResponse response) {
    t.release();
    {
      std::lock_guard lock(m_);
      --running_;
      finished_.push_back(Finished{std::move(response), std::move(t.job.done)});
    }
    idleCv_.notify_all();
  }

  CURLM* multi_;
  std::thread thread_;
  // The transfers under way: the thread's alone while it runs, the destructor's after.
  std::list<Transfer> active_;
  mutable std::mutex m_;
  std::condition_variable idleCv_;  // a request finished
  std::deque<Job> queue_;           // sent, not yet taken by the thread
  std::vector<Finished> finished_;
  int running_ = 0;     // taken by the thread and not finished
  int delivering_ = 0;  // taken by deliverCompleted() and not yet run
  bool stopping_ = false;
};

}  // namespace

std::unique_ptr<WebClient> makeCurlWebClient() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  auto client = std::make_unique<CurlWebClient>();
  if (!client->working()) return nullptr;
  return client;
}

}  // namespace engine
