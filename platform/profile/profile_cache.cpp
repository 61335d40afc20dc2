#include "platform/profile/profile_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/files/atomic_file.h"
#include "platform/files/path_case.h"
#include "platform/files/sys_calls.h"

namespace {

struct FileStamp {
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec mtime{};
  timespec ctime{};
};

FileStamp StampOf(const struct stat& st) {
  return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool SameStamp(const FileStamp& a, const FileStamp& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && SameTime(a.mtime, b.mtime) &&
         SameTime(a.ctime, b.ctime);
}

struct CacheEntry {
  bool used = false;
  std::uint64_t lastUse = 0;
  std::string requestedPath;  // the spelling the caller used
  std::string diskPath;       // the file found for it
  FileStamp stamp;
  // The snapshot scope in which the file was last checked (0: none).
  std::uint64_t snapshot = 0;
  ProfileText doc;
};

constexpr std::size_t kCacheEntries = 4;

struct ThreadCache {
  std::array<CacheEntry, kCacheEntries> entries;
  std::uint64_t clock = 0;
  int snapshotDepth = 0;
  std::uint64_t snapshot = 0;  // the current snapshot scope while snapshotDepth > 0
};

ThreadCache& Cache() {
  thread_local ThreadCache cache;
  return cache;
}

// The entry to fill for a new file: a free one, else the least recently used.
CacheEntry& SlotForNewEntry(ThreadCache& cache) {
  CacheEntry* best = &cache.entries[0];
  for (CacheEntry& e : cache.entries) {
    if (!e.used) return e;
    if (e.lastUse < best->lastUse) best = &e;
  }
  return *best;
}

void SetIfDifferent(std::string* s, const char* value) {
  if (*s != value) *s = value;
}

// Reads the `size` bytes that the stamp of the open file records into `out`.
// A file that changes meanwhile gets a new stamp and is read again next time.
int ReadOpenFile(int fd, std::size_t size, std::string* out) {
  // A profile is read whole: one past the sane size is refused, never read.
  if (size > kMaxWholeFileBytes) return EFBIG;
  out->resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = Sys().read(fd, &(*out)[done], size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  out->resize(done);
  return 0;
}

// Closes a descriptor when the scope ends, however it ends.
struct FdGuard {
  int fd = -1;
  ~FdGuard() {
    if (fd >= 0) Sys().close(fd);
  }
};

// Opens `path` for reading and takes its stamp; false (fd closed) on failure.
// Non-blocking, so that a pipe under a profile file's name cannot hang the
// caller; it is refused as not a regular file right after.
bool OpenAndStat(const char* path, int* fd, struct stat* st) {
  *fd = Sys().open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  if (*fd < 0) return false;
  if (Sys().fstat(*fd, st) == 0) return true;
  const int err = errno;
  Sys().close(*fd);
  errno = err;
  *fd = -1;
  return false;
}

}  // namespace

ProfileLoad LoadProfile(const char* path, bool wantPath) {
  ThreadCache& cache = Cache();
  ProfileLoad load;
  const bool inSnapshot = cache.snapshotDepth > 0 && !wantPath;
  if (inSnapshot) {
    for (CacheEntry& e : cache.entries) {
      if (e.used && e.snapshot == cache.snapshot && std::strcmp(e.requestedPath.c_str(), path) == 0) {
        e.lastUse = ++cache.clock;
        load.doc = &e.doc;
        return load;
      }
    }
  }

  // Outside a snapshot most reads find the file cached, and a stat is all
  // they need; the first read of a path in a snapshot usually reads the file,
  // so it opens it at once.
  struct stat st;
  FdGuard file;
  std::string resolved;
  const char* diskPath = path;
  //
  // Only "no such file" (ENOENT, ENOTDIR) counts as missing. Any other failure
  // (EIO, ENOMEM, ESTALE on a network or FUSE mount) leaves it open whether
  // the file is there, and is reported as it is: a write must then fail
  // rather than take an existing file for a new, empty one.
  bool found = inSnapshot ? OpenAndStat(path, &file.fd, &st) : Sys().stat(path, &st) == 0;
  int error = found ? 0 : errno;
  if (!found && IsNoSuchFileError(error)) {
    // Not there as spelled: use a spelling resolved before if its file is
    // still there, else resolve the letter case of each component afresh.
    for (const CacheEntry& e : cache.entries) {
      if (!e.used || e.requestedPath != path || e.diskPath == path) continue;
      if (Sys().stat(e.diskPath.c_str(), &st) == 0) {
        resolved = e.diskPath;
        found = true;
      } else if (!IsNoSuchFileError(errno)) {
        error = errno;
      }
      break;
    }
    if (!found && IsNoSuchFileError(error)) {
      // Not there as spelled, so the resolution need not test it again.
      bool exists = false;
      resolved = ResolveMissingPathCase(path, &exists, &error);
      if (error == 0 && exists && resolved != path) {
        // In a snapshot the file is opened at once, as above.
        found = inSnapshot ? OpenAndStat(resolved.c_str(), &file.fd, &st) : Sys().stat(resolved.c_str(), &st) == 0;
        if (!found) error = errno;
      }
    }
    if (!resolved.empty()) diskPath = resolved.c_str();
  }
  if (wantPath) load.path = diskPath;
  if (!found) {
    load.error = IsNoSuchFileError(error) || error == 0 ? ENOENT : error;
    return load;
  }
  if (!S_ISREG(st.st_mode)) {
    load.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return load;
  }

  for (CacheEntry& e : cache.entries) {
    if (e.used && SameStamp(e.stamp, StampOf(st))) {
      e.lastUse = ++cache.clock;
      SetIfDifferent(&e.requestedPath, path);
      SetIfDifferent(&e.diskPath, diskPath);
      if (cache.snapshotDepth > 0) e.snapshot = cache.snapshot;
      load.doc = &e.doc;
      return load;
    }
  }

  // Not cached: read it. The stamp is the open file's, taken before reading.
  if (file.fd < 0) {
    if (!OpenAndStat(diskPath, &file.fd, &st)) {
      load.error = errno;
      return load;
    }
    if (!S_ISREG(st.st_mode)) {
      load.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
      return load;
    }
  }
  // The least recently used entry is reused, its buffers included.
  CacheEntry& slot = SlotForNewEntry(cache);
  slot.used = false;
  load.error = ReadOpenFile(file.fd, static_cast<std::size_t>(st.st_size), &slot.doc.text);
  if (load.error != 0) return load;
  LoadProfileText(&slot.doc);
  slot.lastUse = ++cache.clock;
  slot.requestedPath = path;
  slot.diskPath = diskPath;
  slot.stamp = StampOf(st);
  slot.snapshot = cache.snapshotDepth > 0 ? cache.snapshot : 0;
  slot.used = true;  // only once it is complete
  load.doc = &slot.doc;
  return load;
}

void RememberWrittenProfile(const char* requestedPath, const std::string& diskPath, ProfileText doc,
                            std::size_t dataSize) {
  ThreadCache& cache = Cache();
  for (CacheEntry& e : cache.entries) {
    if (e.used && (e.requestedPath == requestedPath || e.diskPath == diskPath)) e.used = false;
  }
  // Only a file that still looks like what was written is taken as known; if
  // anything else replaced it in between, the next read parses it.
  struct stat st;
  if (::stat(diskPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::size_t>(st.st_size) != dataSize) {
    return;
  }
  CacheEntry& slot = SlotForNewEntry(cache);
  slot.used = false;
  slot.lastUse = ++cache.clock;
  slot.requestedPath = requestedPath;
  slot.diskPath = diskPath;
  slot.stamp = StampOf(st);
  slot.snapshot = cache.snapshotDepth > 0 ? cache.snapshot : 0;
  slot.doc = std::move(doc);
  slot.used = true;
}

void EnterProfileSnapshot() {
  ThreadCache& cache = Cache();
  if (cache.snapshotDepth++ == 0) ++cache.snapshot;
}

void LeaveProfileSnapshot() {
  ThreadCache& cache = Cache();
  if (cache.snapshotDepth > 0) --cache.snapshotDepth;
}
