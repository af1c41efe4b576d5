// Command-line parsing; see options.h.
#include "options.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

#include "address_limit.h"
#include "text.h"

namespace quillmere::server {

const char* const kUsage =
    "usage: quillmere-server --port P --db FILE|URI --public DIR [--web DIR]\n"
    "       quillmere-server --reports FILE|URI   (lists the players' question reports)\n"
    "                        [--listen ADDR] [--public-base HOST:PORT] [--threads N]\n"
    "                        [--max-connections N] [--per-address-limit N]\n"
    "                        [--trusted-proxy ADDR] [--list-limit N]\n"
    "                        [--list-refresh MS] [--db-connections N] [--duel-records N]\n"
    "                        [--header-deadline MS] [--body-deadline MS] [--idle-timeout S]\n"
    "\n"
    "  --port P             TCP port to listen on; 0 picks a free one\n"
    "  --db FILE            SQLite database, created on first start\n"
    "  --db postgresql://...  PostgreSQL database (a libpq URI), shared by several\n"
    "                       servers; the schema is created on first start. Keep the\n"
    "                       password in a password file (passfile=...) or PGPASSWORD\n"
    "                       rather than in the URI, which the process list shows\n"
    "  --db-connections N   connections to PostgreSQL per server (default 8)\n"
    "  --list-limit N       rooms in a player-list answer: the N last registered,\n"
    "                       oldest first (default 1000)\n"
    "  --list-refresh MS    the player list is read from the database again when older\n"
    "                       than this; rooms registered through other servers appear\n"
    "                       within it (default 1000)\n"
    "  --duel-records N     recorded duels kept per player, the latest; older ones are\n"
    "                       pruned as new ones come (default 5)\n"
    "  --public DIR         folder served for /OtherGames.json and its pictures\n"
    "  --web DIR            the built web game (its page, service worker, manifest,\n"
    "                       scripts and data), served at \"/\" beside the endpoints;\n"
    "                       paths the public folder holds are served from there\n"
    "  --listen ADDR        IPv4 or IPv6 address to listen on (default 127.0.0.1)\n"
    "  --public-base H:P    address written into the catalogue for {base}\n"
    "                       (default 127.0.0.1:<port>); https://HOST[:PORT] also\n"
    "                       makes its \"http://{base}\" addresses https ones (behind a\n"
    "                       proxy with a certificate)\n"
    "  --threads N          worker threads (default 4)\n"
    "  --max-connections N  open connections in all, shared by the threads (default\n"
    "                       1024; the open-file limit is raised to fit)\n"
    "  --per-address-limit N\n"
    "                       connections one client address may hold (default 256; 0: no\n"
    "                       limit). Behind a load balancer every client has the proxy's\n"
    "                       address, and the limit would refuse all but 256 of them:\n"
    "                       name the proxy with --trusted-proxy (or lift the limit)\n"
    "  --trusted-proxy ADDR the load balancer's IPv4 or IPv6 address: its connections are\n"
    "                       not limited, and the limit counts the requests in flight of\n"
    "                       the client its X-Forwarded-For header names last. The header\n"
    "                       is read from that address only, never from another sender\n"
    "  --header-deadline MS a request's headers must arrive within this time of the\n"
    "                       connection's start or of the previous answer (default 10000)\n"
    "  --body-deadline MS   its body within this time after the headers (default 20000)\n"
    "  --idle-timeout S     a connection silent this long is closed (default 10)\n"
    "  --help               show this text\n"
    "\n"
    "On start the server prints \"listening on ADDR:PORT\" to stdout; it logs one line per\n"
    "request to stderr and stops cleanly on SIGTERM or SIGINT.\n";

// Walks the arguments with one index that moves twice per option, once for the name and once for
// its value. A repeated option overwrites the earlier value, so "--port 80 --port 81" gives 81. On
// failure the partly filled Options is dropped and only `error` carries anything out.
std::optional<Options> parse_options(const std::vector<std::string>& arguments,
                                     std::string& error) {
  Options options;
  // Port 0 is both the default and a valid request, so the field alone cannot show whether --port
  // was given.
  bool has_port = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    // Help takes no value, so it is tested before the check for a following argument. It returns
    // at once, without the required options, and main looks at `help` before using any other
    // field. A bad argument standing earlier still wins: "--port x --help" reports the port.
    if (name == "--help" || name == "-h") {
      options.help = true;
      return options;
    }
    // Reached when the last argument has nothing after it. The rfind at position 0 is a prefix
    // test: a last "--db" is told its value is missing, while a last "foo" is called unknown.
    if (i + 1 >= arguments.size()) {
      error = name.rfind("--", 0) == 0 ? "missing value for " + name : "unknown argument " + name;
      return std::nullopt;
    }
    // The next argument is taken as the value whatever it looks like, even if it starts with "--".
    // The increment here and the one in the loop header together step over the pair.
    const std::string& value = arguments[++i];
    if (name == "--port") {
      const auto port = parse_decimal(value, Sign::unsigned_only, 0, 65535);
      if (!port) {
        error = "--port must be 0 to 65535";
        return std::nullopt;
      }
      // The range check above keeps the value within 16 bits, so the cast loses nothing.
      options.port = static_cast<std::uint16_t>(*port);
      has_port = true;
    } else if (name == "--db") {
      options.database = value;
    } else if (name == "--db-connections") {
      const auto count = parse_decimal(value, Sign::unsigned_only, 1, 256);
      if (!count) {
        error = "--db-connections must be 1 to 256";
        return std::nullopt;
      }
      options.database_connections = static_cast<unsigned>(*count);
    } else if (name == "--list-limit") {
      const auto limit = parse_decimal(value, Sign::unsigned_only, 1, 100'000'000);
      if (!limit) {
        error = "--list-limit must be 1 to 100000000";
        return std::nullopt;
      }
      options.list_limit = static_cast<std::size_t>(*limit);
    } else if (name == "--list-refresh") {
      // With 0, PlayerList never counts a kept answer as fresh by age, so it reads the store again
      // unless another thread is already doing so.
      const auto refresh = parse_decimal(value, Sign::unsigned_only, 0, 3'600'000);
      if (!refresh) {
        error = "--list-refresh must be 0 to 3600000 milliseconds";
        return std::nullopt;
      }
      options.list_refresh_ms = static_cast<unsigned>(*refresh);
    } else if (name == "--duel-records") {
      const auto kept = parse_decimal(value, Sign::unsigned_only, 1, 100);
      if (!kept) {
        error = "--duel-records must be 1 to 100";
        return std::nullopt;
      }
      options.duel_records = static_cast<std::size_t>(*kept);
    } else if (name == "--public") {
      options.public_folder = value;
    } else if (name == "--web") {
      options.web_folder = value;
    } else if (name == "--listen") {
      options.listen = value;
    } else if (name == "--public-base") {
      // "https://HOST[:PORT]": the address a proxy with a certificate serves the game at, so
      // that the catalogue's pictures are asked over https too (a page served over https may
      // not fetch over plain http).
      constexpr std::string_view kSecure = "https://";
      const bool secure = value.rfind(kSecure, 0) == 0;
      const std::string host = secure ? value.substr(kSecure.size()) : value;
      if (!is_public_base(host) &&
          !(secure && host.find(':') == std::string::npos && is_public_base(host + ":443"))) {
        error = "--public-base must be HOST:PORT or https://HOST[:PORT]";
        return std::nullopt;
      }
      options.public_base = value;
    } else if (name == "--threads") {
      const auto threads = parse_decimal(value, Sign::unsigned_only, 1, 64);
      if (!threads) {
        error = "--threads must be 1 to 64";
        return std::nullopt;
      }
      options.threads = static_cast<unsigned>(*threads);
    } else if (name == "--max-connections") {
      const auto limit = parse_decimal(value, Sign::unsigned_only, 16, 1'000'000);
      if (!limit) {
        error = "--max-connections must be 16 to 1000000";
        return std::nullopt;
      }
      options.max_connections = static_cast<unsigned>(*limit);
    } else if (name == "--per-address-limit") {
      const auto limit = parse_decimal(value, Sign::unsigned_only, 0, 65535);
      if (!limit) {
        error = "--per-address-limit must be 0 to 65535";
        return std::nullopt;
      }
      options.per_address_limit = static_cast<unsigned>(*limit);
    } else if (name == "--trusted-proxy") {
      const auto address = normal_address(value);
      if (!address) {
        error = "--trusted-proxy must be an IPv4 or IPv6 address";
        return std::nullopt;
      }
      // Stores the form normal_address returns, not the text as typed.
      options.trusted_proxy = *address;
    } else if (name == "--header-deadline" || name == "--body-deadline") {
      // Both deadlines share one range and one branch; `name` picks the wording of the error and
      // the field that is set.
      const auto limit = parse_decimal(value, Sign::unsigned_only, 100, 3'600'000);
      if (!limit) {
        error = name + " must be 100 to 3600000 milliseconds";
        return std::nullopt;
      }
      (name == "--header-deadline" ? options.header_deadline : options.body_deadline) =
          std::chrono::milliseconds(*limit);
    } else if (name == "--idle-timeout") {
      const auto limit = parse_decimal(value, Sign::unsigned_only, 1, 3600);
      if (!limit) {
        error = "--idle-timeout must be 1 to 3600 seconds";
        return std::nullopt;
      }
      options.idle_timeout_seconds = static_cast<unsigned>(*limit);
    } else {
      error = "unknown argument " + name;
      return std::nullopt;
    }
  }
  // An empty value, as in --db "", counts as not given.
  if (!has_port || options.database.empty() || options.public_folder.empty()) {
    error = "--port, --db and --public are required";
    return std::nullopt;
  }
  // Checked only after the loop, when host and port are final. main dereferences the result of the
  // same call without testing it, and relies on this check having passed.
  if (!listen_address(options.listen, options.port)) {
    error = "--listen must be an IPv4 or IPv6 address";
    return std::nullopt;
  }
  return options;
}

// Accepts numeric literals only, since inet_pton does no name lookup: "localhost" gives nothing,
// and so does "[::1]" with its brackets. IPv4 is tried first, then IPv6, and the family field
// tells the caller which one the storage holds.
std::optional<sockaddr_storage> listen_address(const std::string& host, std::uint16_t port) {
  // Zeroed so that the fields not set below, such as the IPv6 scope and flow information, are 0.
  sockaddr_storage storage{};
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    // Socket addresses hold the port in network byte order: 8080, which is 0x1F90, is stored as
    // the bytes 1F 90.
    v4->sin_port = htons(port);
    return storage;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (inet_pton(AF_INET6, host.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(port);
    return storage;
  }
  return std::nullopt;
}

bool is_public_base(const std::string& value) {
  // The last colon separates the port, because a bracketed IPv6 host has colons of its own:
  // "[::1]:8080" splits into "[::1]" and "8080".
  const std::size_t colon = value.rfind(':');
  // Refusing a colon at index 0 also guarantees a non-empty host, which host.front() below needs.
  if (colon == std::string::npos || colon == 0) return false;
  // Unlike --port, 0 is refused: this port is written into addresses that clients follow.
  if (!parse_decimal(std::string_view(value).substr(colon + 1), Sign::unsigned_only, 1, 65535)) {
    return false;
  }
  const std::string_view host = std::string_view(value).substr(0, colon);
  if (host.front() == '[') {
    // At least one character must stand between the brackets, so "[]" is refused and the substr
    // below never gets a length under 1.
    if (host.size() < 3 || host.back() != ']') return false;
    for (const char ch : host.substr(1, host.size() - 2)) {
      const bool ok = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') ||
                      (ch >= 'A' && ch <= 'F') || ch == ':' || ch == '.';
      if (!ok) return false;
    }
    return true;
  }
  // An unbracketed host may hold no colon, so "::1:80" is refused and IPv6 needs its brackets.
  // Slashes, quotes and spaces are refused as well, which keeps a scheme or a path out of the
  // host.
  for (const char ch : host) {
    const bool ok = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') ||
                    (ch >= 'A' && ch <= 'Z') || ch == '.' || ch == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace quillmere::server
