#include "platform/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/files/dos_attributes.h"
#include "platform/files/folder_memo.h"
#include "platform/files/folder_memo_linux.h"
#include "platform/files/path_case.h"
#include "platform/files/sys_calls.h"
#include "platform/text.h"

namespace {

// One running enumeration. A pattern without wildcards names at most one
// entry, which is resolved when the search starts. A wildcard pattern reads
// the folder's matching names when the search starts and hands them out in
// the Windows side's order (see NameBefore); each entry's attribute word
// is built as FindNextFileA reaches it.
struct FindHandle {
  struct Entry {
    std::size_t name;  // offset of the terminated name in `names`
    EntryType type;    // what the listing told of it
    // The name's first sixteen bytes as NameBefore compares them (letters as
    // capitals, zero-padded), most significant first: two names whose keys
    // differ are in the order of their keys.
    std::uint64_t key[2];
  };
  DIR* dir = nullptr;
  std::string folder;  // resolved folder, "" for the current folder
  std::string names;   // every matching name, each terminated
  std::vector<Entry> entries;
  std::size_t next = 0;  // the next entry of `entries` to hand out
  std::string path;      // the entry's path, built in place for each entry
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

// Sets `path` to `folder` and `name` joined, reusing its buffer.
void JoinPath(const std::string& folder, const char* name, std::string* path) {
  path->assign(folder);
  if (!folder.empty() && folder.back() != '/') *path += '/';
  *path += name;
}

// Fills `data` for the entry `name` of `folder`; false when the name does not
// fit cFileName (it is then skipped, never cut) or the entry vanished. `path`
// is room for the entry's path.
bool FillFindData(const std::string& folder, const char* name, WIN32_FIND_DATAA* data, std::string* path,
                  int dirFd = -1, EntryType type = EntryType::kUnknown) {
  const std::size_t len = std::strlen(name);
  if (len >= sizeof data->cFileName) return false;
  DWORD attributes = 0;
  JoinPath(folder, name, path);
  if (!EntryAttributes(*path, name, &attributes, dirFd, type)) return false;
  data->dwFileAttributes = attributes;
  std::memcpy(data->cFileName, name, len + 1);
  return true;
}

// The order in which the Windows side lists a folder's entries: "." and ".."
// first, then by name with ASCII letters compared as capitals (so '_' and
// the other signs between 'Z' and 'a' come after every letter), and names
// equal that way by their bytes.
bool IsDotOrDotDot(const char* n) { return n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')); }

unsigned char Capital(char c) { return static_cast<unsigned char>(AsciiUpper(c)); }

bool NameBefore(const char* a, const char* b) {
  for (const char *x = a, *y = b;; ++x, ++y) {
    const unsigned char cx = Capital(*x);
    const unsigned char cy = Capital(*y);
    if (cx != cy) return cx < cy;
    if (cx == '\0') break;
  }
  return std::strcmp(a, b) < 0;
}

// Sets the sort key of `entry`, whose terminated name is `name`.
void SetSortKey(FindHandle::Entry* entry, const char* name) {
  std::size_t at = 0;
  for (std::uint64_t& word : entry->key) {
    word = 0;
    for (int i = 0; i < 8; ++i) {
      const unsigned char c = name[at] == '\0' ? 0 : Capital(name[at++]);
      word = word << 8 | c;
    }
  }
}

// Reads every name of `h->dir` that matches `wildcard` and puts them in the
// listing order. False when a read of the folder failed: the names are then
// those read before it.
bool ReadListing(FindHandle* h, const std::string& wildcard) {
  bool whole = true;
  for (;;) {
    errno = 0;
    const dirent* e = ::readdir(h->dir);
    if (e == nullptr) {
      whole = errno == 0;
      break;
    }
    if (!WildcardMatch(wildcard.c_str(), e->d_name)) continue;
    const EntryType type = e->d_type == DT_LNK       ? EntryType::kLink
                           : e->d_type == DT_UNKNOWN ? EntryType::kUnknown
                                                     : EntryType::kNotLink;
    h->entries.push_back(FindHandle::Entry{h->names.size(), type, {0, 0}});
    SetSortKey(&h->entries.back(), e->d_name);
    h->names.append(e->d_name, std::strlen(e->d_name) + 1);
  }
  const char* names = h->names.data();
  // "." and ".." to the front, "." before "..", then the rest by name.
  const auto dots = std::stable_partition(h->entries.begin(), h->entries.end(), [names](const FindHandle::Entry& e) {
    return IsDotOrDotDot(names + e.name);
  });
  std::sort(h->entries.begin(), dots, [names](const FindHandle::Entry& a, const FindHandle::Entry& b) {
    return std::strcmp(names + a.name, names + b.name) < 0;
  });
  // Most names differ in their first sixteen bytes: compared as two words.
  std::sort(dots, h->entries.end(), [names](const FindHandle::Entry& a, const FindHandle::Entry& b) {
    if (a.key[0] != b.key[0]) return a.key[0] < b.key[0];
    if (a.key[1] != b.key[1]) return a.key[1] < b.key[1];
    return NameBefore(names + a.name, names + b.name);
  });
  return whole;
}

// Advances `h` to its next matching entry; false when the folder is done.
bool NextMatch(FindHandle* h, WIN32_FIND_DATAA* data) {
  if (h->dir == nullptr) return false;
  while (h->next < h->entries.size()) {
    const FindHandle::Entry& e = h->entries[h->next++];
    if (FillFindData(h->folder, h->names.data() + e.name, data, &h->path, ::dirfd(h->dir), e.type)) return true;
  }
  return false;
}

void CloseHandle(FindHandle* h) {
  WithdrawSearchListing(h);
  if (h->dir != nullptr) ::closedir(h->dir);
  delete h;
}

}  // namespace

namespace {

HANDLE FindFirst(const char* pattern, WIN32_FIND_DATAA* data) {
  if (pattern == nullptr || data == nullptr || *pattern == '\0') return INVALID_HANDLE_VALUE;
  const std::string full(pattern);
  const std::size_t slash = full.rfind('/');
  std::string folder = slash == std::string::npos ? std::string() : full.substr(0, slash + 1);
  std::string last = slash == std::string::npos ? full : full.substr(slash + 1);
  if (last.empty()) return INVALID_HANDLE_VALUE;

  if (!HasWildcard(last)) {
    // One named entry: as spelled when it exists so, else in any letter case.
    std::string path;
    if (FillFindData(folder, last.c_str(), data, &path)) return new FindHandle{};  // nothing further to enumerate
    const std::string resolved = ResolvePathCase(full);
    if (resolved == full) return INVALID_HANDLE_VALUE;
    const std::size_t cut = resolved.rfind('/');
    const std::string resolvedFolder = cut == std::string::npos ? std::string() : resolved.substr(0, cut + 1);
    const std::string name = cut == std::string::npos ? resolved : resolved.substr(cut + 1);
    if (!FillFindData(resolvedFolder, name.c_str(), data, &path)) return INVALID_HANDLE_VALUE;
    return new FindHandle{};
  }

  if (last == "*.*") last = "*";  // the Windows side's spelling of "every name"
  if (!folder.empty()) folder = ResolvePathCase(folder);
  const std::uint64_t writesBefore = WritesSoFar();
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return INVALID_HANDLE_VALUE;
  auto* h = new (std::nothrow) FindHandle{};
  if (h == nullptr) {
    ::closedir(dir);
    return INVALID_HANDLE_VALUE;
  }
  h->dir = dir;
  bool whole = false;
  try {
    h->folder = folder;
    whole = ReadListing(h, last);
  } catch (...) {
    CloseHandle(h);
    throw;
  }
  // A listing of every name may answer the letter-case look-ups in this
  // folder while the search is open (a scan reads the folder "." through it).
  if (whole && last == "*") ShareSearchListing(h, h->folder, &h->names, writesBefore);
  if (!NextMatch(h, data)) {
    CloseHandle(h);
    return INVALID_HANDLE_VALUE;
  }
  return h;
}

}  // namespace

// Running out of memory ends an enumeration like the end of the folder: these
// calls report by their result and never throw.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data) {
  try {
    return FindFirst(pattern, data);
  } catch (const std::bad_alloc&) {
    return INVALID_HANDLE_VALUE;
  } catch (const std::length_error&) {
    return INVALID_HANDLE_VALUE;
  }
}

BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || data == nullptr) return FALSE;
  try {
    return NextMatch(static_cast<FindHandle*>(handle), data) ? TRUE : FALSE;
  } catch (const std::bad_alloc&) {
    return FALSE;
  } catch (const std::length_error&) {
    return FALSE;
  }
}

BOOL FindClose(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return FALSE;
  CloseHandle(static_cast<FindHandle*>(handle));
  return TRUE;
}

int _access(const char* path, int mode) {
  if (path == nullptr || *path == '\0') {
    errno = ENOENT;
    return -1;
  }
  try {
    // The path as spelled first: the common case costs one stat. A link is
    // followed, so one that leads nowhere is missing. Only a path that is not
    // there as spelled is looked for in other letter cases (without testing
    // it again); one that could not be checked (EIO, EACCES, ELOOP...) fails
    // with that errno. A path the folder memo already knows to be there in
    // another case only needs no stat as spelled.
    struct stat st;
    std::string resolved;  // set only when the path was found in another case
    bool plain = false;    // a file or a folder
    const bool knownMissing = OtherCaseInKeptListing(path);
    if (!knownMissing && Sys().stat(path, &st) == 0) {
      plain = S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
    } else {
      if (!knownMissing && !IsNoSuchFileError(errno)) return -1;
      int error = 0;
      bool found = false;
      SeenKind seen = SeenKind::kNotSeen;
      resolved = ResolveMissingPathCase(path, &found, &error, false, &seen);
      if (!found || resolved == path) {
        errno = error != 0 ? error : ENOENT;
        return -1;
      }
      // What the resolution saw of the entry itself (no link) answers;
      // otherwise, the entry is looked at, a link followed.
      if (seen != SeenKind::kNotSeen) {
        plain = seen != SeenKind::kOther;
      } else {
        if (Sys().stat(resolved.c_str(), &st) != 0) return -1;
        plain = S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
      }
    }
    // Only files and folders exist for the Windows side: a FIFO, socket or
    // device is refused as an invalid name there.
    if (!plain) {
      errno = EINVAL;
      return -1;
    }
    int how = 0;
    if (mode & 2) how |= W_OK;
    if (mode & 4) how |= R_OK;
    if (how != 0 && Sys().access(resolved.empty() ? path : resolved.c_str(), how) != 0) return -1;
    return 0;
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return -1;
  } catch (const std::length_error&) {
    errno = ENOMEM;
    return -1;
  }
}

BOOL CopyFileA(const char* from, const char* to, BOOL failIfExists) {
  if (from == nullptr || to == nullptr || *from == '\0' || *to == '\0') {
    errno = EINVAL;
    return FALSE;
  }
  FileResult r;
  // A copy looks at the folders as they are now, not as a snapshot kept them.
  ForgetFolderListings();
  try {
    const std::string source = ResolvePathCase(from);
    const std::string target = ResolvePathCase(to);
    std::string bytes;
    r = ReadWholeFile(source, &bytes);
    // The copy never writes through a link at the target: the link itself is
    // replaced, so a link planted beside a file cannot lead the copy elsewhere.
    // A folder as the target, even through a link, is refused as the
    // Windows side refuses it: access denied, and the link stays.
    struct stat st;
    if (r.ok && !failIfExists && Sys().stat(target.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
      r = FileResult{false, EACCES};
    }
    if (r.ok) {
      r = WriteFileAtomically(target, bytes, failIfExists ? AtomicWrite::kCreateNew : AtomicWrite::kReplaceLink);
    }
    // A folder as the source, or as the target, is access denied there too.
    if (!r.ok && r.error == EISDIR) r.error = EACCES;
  } catch (const std::bad_alloc&) {
    r = FileResult{false, ENOMEM};
  } catch (const std::length_error&) {
    r = FileResult{false, ENOMEM};
  }
  if (!r.ok) {
    errno = r.error;
    return FALSE;
  }
  return TRUE;
}

int LastFileError() { return errno; }

FileResult CopyFileOverAtomically(const char* from, const char* to) {
  if (CopyFileA(from, to, FALSE)) return FileResult{true, 0};
  return FileResult{false, errno};
}
