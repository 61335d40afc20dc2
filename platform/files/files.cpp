#include "platform/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files/atomic_file.h"
#include "platform/files/dos_attributes.h"
#include "platform/files/path_case.h"
#include "platform/text.h"

namespace {

// One running enumeration. A pattern without wildcards names at most one
// entry, which is resolved when the search starts; a wildcard pattern walks
// the folder with readdir as FindNextFileA asks for more.
struct FindHandle {
  DIR* dir = nullptr;
  std::string folder;    // resolved folder, "" for the current folder
  std::string wildcard;  // last component of the pattern
};

bool HasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// '*' matches any run of characters, '?' exactly one; letters match without
// regard to ASCII case.
bool WildcardMatch(const char* pattern, const char* name) {
  const char* starP = nullptr;
  const char* starN = nullptr;
  while (*name != '\0') {
    if (*pattern == '*') {
      starP = pattern++;
      starN = name;
    } else if (*pattern != '\0' && (*pattern == '?' || AsciiLower(*pattern) == AsciiLower(*name))) {
      ++pattern;
      ++name;
    } else if (starP != nullptr) {
      pattern = starP + 1;
      name = ++starN;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}

std::string JoinPath(const std::string& folder, const char* name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// Fills `data` for the entry `name` of `folder`; false when the name does not
// fit cFileName (it is then skipped, never cut) or the entry vanished.
bool FillFindData(const std::string& folder, const char* name, WIN32_FIND_DATAA* data, int dirFd = -1) {
  const std::size_t len = std::strlen(name);
  if (len >= sizeof data->cFileName) return false;
  DWORD attributes = 0;
  if (!EntryAttributes(JoinPath(folder, name), name, &attributes, dirFd)) return false;
  data->dwFileAttributes = attributes;
  std::memcpy(data->cFileName, name, len + 1);
  return true;
}

// Advances `h` to its next matching entry; false when the folder is done.
bool NextMatch(FindHandle* h, WIN32_FIND_DATAA* data) {
  if (h->dir == nullptr) return false;
  while (const dirent* e = ::readdir(h->dir)) {
    if (!WildcardMatch(h->wildcard.c_str(), e->d_name)) continue;
    if (FillFindData(h->folder, e->d_name, data, ::dirfd(h->dir))) return true;
  }
  return false;
}

void CloseHandle(FindHandle* h) {
  if (h->dir != nullptr) ::closedir(h->dir);
  delete h;
}

}  // namespace

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  if (pattern == nullptr || data == nullptr || *pattern == '\0') return INVALID_HANDLE_VALUE;
  const std::string full(pattern);
  const std::size_t slash = full.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
  std::string last = slash == std::string::npos ? full : full.substr(slash + 1);
  if (last.empty()) return INVALID_HANDLE_VALUE;

  if (!HasWildcard(last)) {
    // One named entry: as spelled when it exists so, else in any letter case.
    if (FillFindData(folder, last.c_str(), data)) return new FindHandle{};  // nothing further to enumerate
    const std::string resolved = ResolvePathCase(full);
    if (resolved == full) return INVALID_HANDLE_VALUE;
    const std::size_t cut = resolved.rfind('/');
    const std::string resolvedFolder = cut == std::string::npos ? std::string() : resolved.substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? resolved : resolved.substr(cut + 1);
    if (!FillFindData(resolvedFolder, name.c_str(), data)) return INVALID_HANDLE_VALUE;
    return new FindHandle{};
  }

  if (last == "*.*") last = "*";  // the Windows side's spelling of "every name"
  if (!folder.empty()) folder = ResolvePathCase(folder);
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return INVALID_HANDLE_VALUE;
  auto* h = new FindHandle{dir, folder, last};
  if (!NextMatch(h, data)) {
    CloseHandle(h);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || data == nullptr) return FALSE;
  return NextMatch(static_cast<FindHandle*>(handle), data) ? TRUE : FALSE;
}

BOOL FindClose(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FALSE;
  CloseHandle(static_cast<FindHandle*>(handle));
  return TRUE;
}

int _access(const char* path, int mode) {
  if (path == nullptr || *path == '\0') return -1;
  // The path as spelled first: the common case costs one lstat.
  struct stat st;
  std::string resolved = path;
  if (::lstat(path, &st) != 0) {
    // Only a path that is not there as spelled may be spared the test again.
    bool found = true;
    resolved = errno == ENOENT || errno == ENOTDIR ? ResolveMissingPathCase(path, &found) : ResolvePathCase(path);
    if (!found || resolved == path || ::lstat(resolved.c_str(), &st) != 0) return -1;
  }
  int how = 0;
  if (mode & 2) how |= W_OK;
  if (mode & 4) how |= R_OK;
  if (how != 0 && ::access(resolved.c_str(), how) != 0) return -1;
  return 0;
}

namespace {

// Writes `data` to `path`, which must not exist yet. The bytes go to a
// temporary file first and are linked into place only when complete, so the
// target is either absent or whole; an existing target is never touched.
FileResult WriteNewFile(const std::string& path, const std::string& data) {
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = (slash == std::string::npos ? std::string() : folder) + ".copy.tmp" + std::to_string(::getpid()) +
           "-" + std::to_string(counter.fetch_add(1));
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return FileResult{false, errno};
  }
  if (fd < 0) return FileResult{false, EEXIST};

  FileResult r{true, 0};
  std::size_t done = 0;
  while (r.ok && done < data.size()) {
    const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno != EINTR) r = FileResult{false, errno};
      continue;
    }
    done += static_cast<std::size_t>(n);
  }
  if (r.ok && ::fsync(fd) != 0) r = FileResult{false, errno};
  if (::close(fd) != 0 && r.ok) r = FileResult{false, errno};
  if (r.ok) {
    // link() fails with EEXIST when the target appeared meanwhile: no clobbering.
    if (::link(temp.c_str(), path.c_str()) != 0) r = FileResult{false, errno};
  }
  ::unlink(temp.c_str());
  if (r.ok) {
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
      ::fsync(dfd);
      ::close(dfd);
    }
  }
  return r;
}

}  // namespace

BOOL CopyFileA(const char* from, const char* to, BOOL failIfExists) {
  if (from == nullptr || to == nullptr || *from == '\0' || *to == '\0') return FALSE;
  const std::string source = ResolvePathCase(from);
  const std::string target = ResolvePathCase(to);

  std::string bytes;
  if (!ReadWholeFile(source, &bytes)) return FALSE;

  struct stat st;
  const bool exists = ::lstat(target.c_str(), &st) == 0;
  if (failIfExists) {
    if (exists) return FALSE;
    return WriteNewFile(target, bytes).ok ? TRUE : FALSE;
  }
  return ReplaceFileAtomically(target, bytes).ok ? TRUE : FALSE;
}
