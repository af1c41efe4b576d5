// The real quillmere-server for the duel tests, on the server tests' launcher: a free
// loopback port, a database in a temporary folder, stopped by SIGTERM when the object goes.
#pragma once

#include <csignal>
#include <cstdint>
#include <memory>
#include <string>

#include "server_process.h"

namespace duel_test {

class GameServer {
 public:
  GameServer()
      : process_(std::make_unique<quillmere::test::ServerProcess>(
            dir_.path() / "rooms.db", quillmere::test::shipped_public_dir(), dir_.path() / "server.log")) {}

  bool running() const { return process_ && process_->running(); }
  std::uint16_t port() const { return process_ ? process_->port() : 0; }
  // The value for the setting "serverBase": "127.0.0.1:PORT".
  std::string base() const { return "127.0.0.1:" + std::to_string(port()); }
  // Stops the server (SIGTERM; the launcher kills it when it does not exit in time).
  void stop() {
    if (running()) process_->stop(SIGTERM);
  }
  // What the server wrote to its log, for failure messages.
  std::string log() const { return process_ ? process_->log() : std::string(); }

 private:
  quillmere::test::TempDir dir_;
  std::unique_ptr<quillmere::test::ServerProcess> process_;
};

}  // namespace duel_test
