// HttpServer on libmicrohttpd 0.9.7x. A request's life: the URI callback creates its
// context (keeping the raw URI, which the library would otherwise hand over already
// decoded), the access callback sees the headers, then the body in pieces, then the end,
// and the completion callback logs the request and frees the context. Each connection is
// also followed by a ConnectionWatch, which holds it to the request deadlines. A request
// that may wait is handed to the task pool with its connection suspended; the task
// leaves the reply in the context and resumes the connection, and the access callback,
// called once more, queues it.
#include "http_server.h"

#include <microhttpd.h>
#include <netinet/in.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

#include "log.h"
#include "text.h"

namespace quillmere::server {

namespace {

// A body over the limit is read and dropped only up to this much more before the
// connection is closed without an answer.
constexpr std::size_t kDiscardLimit = 1024 * 1024;

// Room for a request line and headers of up to about 8 KiB (as common proxies allow) and
// the start of its body; bodies reach the handler in pieces, whatever their size.
constexpr std::size_t kConnectionMemory = 16 * 1024;

struct RequestContext {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::string raw_uri;
  std::string method;
  std::string content_type;
  std::string accept_encoding;
  std::string if_none_match;
  std::string body;
  std::size_t discarded = 0;
  bool started = false;  // the access callback has seen the headers
  bool too_large = false;
  bool replied = false;
  unsigned status = 0;
  bool waiting = false;  // handed to the task pool; the connection is suspended
  // Set by the task before it resumes the connection.
  std::optional<Reply> waited_reply;
  // What the queued response points into; kept until the response has been sent.
  std::string reply_body;
  std::shared_ptr<const std::string> shared_body;
  // The place of the client a trusted proxy named, held while the request is in flight.
  AddressLimit::Place client_place;
};

// Per connection: the request being received, so that one the library never presents to
// the access callback (a broken header, a time-out) is still freed.
struct ConnectionState {
  RequestContext* current = nullptr;
  ConnectionWatch::Id watch_id = 0;
  // With a trusted proxy: whether this is one of the proxy's connections, or else the
  // place its client address holds.
  bool from_proxy = false;
  AddressLimit::Place client_place;
};

// The last X-Forwarded-For header of a request (a proxy appends its entry to the last one).
const char* last_forwarded_for(MHD_Connection* connection) {
  const char* last = nullptr;
  MHD_get_connection_values(
      connection, MHD_HEADER_KIND,
      [](void* cls, MHD_ValueKind, const char* name, const char* value) {
        if (strcasecmp(name, "X-Forwarded-For") == 0) *static_cast<const char**>(cls) = value;
        return MHD_YES;
      },
      &last);
  return last;
}

ConnectionState* state_of(MHD_Connection* connection) {
  const MHD_ConnectionInfo* info =
      MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info ? static_cast<ConnectionState*>(info->socket_context) : nullptr;
}

// Request paths come from outside; bytes that are not printable ASCII are shown as \xHH
// so that a log line stays one line.
std::string printable(std::string_view text) {
  constexpr std::size_t kMax = 200;
  std::string out;
  for (const char ch : text.substr(0, kMax)) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte >= 0x21 && byte < 0x7F && byte != '\\') {
      out.push_back(ch);
    } else {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
      out.append(escaped);
    }
  }
  if (text.size() > kMax) out.append("...");
  return out;
}

const char* termination_note(MHD_RequestTerminationCode code) {
  switch (code) {
    case MHD_REQUEST_TERMINATED_COMPLETED_OK:
      return "";
    case MHD_REQUEST_TERMINATED_TIMEOUT_REACHED:
      return " (timed out)";
    case MHD_REQUEST_TERMINATED_DAEMON_SHUTDOWN:
      return " (server stopping)";
    case MHD_REQUEST_TERMINATED_CLIENT_ABORT:
      return " (client went away)";
    default:
      return " (aborted)";
  }
}

// The last response made for a shared body (the player list) on this worker thread, sent
// again as long as the body is the same: the list is asked for far more often than it
// changes, and a response can be queued on many connections at once. The body stays
// alive in every request context that queued it, so a response still being sent never
// outlives its bytes.
struct SharedResponse {
  std::shared_ptr<const std::string> body;
  std::string content_type;
  MHD_Response* response = nullptr;
  ~SharedResponse() {
    if (response) MHD_destroy_response(response);
  }
};

MHD_Response* shared_response(const Reply& reply) {
  thread_local SharedResponse cached;
  if (cached.response && cached.body == reply.shared_body &&
      cached.content_type == reply.content_type) {
    return cached.response;
  }
  MHD_Response* response = MHD_create_response_from_buffer(
      reply.shared_body->size(), const_cast<char*>(reply.shared_body->data()),
      MHD_RESPMEM_PERSISTENT);
  if (!response) return nullptr;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.content_type.c_str());
  if (cached.response) MHD_destroy_response(cached.response);
  cached.body = reply.shared_body;
  cached.content_type = reply.content_type;
  cached.response = response;
  return response;
}

MHD_Result queue_reply(MHD_Connection* connection, RequestContext& context, Reply reply) {
  std::string_view body;
  if (reply.shared_body && reply.headers.empty()) {
    MHD_Response* response = shared_response(reply);
    if (!response) return MHD_NO;
    context.shared_body = std::move(reply.shared_body);
    context.status = reply.status;
    context.replied = true;
    return MHD_queue_response(connection, reply.status, response);
  }
  if (reply.shared_body) {
    context.shared_body = std::move(reply.shared_body);
    body = *context.shared_body;
  } else {
    context.reply_body = std::move(reply.body);
    body = context.reply_body;
  }
  // The buffer lives in the request context, which outlives the response's sending.
  MHD_Response* response = MHD_create_response_from_buffer(
      body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_PERSISTENT);
  if (!response) return MHD_NO;
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, reply.content_type.c_str());
  for (const auto& [name, value] : reply.headers) {
    MHD_add_response_header(response, name.c_str(), value.c_str());
  }
  context.status = reply.status;
  context.replied = true;
  const MHD_Result result = MHD_queue_response(connection, reply.status, response);
  MHD_destroy_response(response);
  return result;
}

// The headers that say where a request's body ends. Two of them that disagree let a
// proxy in front and this server see different requests in the same bytes, so such a
// request is refused and its connection closed. So is any header whose name ends in white
// space: the library keeps "Content-Length " as a name of its own and ignores it, while a
// proxy that trims it reads the length.
struct BodyFraming {
  bool spaced_name = false;  // white space before a colon: "Content-Length : 5"
  unsigned lengths = 0;
  std::optional<std::uint64_t> length;
  bool lengths_agree = true;
  unsigned codings = 0;
  bool chunked_only = true;
};

MHD_Result note_framing(void* cls, MHD_ValueKind, const char* name, const char* value) {
  auto& framing = *static_cast<BodyFraming*>(cls);
  if (!name) return MHD_YES;
  if (std::strpbrk(name, " \t")) framing.spaced_name = true;
  const char* text = value ? value : "";
  if (strcasecmp(name, MHD_HTTP_HEADER_CONTENT_LENGTH) == 0) {
    const auto size = parse_unsigned_decimal(text);
    if (!size || (framing.length && *framing.length != *size)) framing.lengths_agree = false;
    if (size) framing.length = size;
    ++framing.lengths;
  } else if (strcasecmp(name, MHD_HTTP_HEADER_TRANSFER_ENCODING) == 0) {
    // Only "chunked" is understood; any other coding, or a list of them, is not.
    if (strcasecmp(text, "chunked") != 0) framing.chunked_only = false;
    ++framing.codings;
  }
  return MHD_YES;
}

// Why the request's body framing is refused; nothing when it is sound.
std::optional<std::string> framing_fault(MHD_Connection* connection) {
  BodyFraming framing;
  MHD_get_connection_values(connection, MHD_HEADER_KIND, &note_framing, &framing);
  if (framing.spaced_name) return "white space in a header name";
  if (framing.codings > 0 && framing.lengths > 0) return "Transfer-Encoding with Content-Length";
  if (framing.codings > 1) return "more than one Transfer-Encoding";
  if (!framing.chunked_only) return "unsupported Transfer-Encoding";
  if (!framing.lengths_agree) return "conflicting or malformed Content-Length";
  return std::nullopt;
}

// A refusal after which the connection is closed: what follows on it cannot be trusted
// to start a new request.
Reply closing(Reply reply) {
  reply.headers.emplace_back(MHD_HTTP_HEADER_CONNECTION, "close");
  return reply;
}

ConnectionState* watched_state(MHD_Connection* connection) {
  ConnectionState* state = state_of(connection);
  return state && state->watch_id != 0 ? state : nullptr;
}

}  // namespace

struct HttpServer::Callbacks {
  // Once stop() has begun, a new connection is closed as soon as it is accepted. (Quiescing
  // the daemon instead races with a worker that takes the listening socket out of its epoll
  // set at the connection limit, and libmicrohttpd aborts the process on that race.)
  // It also holds the connection limit for all workers together.
  static MHD_Result on_accept(void* cls, const sockaddr*, socklen_t) {
    auto& server = *static_cast<HttpServer*>(cls);
    if (!server.accepting_.load(std::memory_order_acquire)) return MHD_NO;
    return server.open_connections_.load(std::memory_order_relaxed) <
                   server.settings_.connection_limit
               ? MHD_YES
               : MHD_NO;
  }

  static void on_connection(void* cls, MHD_Connection* connection, void** socket_context,
                            MHD_ConnectionNotificationCode code) {
    auto& server = *static_cast<HttpServer*>(cls);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
      auto* state = new ConnectionState;
      server.open_connections_.fetch_add(1, std::memory_order_relaxed);
      const MHD_ConnectionInfo* socket =
          MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
      // All workers share one limit, so all connections form one group.
      if (socket) {
        state->watch_id =
            server.watch_.opened(socket->connect_fd, &server, std::chrono::steady_clock::now());
      }
      *socket_context = state;
      if (!server.settings_.trusted_proxy.empty())
        hold_client_place(server, connection, *state, socket);
      return;
    }
    auto* state = static_cast<ConnectionState*>(*socket_context);
    if (state) server.open_connections_.fetch_sub(1, std::memory_order_relaxed);
    if (state) {
      if (state->watch_id != 0) server.watch_.closed(state->watch_id);
      delete state->current;
    }
    delete state;
    *socket_context = nullptr;
  }

  // With a trusted proxy the per-address limit is held here rather than by the library,
  // which knows no exception: the proxy's connections hold no place, another client's
  // connection one; a connection past its address's limit is shut down at once, which the
  // library then sees as the client gone.
  static void hold_client_place(HttpServer& server, MHD_Connection* connection,
                                ConnectionState& state, const MHD_ConnectionInfo* socket) {
    const MHD_ConnectionInfo* peer =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
    const std::optional<std::string> address =
        peer ? address_text(peer->client_addr) : std::nullopt;
    if (address && *address == server.settings_.trusted_proxy) {
      state.from_proxy = true;
    } else if (address && server.direct_clients_.take(*address)) {
      state.client_place = AddressLimit::Place(server.direct_clients_, *address);
    } else if (socket) {
      log_notice("connection refused: its address holds the per-address limit");
      shutdown(socket->connect_fd, SHUT_RDWR);
    }
  }

  static void* on_uri(void*, const char* uri, MHD_Connection* connection) {
    auto* context = new RequestContext;
    context->raw_uri = uri ? uri : "";
    if (ConnectionState* state = state_of(connection)) {
      delete state->current;  // a request the library dropped before presenting it
      state->current = context;
    }
    return context;
  }

  static MHD_Result on_access(void* cls, MHD_Connection* connection, const char*,
                              const char* method, const char*, const char* upload_data,
                              std::size_t* upload_data_size, void** request_context) {
    auto& server = *static_cast<HttpServer*>(cls);
    auto* context = static_cast<RequestContext*>(*request_context);
    if (!context) return MHD_NO;  // the URI callback always runs first

    if (!context->started) {
      context->started = true;
      context->method = method;
      server.begin_request();
      if (ConnectionState* state = watched_state(connection)) {
        server.watch_.headers_received(state->watch_id, std::chrono::steady_clock::now());
      }
      if (const auto fault = framing_fault(connection)) {
        return queue_reply(connection, *context, closing(Reply::text(400, "refused: " + *fault)));
      }
      if (ConnectionState* state = state_of(connection); state && state->from_proxy) {
        // A request the proxy sends without naming its client counts for the proxy.
        const char* forwarded = last_forwarded_for(connection);
        std::string client = server.settings_.trusted_proxy;
        if (forwarded) client = forwarded_client(forwarded).value_or(client);
        if (!server.proxied_clients_.take(client)) {
          return queue_reply(
              connection, *context,
              Reply::text(429, "refused: too many requests at once from one address"));
        }
        context->client_place = AddressLimit::Place(server.proxied_clients_, std::move(client));
      }
      // Refuse an announced body over the limit before reading any of it.
      const char* length =
          MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
      if (length) {
        const auto size = parse_unsigned_decimal(length);
        if (!size || *size > server.settings_.body_limit) {
          return queue_reply(connection, *context, closing(too_large_reply(server)));
        }
      }
      return MHD_YES;
    }

    if (*upload_data_size != 0) {
      const std::size_t size = *upload_data_size;
      *upload_data_size = 0;
      if (context->replied || context->too_large) {
        context->discarded += size;
        return context->discarded > kDiscardLimit ? MHD_NO : MHD_YES;
      }
      if (context->body.size() + size > server.settings_.body_limit) {
        context->too_large = true;
        context->body.clear();
        context->body.shrink_to_fit();
        context->discarded = size;
        return MHD_YES;
      }
      context->body.append(upload_data, size);
      return MHD_YES;
    }

    if (context->replied) return MHD_YES;
    if (context->waiting) {
      // Resumed by the task, which left its reply.
      if (!context->waited_reply) return MHD_YES;
      Reply reply = std::move(*context->waited_reply);
      context->waited_reply.reset();
      return queue_reply(connection, *context, std::move(reply));
    }
    if (ConnectionState* state = watched_state(connection)) {
      server.watch_.request_received(state->watch_id);
    }
    if (context->too_large)
      return queue_reply(connection, *context, closing(too_large_reply(server)));

    const std::string_view uri = context->raw_uri;
    const std::size_t question = uri.find('?');
    const char* content_type =
        MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_TYPE);
    if (content_type) context->content_type = content_type;
    if (const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                        MHD_HTTP_HEADER_ACCEPT_ENCODING)) {
      context->accept_encoding = value;
    }
    if (const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                        MHD_HTTP_HEADER_IF_NONE_MATCH)) {
      context->if_none_match = value;
    }
    // Every view points into the context, which lives until the request completes.
    const Request request{
        context->method,
        uri.substr(0, question),
        question == std::string_view::npos ? std::string_view{} : uri.substr(question + 1),
        context->content_type,
        context->body,
        context->accept_encoding,
        context->if_none_match,
    };
    if (server.answers_later_ && server.answers_later_(request)) {
      context->waiting = true;
      MHD_suspend_connection(connection);
      {
        std::lock_guard lock(server.later_mutex_);
        ++server.later_answers_;
      }
      server.answer_later_(request, [&server, connection, context](Reply reply) {
        context->waited_reply = std::move(reply);
        MHD_resume_connection(connection);
        server.end_later_answer();
      });
      return MHD_YES;
    }
    if (server.may_wait_ && server.may_wait_(request)) {
      context->waiting = true;
      MHD_suspend_connection(connection);
      server.waiting_.post([&server, connection, context, request] {
        context->waited_reply = answer(server, request);
        MHD_resume_connection(connection);
      });
      return MHD_YES;
    }
    return queue_reply(connection, *context, answer(server, request));
  }

  static Reply answer(HttpServer& server, const Request& request) {
    try {
      return server.handler_(request);
    } catch (const std::exception& error) {
      log_notice(std::string("internal error: ") + error.what());
      return Reply::text(500, "internal error");
    }
  }

  static void on_completed(void* cls, MHD_Connection* connection, void** request_context,
                           MHD_RequestTerminationCode code) {
    auto& server = *static_cast<HttpServer*>(cls);
    auto* context = static_cast<RequestContext*>(*request_context);
    if (!context) return;
    *request_context = nullptr;
    if (ConnectionState* state = state_of(connection)) {
      if (state->current == context) state->current = nullptr;
      if (state->watch_id != 0) {
        server.watch_.request_completed(state->watch_id, std::chrono::steady_clock::now());
      }
    }
    const auto elapsed = std::chrono::duration<double, std::milli>(
        std::chrono::steady_clock::now() - context->start);
    // The path only: no query and no form value, so that no key or signature is logged.
    const std::string_view uri = context->raw_uri;
    char timing[32];
    std::snprintf(timing, sizeof timing, "%.2fms", elapsed.count());
    log_line(printable(context->method) + " " + printable(uri.substr(0, uri.find('?'))) + " " +
             (context->status ? std::to_string(context->status) : std::string("-")) + " " + timing +
             termination_note(code));
    const bool started = context->started;
    delete context;
    if (started) server.end_request();
  }

  static void on_library_message(void*, const char* format, va_list arguments) {
    char buffer[512];
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    std::string line = std::string("http: ") + buffer;
    while (!line.empty() && line.back() == '\n') line.pop_back();
    log_notice(line);
  }

  static Reply too_large_reply(const HttpServer& server) {
    return Reply::text(
        400, "request body larger than " + std::to_string(server.settings_.body_limit) + " bytes");
  }
};

namespace {

// Shedding starts a sixteenth below the connection limit, so that a new client finds a
// place while the longest-waiting connections are closed.
ConnectionWatch::Limits watch_limits(const HttpSettings& settings) {
  ConnectionWatch::Limits limits;
  limits.header_deadline = settings.header_deadline;
  limits.body_deadline = settings.body_deadline;
  const std::size_t share = settings.connection_limit;
  limits.shed_above = share > 16 ? share - share / 16 : (share > 1 ? share - 1 : 1);
  return limits;
}

}  // namespace

HttpServer::HttpServer(const HttpSettings& settings)
    : settings_(settings),
      waiting_(settings.waiting_threads),
      watch_(watch_limits(settings)),
      direct_clients_(settings.per_address_limit),
      proxied_clients_(settings.per_address_limit) {}

HttpServer::~HttpServer() {
  stop();
  if (listener_ >= 0) close(listener_);
}

bool HttpServer::bind(std::string& error) {
  const int family = settings_.address.ss_family;
  listener_ = socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener_ < 0) {
    error = std::string("cannot create socket: ") + std::strerror(errno);
    return false;
  }
  const int on = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (family == AF_INET6) setsockopt(listener_, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
  const socklen_t length = family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
  if (::bind(listener_, reinterpret_cast<const sockaddr*>(&settings_.address), length) != 0 ||
      listen(listener_, 1024) != 0) {
    error = std::string("cannot listen: ") + std::strerror(errno);
    return false;
  }
  sockaddr_storage bound{};
  socklen_t bound_length = sizeof bound;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&bound), &bound_length);
  port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port
                                   : reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  return true;
}

bool HttpServer::start(Handler handler, std::string& error, WaitTest may_wait,
                       WaitTest answers_later, LaterAnswer answer_later) {
  if (listener_ < 0) {
    error = "no bound socket";
    return false;
  }
  handler_ = std::move(handler);
  may_wait_ = std::move(may_wait);
  if (answers_later && answer_later) {
    answers_later_ = std::move(answers_later);
    answer_later_ = std::move(answer_later);
  }
  unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC |
                   MHD_USE_ERROR_LOG | MHD_ALLOW_SUSPEND_RESUME;
  if (settings_.address.ss_family == AF_INET6) flags |= MHD_USE_IPv6;
  const unsigned threads = settings_.threads == 0 ? 1 : settings_.threads;
  // clang-format off
  daemon_ = MHD_start_daemon(
      flags, 0, &Callbacks::on_accept, this, &Callbacks::on_access, this,
      MHD_OPTION_EXTERNAL_LOGGER, &Callbacks::on_library_message, this,
      MHD_OPTION_LISTEN_SOCKET, listener_,
      MHD_OPTION_THREAD_POOL_SIZE, threads,
      // Each worker may take up to the whole limit; on_accept holds the total.
      MHD_OPTION_CONNECTION_LIMIT, settings_.connection_limit * threads,
      // With a trusted proxy, hold_client_place keeps the limit instead.
      MHD_OPTION_PER_IP_CONNECTION_LIMIT, settings_.trusted_proxy.empty() ? settings_.per_address_limit : 0u,
      // Each connection's buffer for a request's line and headers; the library clears
      // it between requests, so its size is paid on every request.
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, kConnectionMemory,
      MHD_OPTION_CONNECTION_TIMEOUT, settings_.idle_timeout_seconds,
      MHD_OPTION_NOTIFY_CONNECTION, &Callbacks::on_connection, this,
      MHD_OPTION_URI_LOG_CALLBACK, &Callbacks::on_uri, this,
      MHD_OPTION_NOTIFY_COMPLETED, &Callbacks::on_completed, this,
      MHD_OPTION_END);
  // clang-format on
  if (!daemon_) {
    error = "cannot start the HTTP daemon";
    return false;
  }
  listener_ = -1;  // the daemon closes it
  watch_.start();
  return true;
}

void HttpServer::stop() {
  if (!daemon_) return;
  accepting_.store(false, std::memory_order_release);
  {
    std::unique_lock lock(flight_mutex_);
    flight_done_.wait_for(lock, settings_.drain_limit,
                          [this] { return in_flight_.load(std::memory_order_acquire) == 0; });
  }
  // A suspended connection must be resumed before the daemon stops: the tasks still
  // queued or running are let finish (each is bounded by the store's own limits).
  waiting_.finish();
  {
    std::unique_lock lock(later_mutex_);
    later_done_.wait(lock, [this] { return later_answers_ == 0; });
  }
  MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
  watch_.stop();
}

void HttpServer::end_later_answer() {
  std::lock_guard lock(later_mutex_);
  if (--later_answers_ == 0) later_done_.notify_all();
}

void HttpServer::begin_request() { in_flight_.fetch_add(1, std::memory_order_relaxed); }

void HttpServer::end_request() {
  if (in_flight_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    // Taking the lock orders this wake-up after the waiter's check of the count.
    std::lock_guard lock(flight_mutex_);
    flight_done_.notify_all();
  }
}

}  // namespace quillmere::server
