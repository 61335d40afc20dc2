#include "platform/files/path_case.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/files/folder_memo_linux.h"
#include "platform/files/sys_calls.h"
#include "platform/text.h"

namespace {

// One record of the getdents64 system call.
struct linux_dirent64 {
  std::uint64_t d_ino;
  std::int64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[];
};

// Records `err` as the reason a check failed, unless it only says "no such
// file" or a reason is recorded already.
void NoteError(int err, int* error) {
  if (!IsNoSuchFileError(err) && *error == 0) *error = err;
}

// Whether `path` exists; a check that failed for another reason than "no
// such file" sets `*error` (when it is still 0). `seen`, when given, is set to
// what the check saw of an existing entry.
bool Exists(const std::string& path, int* error, SeenKind* seen = nullptr) {
  struct stat st;
  if (Sys().lstat(path.c_str(), &st) == 0) {
    if (seen != nullptr) {
      *seen = S_ISREG(st.st_mode)   ? SeenKind::kFile
              : S_ISDIR(st.st_mode) ? SeenKind::kFolder
              : S_ISLNK(st.st_mode) ? SeenKind::kNotSeen
                                    : SeenKind::kOther;
    }
    return true;
  }
  NoteError(errno, error);
  return false;
}

// Finds the entry among `names` (each terminated) whose name equals `name`
// without regard to case. Of several such entries the first of these wins:
// the name as spelled, the name capitalised (CapitalisedLastName), the smallest
// name in byte order. The choice is stable, and the capitalised spelling can
// be looked for without listing the folder.
bool FindInNames(const char* names, std::size_t size, const std::string& name, std::string* found) {
  const std::string capitalised = CapitalisedLastName(name);
  bool any = false;
  bool foundCapitalised = false;
  for (std::size_t at = 0; at < size;) {
    const char* entry = names + at;
    const std::size_t length = std::strlen(entry);
    at += length + 1;
    if (!EqualNoCase(entry, name)) continue;
    if (name == entry) {
      *found = name;
      return true;
    }
    if (foundCapitalised) continue;
    if (!capitalised.empty() && capitalised == entry) {
      *found = capitalised;
      foundCapitalised = true;
    } else if (!any || std::strcmp(entry, found->c_str()) < 0) {
      *found = entry;
    }
    any = true;
  }
  return any;
}

// `name` in capitals ("PANEL.CFG" for "panel.cfg"), or "" when that changes
// nothing or gives its capitalised spelling. Of the names that equal `name`
// without regard to case, this one is the smallest in byte order: capitals
// come before small letters.
std::string CapitalsName(const std::string& name) {
  std::string out = name;
  for (char& c : out) c = AsciiUpper(c);
  return out == name || out == CapitalisedLastName(name) ? std::string() : out;
}

// Finds the entry of `folder` whose name equals `name` without regard to case
// (see FindInNames); `name` itself is known to be missing as spelled. While
// a memo is open, a folder listed whole is kept and answers from then on, and
// so does the listing of an open search of the folder (KeepSearchListing).
// Otherwise the capitalised spelling is tested first, which usually spares
// the listing. In a folder below one the memo keeps (a panel folder of an
// aircraft folder listed before), which is seldom looked into again, the
// name in capitals is tested next, as older packages ship their files
// ("PANEL/PANEL.CFG"): when it is there, the listing would find it too,
// since it is the smallest, and the test costs less than the listing. The
// listing is read straight from the descriptor: the C
// library's directory stream would ask for the folder's status first, which
// this needs not. `openError` is 0 when the folder could be opened (or need
// not be), else the errno of the failed open. `seen`, when given, is set to
// what a status call saw of the entry found (kNotSeen when none was made).
bool FindNoCase(const std::string& folder, const std::string& name, std::string* found, int* error, int* openError,
                bool capitalisedTested = false, SeenKind* seen = nullptr) {
  if (seen != nullptr) *seen = SeenKind::kNotSeen;
  *openError = 0;
  const std::string* kept = KeptFolderNames(folder);
  if (kept == nullptr) kept = KeepSearchListing(folder);
  if (kept != nullptr) return FindInNames(kept->data(), kept->size(), name, found);
  // A test of the capitalised name that could not be made leaves it open
  // whether that entry is there: reported, as a failed listing is.
  const std::string capitalised = capitalisedTested ? std::string() : CapitalisedLastName(name);
  if (!capitalised.empty() && Exists(folder + capitalised, error, seen)) {
    *found = capitalised;
    return true;
  }
  if (KeptFolderPrefix(folder) != 0) {
    const std::string capitals = CapitalsName(name);
    if (!capitals.empty() && Exists(folder + capitals, error, seen)) {
      *found = capitals;
      return true;
    }
  }
  const int fd = Sys().open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) {
    *openError = errno;
    NoteError(errno, error);
    return false;
  }
  std::string names;  // each terminated
  bool whole = true;  // every record read: the listing may be kept
  alignas(8) char buffer[16384];
  for (;;) {
    const ssize_t n = Sys().getdents(fd, buffer, sizeof buffer);
    if (n < 0) {
      NoteError(errno, error);
      whole = false;
    }
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* e = reinterpret_cast<const struct linux_dirent64*>(buffer + at);
      at += e->d_reclen;
      names.append(e->d_name, std::strlen(e->d_name) + 1);
    }
  }
  Sys().close(fd);
  const bool any = FindInNames(names.data(), names.size(), name, found);
  if (whole) KeepFolderNames(folder, std::move(names));
  return any;
}

// The number of leading components of `path` (which end at `ends`) that form
// the longest folder whose listing the memo keeps, or 0 when it keeps none.
std::size_t KeptComponents(const std::string& path, const std::vector<std::size_t>& ends) {
  const std::size_t length = KeptFolderPrefix(path);
  if (length == 0) return 0;
  for (std::size_t i = 0; i + 1 < ends.size(); ++i) {
    if (ends[i] + 1 == length) return i + 1;
  }
  return 0;
}

}  // namespace

bool OtherCaseInKeptListing(std::string_view path) {
  const std::size_t length = KeptFolderPrefix(path);
  if (length == 0) return false;
  const std::size_t end = std::min(path.find('/', length), path.size());
  const std::string_view name = path.substr(length, end - length);
  if (name.empty() || name == "." || name == "..") return false;
  const std::string* names = KeptFolderNames(path.substr(0, length));
  if (names == nullptr) return false;
  bool otherCase = false;
  for (std::size_t at = 0; at < names->size();) {
    const char* entry = names->data() + at;
    const std::size_t entryLength = std::strlen(entry);
    const std::string_view listed(entry, entryLength);
    if (listed == name) return false;
    otherCase = otherCase || EqualNoCase(listed, name);
    at += entryLength + 1;
  }
  return otherCase;
}

std::string CapitalisedLastName(const std::string& path) {
  const std::size_t start = path.rfind('/') + 1;  // 0 when there is no '/'
  if (start == path.size() || path[start] < 'a' || path[start] > 'z') return std::string();
  std::string out = path;
  out[start] = AsciiUpper(out[start]);
  return out;
}

std::string ResolvePathCase(const std::string& path, int* error) {
  int ignored = 0;
  if (error == nullptr) error = &ignored;
  *error = 0;
  if (path.empty() || Exists(path, error)) return path;
  if (*error != 0) return path;
  return ResolveMissingPathCase(path, nullptr, error);
}

std::string ResolveMissingPathCase(const std::string& path, bool* found, int* error, bool capitalisedTested,
                                   SeenKind* seen) {
  int ignored = 0;
  if (error == nullptr) error = &ignored;
  *error = 0;
  // Set only where the entry returned is the one a status call just saw.
  SeenKind unseen = SeenKind::kNotSeen;
  if (seen == nullptr) seen = &unseen;
  *seen = SeenKind::kNotSeen;
  if (found != nullptr) *found = false;
  if (path.empty()) return path;

  // The components and where each ends in `path`.
  std::vector<std::size_t> ends;
  ends.reserve(16);
  const std::size_t first = path[0] == '/' ? 1 : 0;
  for (std::size_t start = first;;) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    ends.push_back(end);
    if (end == path.size()) break;
    start = end + 1;
  }

  // Every prefix of an existing path exists as spelled too (the system walks
  // each component, "." and ".." included), so the components up to the
  // deepest existing prefix are kept as spelled. Looking for that prefix from
  // the end usually takes one test: mostly only the last name differs.
  const std::size_t n = ends.size();
  // A folder of the path listed before in this memo exists, and its listing
  // answers for the next component: no folder is tested or listed again.
  std::size_t kept = KeptComponents(path, ends);
  // The deepest prefix that may exist as spelled, in components.
  std::size_t deepest = n - 1;
  // A path found missing below, besides `path` itself: not tested again.
  std::string knownMissing;
  // Whether the capitalised name of the last folder was found missing where
  // the path spells that folder's folder.
  bool capitalisedFolderTested = false;
  if (kept == 0 && n >= 2) {
    // The usual case first: the folder exists as spelled and only the last
    // name differs. Listing the folder is then the test of the folder too.
    const std::string last = path.substr(ends[n - 2] + 1);
    if (!last.empty() && last != "." && last != "..") {
      const std::string folder = path.substr(0, ends[n - 2] + 1);
      std::string name;
      int openError = 0;
      const bool match = FindNoCase(folder, last, &name, error, &openError, capitalisedTested, seen);
      if (openError == 0) {
        if (found != nullptr) *found = match;
        return match ? folder + name : path;
      }
      // "No such file": the folder itself is missing as spelled, so the
      // search for the deepest existing prefix need not test it again.
      if (openError == ENOENT) deepest = n - 2;
      // A folder missing as spelled is most often there capitalised ("Panel"
      // for "panel"), with the last name as spelled. When that path exists,
      // it is what the search below would find: its folder's folder exists
      // as spelled, and the folder's capitalised name wins over the others.
      if (openError == ENOENT && n >= 3) {
        const std::size_t start = ends[n - 3] + 1;
        const std::string part = path.substr(start, ends[n - 2] - start);
        const std::string capitalised = CapitalisedLastName(part);
        if (!capitalised.empty()) {
          std::string candidate = path.substr(0, start) + capitalised + path.substr(ends[n - 2]);
          if (Exists(candidate, error, seen)) {
            if (found != nullptr) *found = true;
            return candidate;
          }
          if (*error == 0) {
            knownMissing = std::move(candidate);
            // The capitalised folder itself: when it is there, its own folder
            // exists as spelled, and it is the folder the search below would
            // find, so only the last name is left to look for in it.
            const std::string capitalisedFolder = path.substr(0, start) + capitalised;
            if (Exists(capitalisedFolder, error)) {
              int folderError = 0;
              const bool inFolder = FindNoCase(capitalisedFolder + '/', last, &name, error, &folderError, false, seen);
              if (folderError == 0) {
                if (found != nullptr) *found = inFolder;
                return capitalisedFolder + '/' + (inFolder ? name : last);
              }
            } else {
              capitalisedFolderTested = *error == 0;
            }
          }
        }
      }
    }
  }

  // The last folder is missing as spelled and capitalised: it is looked for
  // in a listing of its folder, which is the test of that folder too.
  std::string resolved;
  bool matching = true;
  std::size_t next = 0;  // the first component the loop below resolves
  if (capitalisedFolderTested) {
    const std::string parent = path.substr(0, ends[n - 3] + 1);
    const std::size_t start = ends[n - 3] + 1;
    const std::string part = path.substr(start, ends[n - 2] - start);
    std::string name;
    int openError = 0;
    matching = FindNoCase(parent, part, &name, error, &openError, true);
    if (openError == 0) {
      resolved = parent + (matching ? name : part);
      next = n - 1;
    } else {
      matching = true;
      if (openError == ENOENT) deepest = n - 3;
    }
  }

  if (next == 0) {
    // Components kept as spelled: those of the deepest existing prefix.
    for (std::size_t i = kept == 0 ? deepest : 0; i > 0; --i) {
      if (Exists(path.substr(0, ends[i - 1]), error)) {
        kept = i;
        break;
      }
    }
    resolved = kept > 0 ? path.substr(0, ends[kept - 1]) : path.substr(0, first);
    next = kept;
  }
  for (std::size_t i = next; i < ends.size(); ++i) {
    if (i > 0) resolved += '/';
    const std::size_t start = i == 0 ? first : ends[i - 1] + 1;
    const std::string part = path.substr(start, ends[i] - start);
    const std::string folder = resolved;
    std::string candidate = resolved + part;
    // The first component after the kept ones is known to be missing as
    // spelled, and so are the paths tested above.
    const bool missing = i == kept || candidate == path || candidate == knownMissing;
    // A status call that finds the last name tells what the entry is.
    SeenKind* seenHere = i + 1 == n ? seen : nullptr;
    if (matching && !part.empty() && part != "." && part != ".." && (missing || !Exists(candidate, error, seenHere))) {
      std::string name;
      int openError = 0;
      const bool capitalisedTestedHere =
          capitalisedFolderTested && i + 2 == n && folder.compare(0, std::string::npos, path, 0, ends[n - 3] + 1) == 0;
      if (FindNoCase(folder, part, &name, error, &openError, capitalisedTestedHere, seenHere)) {
        candidate = resolved + name;
      } else {
        matching = false;
      }
    }
    resolved = candidate;
  }
  // Every component found: the resolved path names an existing entry.
  if (found != nullptr) *found = matching;
  return resolved;
}
