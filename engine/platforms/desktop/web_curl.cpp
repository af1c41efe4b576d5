// The real web client (see engine/web.h): requests wait in a queue, a small pool of worker threads
// runs each with libcurl, and finished requests wait in a list until the main loop calls
// deliverCompleted(), which runs their completions on the main thread.
//
// Each worker drives its transfer through its own multi handle so that the destructor can
// wake it (curl_multi_wakeup) and abandon the transfer at once instead of waiting for
// libcurl's time-outs.
// Relies on: libcurl (7.85 or later, for the protocol lists), std::thread.
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "engine/platforms/desktop/web_curl.h"

namespace engine {

namespace {

// Requests served at once: three. A request to a stalled server holds its worker until its
// time-out (30 s); with two, the sign-in and one other stalled request left the catalogue
// unasked for that long (a test of a server that drips a byte a second showed it).
constexpr int kWorkers = 3;
constexpr long kConnectTimeoutSeconds = 10;  // so that an unreachable server fails in time
constexpr long kTotalTimeoutSeconds = 30;    // so that no request hangs for ever
constexpr long kMaxRedirects = 5;

class CurlWebClient final : public WebClient {
 public:
  CurlWebClient() {
    for (int i = 0; i < kWorkers; ++i) {
      auto w = std::make_unique<Worker>();
      w->multi = curl_multi_init();
      w->easy = curl_easy_init();
      try {
        w->thread = std::thread([this, w = w.get()] { run(*w); });
      } catch (const std::system_error&) {
        // The system is out of threads: the workers that did start serve the queue (see
        // makeCurlWebClient for none at all).
        curl_easy_cleanup(w->easy);
        curl_multi_cleanup(w->multi);
        break;
      }
      workers_.push_back(std::move(w));
    }
  }

  bool working() const { return !workers_.empty(); }

  ~CurlWebClient() override {
    {
      std::lock_guard lock(m_);
      stopping_ = true;
    }
    stop_.store(true);
    workCv_.notify_all();
    for (auto& w : workers_) {
      if (w->multi) curl_multi_wakeup(w->multi);
    }
    for (auto& w : workers_) {
      w->thread.join();
      if (w->easy) curl_easy_cleanup(w->easy);
      if (w->multi) curl_multi_cleanup(w->multi);
    }
    // Queued, abandoned and undelivered completions are dropped here, on the main thread.
  }

  void send(WebRequest request, Completion done) override {
    {
      std::lock_guard lock(m_);
      queue_.push_back(Job{std::move(request), std::move(done)});
    }
    workCv_.notify_one();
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
  struct Worker {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    std::thread thread;
  };

  void run(Worker& w) {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(m_);
        workCv_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        job = std::move(queue_.front());
        queue_.pop_front();
        ++running_;
      }
      std::optional<WebResponse> response = perform(w, job.request);
      {
        std::lock_guard lock(m_);
        --running_;
        if (response && !stopping_) finished_.push_back(Finished{std::move(*response), std::move(job.done)});
        else abandoned_.push_back(std::move(job.done));  // destroyed later by the main thread
      }
      idleCv_.notify_all();
    }
  }

  // The body as it arrives, up to the request's limit; past it the transfer is stopped.
  struct Body {
    std::string text;
    size_t limit = 0;  // 0: none
    bool tooLong = false;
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

  // Runs one request; none when the client is being destroyed.
  std::optional<WebResponse> perform(Worker& w, const WebRequest& request) {
    WebResponse response;
    if (!w.easy || !w.multi) {
      response.error = "the web client could not be set up";
      return response;
    }
    CURL* easy = w.easy;
    curl_easy_reset(easy);
    char errorText[CURL_ERROR_SIZE] = {0};
    Body body;
    body.limit = request.maxBodyBytes;
    std::string form;
    curl_slist* headers = nullptr;

    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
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
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    // An announced length past the limit is refused before any of the body is read.
    if (body.limit != 0) curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(body.limit));
    if (request.method == WebRequest::Method::Post) {
      form = wire::encodeForm(request.form);
      headers = curl_slist_append(headers, "Content-Type: application/x-www-form-urlencoded");
      headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
      curl_easy_setopt(easy, CURLOPT_POST, 1L);
      curl_easy_setopt(easy, CURLOPT_POSTFIELDS, form.c_str());
      curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(form.size()));
      curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    } else {
      curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }

    CURLcode result = CURLE_OK;
    bool done = false;
    bool abandoned = false;
    if (curl_multi_add_handle(w.multi, easy) != CURLM_OK) {
      result = CURLE_FAILED_INIT;
      done = true;
    }
    while (!done) {
      if (stop_.load()) {
        abandoned = true;
        break;
      }
      int running = 0;
      if (curl_multi_perform(w.multi, &running) != CURLM_OK) {
        result = CURLE_FAILED_INIT;
        break;
      }
      int queued = 0;
      while (CURLMsg* msg = curl_multi_info_read(w.multi, &queued)) {
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy) {
          result = msg->data.result;
          done = true;
        }
      }
      if (done || running == 0) break;
      curl_multi_poll(w.multi, nullptr, 0, 1000, nullptr);
    }
    curl_multi_remove_handle(w.multi, easy);
    curl_slist_free_all(headers);
    if (abandoned) return std::nullopt;
    if (!done && result == CURLE_OK) result = CURLE_FAILED_INIT;  // ended without a verdict

    if (body.tooLong || result == CURLE_FILESIZE_EXCEEDED) {
      response.error = "the answer is longer than " + std::to_string(body.limit) + " bytes";
      response.tooLong = true;
      return response;
    }
    if (result != CURLE_OK) {
      response.error = errorText[0] ? errorText : curl_easy_strerror(result);
      return response;
    }
    response.connected = true;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(body.text);
    if (response.status >= 400) response.error = "HTTP " + std::to_string(response.status);
    return response;
  }

  mutable std::mutex m_;
  std::condition_variable workCv_;  // a job was queued, or the client is stopping
  std::condition_variable idleCv_;  // a job finished
  std::deque<Job> queue_;
  std::vector<Finished> finished_;
  std::vector<Completion> abandoned_;
  int running_ = 0;
  int delivering_ = 0;  // taken by deliverCompleted() and not yet run
  bool stopping_ = false;
  std::atomic<bool> stop_{false};  // read by the workers between libcurl calls
  std::vector<std::unique_ptr<Worker>> workers_;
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
