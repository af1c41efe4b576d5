// Command-line parsing; see options.h.
#include "options.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstring>

#include "text.h"

namespace quillmere::server {

const char* const kUsage =
    "usage: quillmere-server --port P --db FILE --public DIR [--listen ADDR]\n"
    "                        [--public-base HOST:PORT] [--threads N]\n"
    "                        [--per-address-limit N]\n"
    "\n"
    "  --port P             TCP port to listen on; 0 picks a free one\n"
    "  --db FILE            SQLite database, created on first start\n"
    "  --public DIR         folder served for /OtherGames.json and its pictures\n"
    "  --listen ADDR        IPv4 or IPv6 address to listen on (default 127.0.0.1)\n"
    "  --public-base H:P    address written into the catalogue for {base}\n"
    "                       (default 127.0.0.1:<port>)\n"
    "  --threads N          worker threads (default 4)\n"
    "  --per-address-limit N\n"
    "                       connections one client address may hold (default 256; 0: no\n"
    "                       limit, e.g. behind a proxy, whose address every client has)\n"
    "  --help               show this text\n"
    "\n"
    "On start the server prints \"listening on ADDR:PORT\" to stdout; it logs one line per\n"
    "request to stderr and stops cleanly on SIGTERM or SIGINT.\n";

std::optional<Options> parse_options(const std::vector<std::string>& arguments,
                                     std::string& error) {
  Options options;
  bool has_port = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    if (name == "--help" || name == "-h") {
      options.help = true;
      return options;
    }
    if (i + 1 >= arguments.size()) {
      error = name.rfind("--", 0) == 0 ? "missing value for " + name : "unknown argument " + name;
      return std::nullopt;
    }
    const std::string& value = arguments[++i];
    if (name == "--port") {
      const auto port = parse_decimal(value, Sign::unsigned_only, 0, 65535);
      if (!port) {
        error = "--port must be 0 to 65535";
        return std::nullopt;
      }
      options.port = static_cast<std::uint16_t>(*port);
      has_port = true;
    } else if (name == "--db") {
      options.database = value;
    } else if (name == "--public") {
      options.public_folder = value;
    } else if (name == "--listen") {
      options.listen = value;
    } else if (name == "--public-base") {
      if (!is_public_base(value)) {
        error = "--public-base must be HOST:PORT";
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
    } else if (name == "--per-address-limit") {
      const auto limit = parse_decimal(value, Sign::unsigned_only, 0, 65535);
      if (!limit) {
        error = "--per-address-limit must be 0 to 65535";
        return std::nullopt;
      }
      options.per_address_limit = static_cast<unsigned>(*limit);
    } else {
      error = "unknown argument " + name;
      return std::nullopt;
    }
  }
  if (!has_port || options.database.empty() || options.public_folder.empty()) {
    error = "--port, --db and --public are required";
    return std::nullopt;
  }
  if (!listen_address(options.listen, options.port)) {
    error = "--listen must be an IPv4 or IPv6 address";
    return std::nullopt;
  }
  return options;
}

std::optional<sockaddr_storage> listen_address(const std::string& host, std::uint16_t port) {
  sockaddr_storage storage{};
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  if (inet_pton(AF_INET, host.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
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
  const std::size_t colon = value.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  if (!parse_decimal(std::string_view(value).substr(colon + 1), Sign::unsigned_only, 1, 65535)) {
    return false;
  }
  const std::string_view host = std::string_view(value).substr(0, colon);
  if (host.front() == '[') {
    if (host.size() < 3 || host.back() != ']') return false;
    for (const char ch : host.substr(1, host.size() - 2)) {
      const bool ok = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') ||
                      (ch >= 'A' && ch <= 'F') || ch == ':' || ch == '.';
      if (!ok) return false;
    }
    return true;
  }
  for (const char ch : host) {
    const bool ok = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') ||
                    (ch >= 'A' && ch <= 'Z') || ch == '.' || ch == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace quillmere::server
