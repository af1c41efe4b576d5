// ServerProcess and friends; see server_process.h. QUILLMERE_SERVER_EXE and
// QUILLMERE_SERVER_PUBLIC_DIR come from the build.
#include "server_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quillmere::test {

namespace {

using Clock = std::chrono::steady_clock;

// Starts the server executable as a child process and follows it through pipes: a line on stdout
// tells that it is up, and end of file tells that it has gone. ServerProcess keeps the read end of
// that pipe from start to destruction, because both the start-up and the stop depend on it. A
// positive pid_ means a child not yet reaped; it becomes -1 once the exit has been dealt with.
// run_server_command does the same for a single run and collects the output.
constexpr auto kStartTimeout = std::chrono::seconds(10);
constexpr auto kStopTimeout = std::chrono::seconds(15);

int remaining_ms(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  // Clamped to 0 because poll takes a negative timeout as "wait for ever".
  return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Reads from `fd` until EOF or the deadline; false when the deadline came first.
bool read_until_eof(int fd, Clock::time_point deadline, std::string& out) {
  char buffer[4096];
  while (true) {
    pollfd entry{fd, POLLIN, 0};
    const int ready = poll(&entry, 1, remaining_ms(deadline));
    if (ready == 0) return false;
    if (ready < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got == 0) return true;
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return true;
    }
    out.append(buffer, static_cast<std::size_t>(got));
  }
}

pid_t spawn(const std::vector<std::string>& arguments, int stdout_fd, int stderr_fd) {
  std::vector<char*> argv;
  const std::string program = QUILLMERE_SERVER_EXE;
  argv.push_back(const_cast<char*>(program.c_str()));
  // The pointers refer to the caller's strings, which outlive the execv call. Building the list
  // before the fork leaves the child only system calls to make.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    // The copies made by dup2 do not carry close-on-exec, so they survive execv while the original
    // descriptors close.
    dup2(stdout_fd, STDOUT_FILENO);
    dup2(stderr_fd, STDERR_FILENO);
    execv(program.c_str(), argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers inherited
    // from the test process.
    _exit(127);
  }
  return pid;
}

}  // namespace

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "quillmere-server-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The overload with an error code reports a failed removal without throwing from the destructor.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

fs::path shipped_public_dir() { return QUILLMERE_SERVER_PUBLIC_DIR; }

ServerProcess::ServerProcess(const fs::path& database, const fs::path& public_dir, const fs::path& log_file,
                             std::vector<std::string> extra)
    : log_file_(log_file) {
  std::vector<std::string> arguments = {"--port", "0", "--db", database.string(), "--public", public_dir.string()};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const int log_fd = open(log_file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  pid_ = spawn(arguments, pipe_fds[1], log_fd);
  // The parent's copy of the write end must go, or end of file would never arrive after the server
  // exits.
  close(pipe_fds[1]);
  close(log_fd);
  stdout_fd_ = pipe_fds[0];

  // The first stdout line is "listening on ADDR:PORT"; EOF first means the server quit.
  const auto deadline = Clock::now() + kStartTimeout;
  std::string line;
  char ch = 0;
  while (line.find('\n') == std::string::npos) {
    pollfd entry{stdout_fd_, POLLIN, 0};
    const int ready = poll(&entry, 1, remaining_ms(deadline));
    // One byte at a time, so nothing after the newline is taken from the pipe and the deadline is
    // checked before each read.
    if (ready <= 0 || read(stdout_fd_, &ch, 1) != 1) break;
    line.push_back(ch);
  }
  const std::size_t colon = line.rfind(':');
  if (line.rfind("listening on ", 0) != 0 || colon == std::string::npos) {
    exit_status_ = wait_for_exit(kStopTimeout);
    pid_ = -1;
    return;
  }
  port_ = static_cast<std::uint16_t>(std::stoi(line.substr(colon + 1)));
}

ServerProcess::~ServerProcess() {
  if (pid_ > 0) stop(SIGKILL);
  if (stdout_fd_ >= 0) close(stdout_fd_);
}

std::optional<int> ServerProcess::wait_for_exit(std::chrono::milliseconds timeout) {
  // The server's stdout closes when it exits; a bounded wait for that EOF, then reaping.
  std::string ignored;
  // Draining the output also keeps a server that is still writing from blocking on a full pipe.
  if (!read_until_eof(stdout_fd_, Clock::now() + timeout, ignored)) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    return std::nullopt;
  }
  int status = 0;
  if (waitpid(pid_, &status, 0) != pid_) return std::nullopt;
  return status;
}

std::optional<int> ServerProcess::stop(int signal) {
  // Guards kill against pid -1, which would address every process the user may signal; a repeated
  // stop returns the stored status.
  if (pid_ <= 0) return exit_status_;
  ::kill(pid_, signal);
  exit_status_ = wait_for_exit(kStopTimeout);
  pid_ = -1;
  return exit_status_;
}

std::string ServerProcess::log() const {
  std::ifstream file(log_file_);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

RunResult run_server_command(const std::vector<std::string>& arguments) {
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = spawn(arguments, pipe_fds[1], pipe_fds[1]);
  close(pipe_fds[1]);
  RunResult result;
  const bool ended = read_until_eof(pipe_fds[0], Clock::now() + kStopTimeout, result.output);
  close(pipe_fds[0]);
  // The waitpid below then returns promptly, with a status that shows the signal.
  if (!ended) ::kill(pid, SIGKILL);
  waitpid(pid, &result.status, 0);
  return result;
}

}  // namespace quillmere::test
