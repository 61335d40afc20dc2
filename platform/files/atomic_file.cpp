#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files/folder_memo.h"
#include "platform/files/open_for_reading_linux.h"
#include "platform/files/path_case.h"
#include "platform/files/sys_calls.h"

namespace {

FileResult Fail(int err) { return FileResult{false, err}; }
const FileResult kOk{true, 0};

// Closes a descriptor when the scope ends, however it ends.
struct FdGuard {
  int fd = -1;
  FdGuard() = default;
  explicit FdGuard(int f) : fd(f) {}
  FdGuard(const FdGuard&) = delete;
  FdGuard& operator=(const FdGuard&) = delete;
  ~FdGuard() {
    if (fd >= 0) Sys().close(fd);
  }
  // Closes now and reports the close's own failure.
  int Close() {
    const int rc = Sys().close(fd);
    fd = -1;
    return rc;
  }
};

// Removes a temporary file unless it was taken into place.
struct TempGuard {
  std::string path;
  ~TempGuard() {
    if (!path.empty()) Sys().unlink(path.c_str());
  }
};

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows symbolic links at `*path` (up to a sane depth) so that the file they
// point to is the one replaced; a dangling link yields its target path.
FileResult FollowLinks(std::string* path) {
  for (int depth = 0; depth < 40; ++depth) {
    struct stat st;
    if (Sys().lstat(path->c_str(), &st) != 0) return IsNoSuchFileError(errno) ? kOk : Fail(errno);
    if (!S_ISLNK(st.st_mode)) return kOk;
    char buf[PATH_MAX];
    const ssize_t n = Sys().readlink(path->c_str(), buf, sizeof buf);
    if (n < 0) return Fail(errno);
    if (static_cast<std::size_t>(n) >= sizeof buf) return Fail(ENAMETOOLONG);
    std::string target(buf, static_cast<std::size_t>(n));
    if (!target.empty() && target[0] != '/') {
      const std::size_t slash = path->rfind('/');
      if (slash != std::string::npos) target = path->substr(0, slash + 1) + target;
    }
    *path = target;
  }
  return Fail(ELOOP);
}

// The inode flags that make a file or folder refuse to be replaced.
FileResult CheckFlags(int fd) {
  int flags = 0;
  if (Sys().getFlags(fd, &flags) != 0) {
    // File systems without inode flags have none of them set.
    if (errno == ENOTTY || errno == EOPNOTSUPP || errno == EINVAL || errno == ENOSYS) return kOk;
    return Fail(errno);
  }
  if ((flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0) return Fail(EPERM);
  return kOk;
}

// What a write found at its target before writing anything.
struct Target {
  std::string path;    // the file to replace or create
  std::string folder;  // its folder
  bool exists = false;
  struct stat st {};
  FdGuard folderFd;  // open for the folder's flags and its fsync
};

FileResult PrepareTarget(const std::string& path, AtomicWrite how, Target* t) {
  t->path = path;
  if (how == AtomicWrite::kFollowLink) {
    const FileResult r = FollowLinks(&t->path);
    if (!r.ok) return r;
  }
  if (t->path.empty()) return Fail(ENOENT);
  t->folder = FolderOf(t->path);

  if (Sys().lstat(t->path.c_str(), &t->st) != 0) {
    if (!IsNoSuchFileError(errno)) return Fail(errno);
  } else if (how == AtomicWrite::kCreateNew) {
    return Fail(EEXIST);
  } else if (S_ISDIR(t->st.st_mode)) {
    return Fail(EISDIR);
  } else if (!S_ISLNK(t->st.st_mode)) {  // a link here is replaced, never read
    t->exists = true;
    if ((t->st.st_mode & 0222) == 0) return Fail(EACCES);
    if (S_ISREG(t->st.st_mode)) {
      const int fd = Sys().open(t->path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0);
      if (fd >= 0) {
        FdGuard file(fd);
        const FileResult r = CheckFlags(fd);
        if (!r.ok) return r;
      } else if (errno != EACCES) {  // a write-only file still has flags we cannot see
        return Fail(errno);
      }
    }
  }

  if (Sys().access(t->folder.c_str(), W_OK | X_OK) != 0) return Fail(errno);
  t->folderFd.fd = Sys().open(t->folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (t->folderFd.fd < 0) return Fail(errno);
  return CheckFlags(t->folderFd.fd);
}

// The process id in a temporary file name ".<name>.tmp<pid>-<n>" of ours,
// or 0 when `name` is not such a name.
pid_t TempFilePid(const std::string& name) {
  const std::size_t tmp = name.rfind(".tmp");
  if (name.size() < 2 || name[0] != '.' || tmp == std::string::npos || tmp < 2) return 0;
  const std::size_t dash = name.find('-', tmp);
  if (dash == std::string::npos) return 0;
  const std::string pid = name.substr(tmp + 4, dash - tmp - 4);
  const std::string counter = name.substr(dash + 1);
  const auto allDigits = [](const std::string& s) {
    return !s.empty() && s.size() <= 9 && s.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!allDigits(pid) || !allDigits(counter)) return 0;
  return static_cast<pid_t>(std::atol(pid.c_str()));
}

// Removes the temporary files that writes of a process that no longer exists
// left in `folder` (a run that was killed mid-write). Only regular files of
// this user whose name has our form and whose process is gone: never a link,
// never another user's file, never a file of a live process. Best effort:
// whatever cannot be listed or removed stays.
void RemoveStaleTempFiles(const std::string& folder) {
  DIR* dir = Sys().opendir(folder.c_str());
  if (dir == nullptr) return;
  const pid_t self = ::getpid();
  const uid_t user = ::geteuid();
  while (const dirent* e = Sys().readdir(dir)) {
    const std::string name = e->d_name;
    const pid_t pid = TempFilePid(name);
    if (pid <= 0 || pid == self) continue;
    const std::string path = folder + "/" + name;
    struct stat st;
    if (Sys().lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != user) continue;
    if (Sys().kill(pid, 0) == 0 || errno != ESRCH) continue;
    Sys().unlink(path.c_str());
  }
  ::closedir(dir);
}

FileResult WriteAll(int fd, std::string_view data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = Sys().write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(errno);
    }
    if (n == 0) return Fail(EIO);
    done += static_cast<std::size_t>(n);
  }
  return kOk;
}

// Copies the "user." extended attributes of the file at `from` to the open
// file `to`. A file system without extended attributes has none to copy.
FileResult CopyUserAttributes(const std::string& from, int to) {
  // The kernel's own limits for a name list and for one value.
  constexpr std::size_t kMaxList = 65536;
  constexpr std::size_t kMaxValue = 65536;
  std::vector<char> names(kMaxList);
  const ssize_t listed = Sys().llistxattr(from.c_str(), names.data(), names.size());
  if (listed < 0) {
    if (errno == ENOTSUP || errno == ENODATA) return kOk;
    return Fail(errno);
  }
  std::vector<char> value(kMaxValue);
  for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
    const std::string name(names.data() + at);
    at += name.size() + 1;
    if (name.compare(0, 5, "user.") != 0) continue;
    const ssize_t size = Sys().lgetxattr(from.c_str(), name.c_str(), value.data(), value.size());
    if (size < 0) {
      if (errno == ENODATA) continue;  // removed meanwhile
      return Fail(errno);
    }
    if (Sys().fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(size), 0) != 0) return Fail(errno);
  }
  return kOk;
}

FileResult WriteNow(const std::string& path, std::string_view data, AtomicWrite how) {
  Target t;
  FileResult r = PrepareTarget(path, how, &t);
  if (!r.ok) return r;
  RemoveStaleTempFiles(t.folder);

  // The temporary file is created with the permission bits it will keep: the
  // old file's, or 0666 less the umask for a new file (open applies it).
  static std::atomic<unsigned> counter{0};
  const std::string prefix =
      (t.folder == "/" ? std::string() : t.folder) + "/." + NameOf(t.path) + ".tmp" + std::to_string(::getpid()) + "-";
  TempGuard temp;
  FdGuard file;
  for (int attempt = 0; attempt < 100 && file.fd < 0; ++attempt) {
    temp.path = prefix + std::to_string(counter.fetch_add(1));
    file.fd = Sys().open(temp.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                         t.exists ? (t.st.st_mode & 0777) : 0666);
    if (file.fd < 0 && errno != EEXIST) {
      temp.path.clear();  // not ours
      return Fail(errno);
    }
  }
  if (file.fd < 0) {
    temp.path.clear();
    return Fail(EEXIST);
  }

  r = WriteAll(file.fd, data);
  if (r.ok && t.exists) {
    // Owner and group first (a change of owner clears the set-ID bits), then
    // the mode. Set-ID bits stay only on a file whose owner and group stayed.
    mode_t mode = t.st.st_mode & 07777;
    if (Sys().fchown(file.fd, t.st.st_uid, t.st.st_gid) != 0) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    if (Sys().fchmod(file.fd, mode) != 0) r = Fail(errno);
  }
  if (r.ok && t.exists) r = CopyUserAttributes(t.path, file.fd);
  if (r.ok && Sys().fsync(file.fd) != 0) r = Fail(errno);
  if (file.Close() != 0 && r.ok) r = Fail(errno);
  if (!r.ok) return r;

  if (how == AtomicWrite::kCreateNew) {
    // link() fails with EEXIST when the target appeared meanwhile: no clobbering.
    if (Sys().link(temp.path.c_str(), t.path.c_str()) != 0) return Fail(errno);
  } else {
    if (Sys().rename(temp.path.c_str(), t.path.c_str()) != 0) return Fail(errno);
    temp.path.clear();
  }
  // Make the rename itself durable. A file system that has no flush for
  // folders (VirtualBox shared folders, for one) answers EINVAL: the rename
  // stands, and there is nothing more to make durable on it.
  if (Sys().fsyncFolder(t.folderFd.fd) != 0 && errno != EINVAL) return FileResult{false, errno, true};
  return kOk;
}

}  // namespace

bool IsNoSuchFileError(int error) { return error == ENOENT || error == ENOTDIR; }

FileResult ReadWholeFile(const std::string& path, std::string* out, std::size_t maxBytes) {
  try {
    out->clear();
    // A named pipe in place of a file does not hang the caller; it is refused
    // below like anything else that is not a regular file.
    FdGuard file(OpenForReading(path.c_str()));
    if (file.fd < 0) return Fail(errno);
    struct stat st;
    if (Sys().fstat(file.fd, &st) != 0) return Fail(errno);
    if (!S_ISREG(st.st_mode)) return Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    if (st.st_size < 0 || static_cast<std::size_t>(st.st_size) > maxBytes) return Fail(EFBIG);
    out->reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
      const ssize_t n = Sys().read(file.fd, buf, sizeof buf);
      if (n < 0) {
        if (errno == EINTR) continue;
        return Fail(errno);
      }
      if (n == 0) break;
      // A file that grows while it is read is held to the same limit.
      if (static_cast<std::size_t>(n) > maxBytes - out->size()) {
        out->clear();
        return Fail(EFBIG);
      }
      out->append(buf, static_cast<std::size_t>(n));
    }
    return kOk;
  } catch (const std::bad_alloc&) {
    out->clear();
    return Fail(ENOMEM);
  } catch (const std::length_error&) {
    out->clear();
    return Fail(ENOMEM);
  }
}

FileResult WriteFileAtomically(const std::string& path, std::string_view data, AtomicWrite how) {
  // A write adds a name to its folder (and a temporary one for a moment):
  // letter-case look-ups made after it must list the folder afresh.
  ForgetFolderListings();
  FileResult result;
  try {
    result = WriteNow(path, data, how);
  } catch (const std::bad_alloc&) {
    result = Fail(ENOMEM);
  } catch (const std::length_error&) {
    result = Fail(ENOMEM);
  }
  // And again once the names are in place: a listing taken meanwhile, here or
  // on another thread, may lack them.
  ForgetFolderListings();
  return result;
}

FileResult ReplaceFileAtomically(const std::string& path, std::string_view data) {
  return WriteFileAtomically(path, data, AtomicWrite::kFollowLink);
}

FileResult CheckFileReplaceable(const char* path) {
  if (path == nullptr || *path == '\0') return Fail(EINVAL);
  ForgetFolderListings();  // the file as it is now, for the write to come
  try {
    int error = 0;
    const std::string resolved = ResolvePathCase(path, &error);
    if (error != 0) return Fail(error);
    Target t;
    return PrepareTarget(resolved, AtomicWrite::kFollowLink, &t);
  } catch (const std::bad_alloc&) {
    return Fail(ENOMEM);
  } catch (const std::length_error&) {
    return Fail(ENOMEM);
  }
}
