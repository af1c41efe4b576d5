// quillmere-server: the game server of the online duel, the test accounts, the
// games-services and the other-games catalogue. Reads its settings from the command
// line, opens the database, serves until SIGTERM or SIGINT, then drains and closes.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "http_server.h"
#include "log.h"
#include "open_store.h"
#include "options.h"
#include "report_list.h"
#include "service.h"
#include "signatures.h"

using namespace quillmere::server;

// quillmere-server --reports DB: the players' question reports in `database`, listed for an
// operator (report_list.h); nothing is served.
int list_reports(const std::string& database) {
  Options options;
  options.database = database;
  try {
    const std::unique_ptr<Store> store = open_store(options);
    std::fputs(format_reports(store->list_reports()).c_str(), stdout);
    return 0;
  } catch (const StoreError& failure) {
    std::fprintf(stderr, "quillmere-server: %s\n", failure.what());
    return 1;
  }
}

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--reports") return list_reports(argv[2]);
  std::string error;
  const auto options = parse_options(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!options) {
    std::fprintf(stderr, "quillmere-server: %s\n\n%s", error.c_str(), kUsage);
    return 2;
  }
  if (options->help) {
    std::fputs(kUsage, stdout);
    return 0;
  }

  // The stop signals are taken by sigwait below; blocking them before any thread starts
  // keeps every worker thread from receiving them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGTERM);
  sigaddset(&stop_signals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);

  if (!start_signatures()) {
    log_line("quillmere-server: cannot start the signature library");
    return 1;
  }

  std::unique_ptr<Store> store;
  try {
    store = open_store(*options);
  } catch (const StoreError& failure) {
    log_line(std::string("quillmere-server: ") + failure.what());
    return 1;
  }

  HttpSettings settings;
  settings.address = *listen_address(options->listen, options->port);
  settings.threads = options->threads;
  settings.connection_limit = options->max_connections;
  settings.per_address_limit = options->per_address_limit;
  settings.trusted_proxy = options->trusted_proxy;
  settings.header_deadline = options->header_deadline;
  settings.body_deadline = options->body_deadline;
  settings.idle_timeout_seconds = options->idle_timeout_seconds;
  // Every connection holds a descriptor; the soft limit is raised as far as the hard one
  // allows, with room for the database and the log.
  if (rlimit files{}; getrlimit(RLIMIT_NOFILE, &files) == 0) {
    const rlim_t wanted = static_cast<rlim_t>(settings.connection_limit) + 64;
    if (files.rlim_cur < wanted) {
      files.rlim_cur = std::min(wanted, files.rlim_max);
      setrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur < wanted) {
      settings.connection_limit =
          static_cast<unsigned>(files.rlim_cur > 128 ? files.rlim_cur - 64 : 64);
      log_line("quillmere-server: the open-file limit allows only " +
               std::to_string(settings.connection_limit) + " connections");
    }
  }

  HttpServer http(settings);
  if (!http.bind(error)) {
    log_line("quillmere-server: " + error);
    return 1;
  }
  const std::string base =
      options->public_base.value_or("127.0.0.1:" + std::to_string(http.port()));
  auto files = StaticFiles::open(options->public_folder, base, error, options->web_folder);
  if (!files) {
    log_line("quillmere-server: " + error);
    return 1;
  }
  PlayerList::Settings list_settings;
  list_settings.limit = options->list_limit;
  list_settings.refresh = std::chrono::milliseconds(options->list_refresh_ms);
  GameService service(*store, std::move(*files), list_settings, options->duel_records);
  start_request_log();
  if (!http.start([&service](const Request& request) { return service.handle(request); }, error,
                  [&service](const Request& request) { return service.needs_database(request); },
                  [&service](const Request& request) { return service.answers_later(request); },
                  [&service](const Request& request, const HttpServer::Answer& answer) {
                    service.answer_later(request, answer);
                  })) {
    log_line("quillmere-server: " + error);
    stop_request_log();
    return 1;
  }

  std::printf("listening on %s:%u\n", options->listen.c_str(), unsigned{http.port()});
  std::fflush(stdout);
  log_line("quillmere-server: listening on " + options->listen + ":" + std::to_string(http.port()));

  int signal_number = 0;
  sigwait(&stop_signals, &signal_number);
  log_line(std::string("quillmere-server: stopping on ") +
           (signal_number == SIGINT ? "SIGINT" : "SIGTERM"));
  http.stop();
  store.reset();
  stop_request_log();
  log_line("quillmere-server: stopped");
  return 0;
}
