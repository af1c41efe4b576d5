// The real quillmere-server for the duel tests: started on a free loopback port ("--port 0",
// read back from its "listening on ADDR:PORT" line) with a database in a temporary folder,
// stopped by SIGTERM when the object goes. Every wait is bounded.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "tests/support/test_runtime.h"

namespace duel_test {

class GameServer {
 public:
  GameServer();
  ~GameServer();
  GameServer(const GameServer&) = delete;
  GameServer& operator=(const GameServer&) = delete;

  bool running() const { return pid_ > 0; }
  std::uint16_t port() const { return port_; }
  // The value for the setting "serverBase": "127.0.0.1:PORT".
  std::string base() const { return "127.0.0.1:" + std::to_string(port_); }
  // Stops the server (SIGTERM, then SIGKILL when it does not exit in time).
  void stop();
  // What the server wrote to its log (stderr), for failure messages.
  std::string log() const;

 private:
  testing_support::TempDir dir_;
  pid_t pid_ = -1;
  int stdout_fd_ = -1;
  std::uint16_t port_ = 0;
};

}  // namespace duel_test
