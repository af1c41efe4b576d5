// Command-line settings of quillmere-server.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "duel_endpoints.h"

namespace quillmere::server {

struct Options {
  std::uint16_t port = 0;             // 0: any free port, reported on start
  std::string database;               // a SQLite file, or a postgresql:// URI
  unsigned database_connections = 8;  // per server, PostgreSQL only
  std::size_t list_limit = 1000;      // rooms in a player-list answer
  std::size_t duel_records = DuelEndpoints::kRecordsKeptDefault;  // recorded duels kept per player
  unsigned list_refresh_ms = 1000;  // age at which the kept player list is read again
  std::string public_folder;
  std::string web_folder;  // the built web game, served at "/"; empty: none
  std::string listen = "127.0.0.1";
  std::optional<std::string>
      public_base;  // HOST:PORT or https://HOST[:PORT]; default 127.0.0.1:<port>
  unsigned threads = 4;
  unsigned max_connections = 1024;   // open connections in all
  unsigned per_address_limit = 256;  // connections per client address; 0: no limit
  // The load balancer whose X-Forwarded-For names the client (numeric); empty: none.
  std::string trusted_proxy;
  // How long a connection may take to send a request's headers, then its body, and how
  // long it may stay silent.
  std::chrono::milliseconds header_deadline{10'000};
  std::chrono::milliseconds body_deadline{20'000};
  unsigned idle_timeout_seconds = 10;
  bool help = false;
};

extern const char* const kUsage;

// Nothing, with a one-line reason in `error`, when the arguments are not usable.
std::optional<Options> parse_options(const std::vector<std::string>& arguments, std::string& error);

// The socket address of `host` (an IPv4 or IPv6 literal) and `port`.
std::optional<sockaddr_storage> listen_address(const std::string& host, std::uint16_t port);

// True for "host:port" where host is a DNS name, an IPv4 literal or a bracketed IPv6
// literal and port is 1..65535; the value is written into the catalogue's addresses.
bool is_public_base(const std::string& value);

}  // namespace quillmere::server
