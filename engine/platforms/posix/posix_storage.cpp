// The storage seam on a POSIX system (engine/storage.h), for the desktop and headless runs:
// whole-file reads, the durable write (a temporary file beside the target, fsync, rename, then
// fsync of the folder), setting a damaged file aside, and the sweep of temporaries left by a
// process that died mid-write.
// Relies on: POSIX open/read/write/fsync/rename/link/unlink, kill(pid, 0) to tell a live writer.
#include "engine/storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <optional>
#include <system_error>

namespace engine {

namespace fs = std::filesystem;

// ---------------------------------------------------------------------------------------
// [SECTION] Reading and writing whole files

std::optional<std::string> readFile(const fs::path& file) {
  int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      ::close(fd);
      return std::nullopt;
    }
  }
  ::close(fd);
  return out;
}

namespace {

bool writeAll(int fd, std::string_view content) {
  while (!content.empty()) {
    ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Makes the folder's entries (the rename) durable as well as the file's bytes.
bool syncFolder(const fs::path& folder) {
  int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

std::atomic<unsigned> tempCounter{0};

}  // namespace

namespace {

// The temporary file of one write: ".<name>.tmp-<pid>-<counter>" beside the file.
std::string temporaryPrefix(const fs::path& file) { return "." + file.filename().string() + ".tmp-"; }

// The process id in the rest of a temporary's name ("<pid>-<counter>"), if it is one.
std::optional<pid_t> writerOf(std::string_view rest) {
  const size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return std::nullopt;
  long long pid = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (i == dash) continue;
    if (rest[i] < '0' || rest[i] > '9') return std::nullopt;
    if (i < dash && (pid = pid * 10 + (rest[i] - '0')) > INT32_MAX) return std::nullopt;
  }
  return static_cast<pid_t>(pid);
}

}  // namespace

// link() refuses an existing name, so a file already set aside is never overwritten; where
// hard links are not supported, the check and the rename are separate steps.
std::optional<fs::path> setAside(const fs::path& file, std::string& error) {
  for (int n = 1; n < 10000; ++n) {
    fs::path target = file;
    target += ".bad-" + std::to_string(n);
    if (::link(file.c_str(), target.c_str()) == 0) {
      if (::unlink(file.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(target.c_str());
        return std::nullopt;
      }
      return target;
    }
    if (errno == EEXIST) continue;
    std::error_code ec;
    if (fs::exists(fs::symlink_status(target, ec))) continue;
    if (::rename(file.c_str(), target.c_str()) == 0) return target;
    error = std::strerror(errno);
    return std::nullopt;
  }
  error = "no free name to set it aside";
  return std::nullopt;
}

std::size_t removeStaleTemporaries(const fs::path& file) {
  const std::string prefix = temporaryPrefix(file);
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  std::size_t removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const auto pid = writerOf(std::string_view(name).substr(prefix.size()));
    if (!pid || *pid <= 0) continue;
    // A writer that still runs may be about to rename its file; EPERM means it runs too.
    if (*pid == ::getpid() || ::kill(*pid, 0) == 0 || errno != ESRCH) continue;
    if (::unlink(it->path().c_str()) == 0) ++removed;
  }
  return removed;
}

bool writeFileDurably(const fs::path& file, std::string_view content, fs::perms permissions, IfExists ifExists) {
  // The temporary file sits in the same folder, so the rename stays within one file system
  // and replaces the old file in one step: a reader (or the next run after a crash) sees
  // either the whole old content or the whole new one, never a mix.
  const fs::path folder = file.parent_path();
  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp =
        folder / (temporaryPrefix(file) + std::to_string(::getpid()) + "-" + std::to_string(tempCounter.fetch_add(1)));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(permissions));
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;

  bool ok = writeAll(fd, content) && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (ok && ifExists == IfExists::Replace) {
    ok = ::rename(temp.c_str(), file.c_str()) == 0;
  } else if (ok) {
    // link() never replaces: a file that is there (perhaps written by another run at the
    // same moment) is kept, and counts as done. Where hard links are not supported (the
    // browser's file systems have none), the check and the rename are separate steps, as
    // setAside's are.
    ok = ::link(temp.c_str(), file.c_str()) == 0 || errno == EEXIST;
    if (!ok) {
      std::error_code ec;
      ok = fs::exists(fs::symlink_status(file, ec)) || ::rename(temp.c_str(), file.c_str()) == 0;
    }
    ::unlink(temp.c_str());
  }
  if (!ok) {
    const int failure = errno;
    ::unlink(temp.c_str());
    errno = failure;
    return false;
  }
  return syncFolder(folder);
}

SmallFile readSmallFile(const fs::path& file, unsigned char* buffer, std::size_t capacity, std::size_t& size) {
  size = 0;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    // A symbolic link in the file's place fails the opening (ELOOP): unreadable, not followed.
    return errno == ENOENT ? SmallFile::Missing : SmallFile::Failed;
  }
  struct stat st {};
  SmallFile found = SmallFile::Read;
  if (::fstat(fd, &st) != 0) {
    found = SmallFile::Failed;
  } else if (!S_ISREG(st.st_mode)) {
    found = SmallFile::NotAFile;
  } else {
    size = static_cast<std::size_t>(st.st_size);
    if (size > capacity) {
      found = SmallFile::TooLarge;
    } else {
      for (std::size_t done = 0; done < size;) {
        const ssize_t n = ::read(fd, buffer + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {  // an error, or the file shrank under us
          found = SmallFile::Failed;
          break;
        }
        done += static_cast<std::size_t>(n);
      }
    }
  }
  const int failure = errno;
  ::close(fd);
  errno = failure;
  return found;
}

}  // namespace engine
