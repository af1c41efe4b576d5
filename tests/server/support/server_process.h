// Runs the real quillmere-server executable for a test: a temporary folder for its
// database and log, a free loopback port chosen by the server ("--port 0"), start-up
// awaited on its "listening on" line, stop by signal with a bounded wait.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quillmere::test {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The folder of the sample catalogue shipped with the server (server/public).
fs::path shipped_public_dir();

class ServerProcess {
 public:
  // Starts the server with --port 0 --db `database` --public `public_dir` and `extra`.
  // The log (stderr) goes to `log_file`. After construction, running() tells whether the
  // server came up; exit_status() holds its status when it did not.
  ServerProcess(const fs::path& database, const fs::path& public_dir, const fs::path& log_file,
                std::vector<std::string> extra = {});
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  bool running() const { return pid_ > 0; }
  std::uint16_t port() const { return port_; }

  // Sends `signal` and waits (bounded) for the exit; the wait status from waitpid, or
  // nothing when the server did not exit in time (it is then killed).
  std::optional<int> stop(int signal);
  std::optional<int> exit_status() const { return exit_status_; }

  std::string log() const;

 private:
  std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);

  pid_t pid_ = -1;
  int stdout_fd_ = -1;
  std::uint16_t port_ = 0;
  fs::path log_file_;
  std::optional<int> exit_status_;
};

// Runs the server executable with `arguments` until it exits (bounded); its wait status
// and what it wrote to stdout and stderr together.
struct RunResult {
  int status = -1;
  std::string output;
};
RunResult run_server_command(const std::vector<std::string>& arguments);

}  // namespace quillmere::test
