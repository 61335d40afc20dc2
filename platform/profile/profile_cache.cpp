#include "platform/profile/profile_cache.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/files/atomic_file.h"
#include "platform/files/file_status.h"
#include "platform/files/folder_memo.h"
#include "platform/files/path_case.h"
#include "platform/files/read_ahead.h"

namespace {

struct CacheEntry {
  bool used = false;
  std::uint64_t lastUse = 0;
  std::string requestedPath;  // the spelling the caller used
  std::string diskPath;       // the file found for it
  FileStamp stamp;
  // False for a file read ahead, whose stamp is not known: it is never taken
  // for another file by its stamp, and outside its snapshot it is read again.
  bool stamped = false;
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
  // The entry that answered last: reads in a snapshot come key after key
  // from one file, so it is tried first.
  std::size_t lastEntry = 0;
};

ThreadCache& Cache() {
  thread_local ThreadCache cache;
  return cache;
}

// The entry to fill for a new file: a free one, else one that no read can
// take any more (a file read ahead, whose snapshot has ended), else the least
// recently used. A scan, which reads one file ahead per snapshot, so keeps
// reusing one entry: its text's memory, already there and in the processor's
// caches, instead of the room of every entry in turn.
CacheEntry& SlotForNewEntry(ThreadCache& cache) {
  CacheEntry* best = &cache.entries[0];
  for (CacheEntry& e : cache.entries) {
    if (!e.used) return e;
    if (!e.stamped && !(cache.snapshotDepth > 0 && e.snapshot == cache.snapshot)) return e;
    if (e.lastUse < best->lastUse) best = &e;
  }
  return *best;
}

void SetIfDifferent(std::string* s, const char* value) {
  if (*s != value) *s = value;
}

// Closes a file when the scope ends, however it ends.
struct FileGuard {
  FileHandle handle = kNoFile;
  ~FileGuard() { CloseFile(handle); }
};

int KindError(const FileStatus& status) { return status.kind == FileKind::kFolder ? EISDIR : EINVAL; }

// Where a file read ahead is taken to; its buffer is then swapped with the
// cache entry's, so both keep their room from file to file.
std::string& AheadText() {
  thread_local std::string text;
  return text;
}

// Parses the file read ahead from `diskPath` (in AheadText()), asked for as
// `path`, into the cache.
ProfileLoad CacheReadAhead(ThreadCache& cache, const char* path, const char* diskPath) {
  CacheEntry& slot = SlotForNewEntry(cache);
  slot.used = false;
  slot.doc.text.swap(AheadText());
  LoadProfileText(&slot.doc);
  slot.lastUse = ++cache.clock;
  slot.requestedPath = path;
  slot.diskPath = diskPath;
  slot.stamped = false;
  slot.snapshot = cache.snapshot;
  slot.used = true;
  cache.lastEntry = static_cast<std::size_t>(&slot - cache.entries.data());
  ProfileLoad load;
  load.doc = &slot.doc;
  return load;
}

}  // namespace

ProfileLoad LoadProfile(const char* path, bool wantPath) {
  ThreadCache& cache = Cache();
  ProfileLoad load;
  const bool inSnapshot = cache.snapshotDepth > 0 && !wantPath;
  if (inSnapshot) {
    for (std::size_t k = 0; k < kCacheEntries; ++k) {
      const std::size_t i = (cache.lastEntry + k) % kCacheEntries;
      CacheEntry& e = cache.entries[i];
      if (e.used && e.snapshot == cache.snapshot && std::strcmp(e.requestedPath.c_str(), path) == 0) {
        e.lastUse = ++cache.clock;
        cache.lastEntry = i;
        load.doc = &e.doc;
        return load;
      }
    }
  }

  // Outside a snapshot most reads find the file cached, and a stat is all
  // they need; the first read of a path in a snapshot usually reads the file,
  // so it opens it at once.
  FileStatus st;
  FileGuard file;
  std::string resolved;
  const char* diskPath = path;
  //
  // Only "no such file" (ENOENT, ENOTDIR) counts as missing. Any other failure
  // (EIO, ENOMEM, ESTALE on a network or FUSE mount) leaves it open whether
  // the file is there, and is reported as it is: a write must then fail
  // rather than take an existing file for a new, empty one.
  //
  // In a snapshot, a file read ahead needs no call at all (`*taken` is set,
  // its text is in AheadText()), and one found missing needs no open to tell;
  // `ahead` is what the read-ahead gave for `candidate`.
  const auto openInSnapshot = [&](ReadAheadOutcome ahead, const char* candidate, bool* taken) {
    *taken = ahead == ReadAheadOutcome::kRead;
    if (*taken) return 0;
    return ahead == ReadAheadOutcome::kMissing ? ENOENT : OpenFileForReading(candidate, &file.handle, &st);
  };
  bool taken = false;
  int error = inSnapshot ? openInSnapshot(TakeFileReadAhead(path, &AheadText()), path, &taken) : StatFile(path, &st);
  if (taken) return CacheReadAhead(cache, path, path);
  bool found = error == 0;
  if (!found && IsNoSuchFileError(error)) {
    // Not there as spelled: use a spelling resolved before if its file is
    // still there, else resolve the letter case of each component afresh.
    for (const CacheEntry& e : cache.entries) {
      if (!e.used || e.requestedPath != path || e.diskPath == path) continue;
      const int err = StatFile(e.diskPath.c_str(), &st);
      if (err == 0) {
        resolved = e.diskPath;
        found = true;
      } else if (!IsNoSuchFileError(err)) {
        error = err;
      }
      break;
    }
    bool capitalisedTested = false;
    if (!found && IsNoSuchFileError(error)) {
      // The spelling add-ons most often ship ("Aircraft.cfg"): when it is
      // there, the resolution below would pick it, so its open (or stat) is
      // the test, and no folder is listed.
      const std::string capitalised = CapitalisedLastName(path);
      capitalisedTested = !capitalised.empty();
      if (capitalisedTested) {
        const int err = inSnapshot ? openInSnapshot(TakeFileReadAhead(capitalised.c_str(), &AheadText()),
                                                    capitalised.c_str(), &taken)
                                   : StatFile(capitalised.c_str(), &st);
        if (taken) return CacheReadAhead(cache, path, capitalised.c_str());
        if (err == 0) {
          resolved = capitalised;
          found = true;
          error = 0;
        } else if (!IsNoSuchFileError(err)) {
          error = err;
        }
      }
    }
    if (!found && IsNoSuchFileError(error)) {
      // Not there as spelled, so the resolution need not test it again.
      bool exists = false;
      resolved = ResolveMissingPathCase(path, &exists, &error, capitalisedTested);
      if (error == 0 && exists && resolved != path) {
        // In a snapshot the file is read at once (while a batch is read
        // ahead, with the batch's own means) or opened, as above.
        error = inSnapshot ? openInSnapshot(ReadFileAtOnce(resolved.c_str(), &AheadText()), resolved.c_str(), &taken)
                           : StatFile(resolved.c_str(), &st);
        if (taken) return CacheReadAhead(cache, path, resolved.c_str());
        found = error == 0;
      }
    }
    if (!resolved.empty()) diskPath = resolved.c_str();
  }
  if (wantPath) load.path = diskPath;
  if (!found) {
    load.error = IsNoSuchFileError(error) || error == 0 ? ENOENT : error;
    return load;
  }
  if (st.kind != FileKind::kRegular) {
    load.error = KindError(st);
    return load;
  }

  for (CacheEntry& e : cache.entries) {
    if (e.used && e.stamped && SameFileStamp(e.stamp, st.stamp)) {
      e.lastUse = ++cache.clock;
      SetIfDifferent(&e.requestedPath, path);
      SetIfDifferent(&e.diskPath, diskPath);
      if (cache.snapshotDepth > 0) e.snapshot = cache.snapshot;
      cache.lastEntry = static_cast<std::size_t>(&e - cache.entries.data());
      load.doc = &e.doc;
      return load;
    }
  }

  // Not cached: read it. The stamp is the open file's, taken before reading.
  if (file.handle == kNoFile) {
    load.error = OpenFileForReading(diskPath, &file.handle, &st);
    if (load.error != 0) return load;
    if (st.kind != FileKind::kRegular) {
      load.error = KindError(st);
      return load;
    }
  }
  // The least recently used entry is reused, its buffers included.
  CacheEntry& slot = SlotForNewEntry(cache);
  slot.used = false;
  // A profile is read whole: one past the sane size is refused, never read.
  if (st.stamp.size > kMaxWholeFileBytes) {
    load.error = EFBIG;
    return load;
  }
  load.error = ReadOpenFile(file.handle, static_cast<std::size_t>(st.stamp.size), &slot.doc.text);
  if (load.error != 0) return load;
  LoadProfileText(&slot.doc);
  slot.lastUse = ++cache.clock;
  slot.requestedPath = path;
  slot.diskPath = diskPath;
  slot.stamp = st.stamp;
  slot.stamped = true;
  slot.snapshot = cache.snapshotDepth > 0 ? cache.snapshot : 0;
  slot.used = true;  // only once it is complete
  cache.lastEntry = static_cast<std::size_t>(&slot - cache.entries.data());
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
  FileStatus st;
  if (StatFile(diskPath.c_str(), &st) != 0 || st.kind != FileKind::kRegular || st.stamp.size != dataSize) {
    return;
  }
  CacheEntry& slot = SlotForNewEntry(cache);
  slot.used = false;
  slot.lastUse = ++cache.clock;
  slot.requestedPath = requestedPath;
  slot.diskPath = diskPath;
  slot.stamp = st.stamp;
  slot.stamped = true;
  slot.snapshot = cache.snapshotDepth > 0 ? cache.snapshot : 0;
  slot.doc = std::move(doc);
  slot.used = true;
}

void EnterProfileSnapshot() {
  ThreadCache& cache = Cache();
  if (cache.snapshotDepth++ == 0) ++cache.snapshot;
  BeginFolderListingMemo();
}

void LeaveProfileSnapshot() {
  ThreadCache& cache = Cache();
  if (cache.snapshotDepth > 0) {
    --cache.snapshotDepth;
    EndFolderListingMemo();
  }
}
