#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

FileResult Fail(int err) { return FileResult{false, err}; }

// Follows symbolic links at `path` (up to a sane depth) so that the file they
// point to is the one replaced; a dangling link yields its target path.
std::string FollowLinks(std::string path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = ::readlink(path.c_str(), buf.data(), buf.size() - 1);
    if (n < 0) return path;
    std::string target(buf.data(), static_cast<std::size_t>(n));
    if (!target.empty() && target[0] != '/') {
      const std::size_t slash = path.rfind('/');
      if (slash != std::string::npos) target = path.substr(0, slash + 1) + target;
    }
    path = target;
  }
  return path;
}

FileResult WriteAll(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    done += static_cast<std::size_t>(n);
  }
  return FileResult{true, 0};
}

}  // namespace

FileResult ReadWholeFile(const std::string& path, std::string* out) {
  // O_NONBLOCK: a named pipe in place of a file must not hang the caller; it
  // is refused below like anything else that is not a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return Fail(errno);
  out->clear();
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = ::fstat(fd, &st) != 0 ? errno : (S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    ::close(fd);
    return Fail(err);
  }
  if (st.st_size > 0) out->reserve(static_cast<std::size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int err = errno;
      ::close(fd);
      return Fail(err);
    }
    if (n == 0) break;
    out->append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return FileResult{true, 0};
}

FileResult ReplaceFileAtomically(const std::string& path, std::string_view data) {
  const std::string target = FollowLinks(path);
  mode_t mode = 0666;
  bool exists = false;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Fail(EISDIR);
    if ((st.st_mode & 0222) == 0) return Fail(EACCES);
    mode = st.st_mode & 07777;
    exists = true;
  }

  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string prefix = folder;
  if (prefix.back() != '/') prefix += '/';
  prefix += "." + name + ".tmp";

  // The temporary file is created with the permission bits it will keep: the
  // old file's, or 0666 less the umask for a new file (open applies it).
  static std::atomic<unsigned> counter{0};
  std::string tempPath;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    tempPath = prefix + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
    fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? (mode & 0777) : 0666);
    if (fd < 0 && errno != EEXIST) return Fail(errno);
  }
  if (fd < 0) return Fail(EEXIST);

  FileResult r = WriteAll(fd, data);
  if (r.ok && exists && ::fchmod(fd, mode) != 0) r = Fail(errno);
  if (r.ok && ::fsync(fd) != 0) r = Fail(errno);
  if (::close(fd) != 0 && r.ok) r = Fail(errno);
  if (r.ok && ::rename(tempPath.c_str(), target.c_str()) != 0) r = Fail(errno);
  if (!r.ok) {
    ::unlink(tempPath.c_str());
    return r;
  }
  // Make the rename itself durable.
  const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  return r;
}
