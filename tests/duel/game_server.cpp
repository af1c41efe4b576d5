// GameServer (see game_server.h). QUILLMERE_SERVER_EXE and QUILLMERE_SERVER_PUBLIC_DIR come
// from the build.
#include "tests/duel/game_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace duel_test {

namespace {

using Clock = std::chrono::steady_clock;

// Never negative, because poll() takes a negative timeout as waiting without end; a passed
// deadline gives 0, a single check without waiting.
int remainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads from `fd` until end of file; false when the deadline comes first.
bool readUntilEof(int fd, Clock::time_point deadline) {
  // The bytes read are thrown away; only the end of the stream matters.
  char buffer[512];
  while (true) {
    pollfd entry{fd, POLLIN, 0};
    const int ready = poll(&entry, 1, remainingMs(deadline));
    if (ready == 0) return false;
    if (ready < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    // A read error other than an interruption or no data yet counts as the end too, since nothing
    // more can come.
    if (got < 0 && errno != EINTR && errno != EAGAIN) return true;
  }
}

}  // namespace

GameServer::GameServer() {
  const std::string program = QUILLMERE_SERVER_EXE;
  const std::string database = (dir_.path() / "server.db").string();
  const std::string publicDir = QUILLMERE_SERVER_PUBLIC_DIR;
  // Port 0 lets the system pick a free port, which is then learned from the server's first line.
  std::vector<std::string> arguments = {program,    "--port",   "0", "--db",
                                        database,   "--public", publicDir};
  // These pointers refer into the strings of arguments, which must stay unchanged until execv.
  // Building them before the fork leaves the child only system calls to make.
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int pipeFds[2];
  // Close-on-exec keeps the original descriptors out of the server; the copies made by dup2 do not
  // carry the flag and stay open.
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const std::string logFile = (dir_.path() / "server.log").string();
  const int logFd = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(pipeFds[1], STDOUT_FILENO);
    if (logFd >= 0) dup2(logFd, STDERR_FILENO);
    execv(program.c_str(), argv.data());
    // _exit skips the exit handlers and stdio buffers the child inherited from the test process.
    _exit(127);
  }
  // While the parent held this write end, the pipe would never report end of file.
  close(pipeFds[1]);
  if (logFd >= 0) close(logFd);
  stdout_fd_ = pipeFds[0];
  if (pid_ < 0) return;

  // The first line is "listening on ADDR:PORT"; end of file first means the server quit.
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  std::string line;
  char ch = 0;
  // Read one byte at a time so that nothing after the first line is consumed.
  while (line.find('\n') == std::string::npos) {
    pollfd entry{stdout_fd_, POLLIN, 0};
    if (poll(&entry, 1, remainingMs(deadline)) <= 0 || read(stdout_fd_, &ch, 1) != 1) break;
    line.push_back(ch);
  }
  // The last colon precedes the port: "listening on ADDR:8080" gives 8080.
  const std::size_t colon = line.rfind(':');
  if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
    stop();
    return;
  }
  port_ = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
}

GameServer::~GameServer() {
  // stop() waits on this pipe for the server's exit, so the descriptor is closed only afterwards.
  stop();
  if (stdout_fd_ >= 0) close(stdout_fd_);
}

void GameServer::stop() {
  // Makes a second call harmless, and keeps kill() from getting 0 or -1, which would signal whole
  // groups of processes.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // The server's stdout closes when it exits.
  if (!readUntilEof(stdout_fd_, Clock::now() + std::chrono::seconds(15))) ::kill(pid_, SIGKILL);
  int status = 0;
  // Collects the exited child so that it does not remain as a zombie.
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

std::string GameServer::log() const {
  std::ifstream file(dir_.path() / "server.log");
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace duel_test
