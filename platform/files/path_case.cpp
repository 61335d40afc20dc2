#include "platform/files/path_case.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/files/atomic_file.h"
#include "platform/files/sys_calls.h"
#include "platform/text.h"

namespace {

// Whether `path` exists; a check that failed for another reason than "no
// such file" sets `*error` (when it is still 0).
bool Exists(const std::string& path, int* error) {
  struct stat st;
  if (Sys().lstat(path.c_str(), &st) == 0) return true;
  if (!IsNoSuchFileError(errno) && *error == 0) *error = errno;
  return false;
}

bool EqualNoCase(const char* a, const std::string& b) {
  std::size_t i = 0;
  for (; a[i] != '\0'; ++i) {
    if (i >= b.size() || AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return i == b.size();
}

// Finds the entry of `folder` whose name equals `name` without regard to case.
bool FindNoCase(const std::string& folder, const std::string& name, std::string* found, int* error) {
  DIR* dir = Sys().opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) {
    if (!IsNoSuchFileError(errno) && *error == 0) *error = errno;
    return false;
  }
  bool any = false;
  errno = 0;
  while (const dirent* e = Sys().readdir(dir)) {
    if (!EqualNoCase(e->d_name, name)) continue;
    if (!any || std::strcmp(e->d_name, found->c_str()) < 0) *found = e->d_name;
    any = true;
    errno = 0;
  }
  if (errno != 0 && *error == 0) *error = errno;
  ::closedir(dir);
  return any;
}

}  // namespace

std::string ResolvePathCase(const std::string& path, int* error) {
  int ignored = 0;
  if (error == nullptr) error = &ignored;
  *error = 0;
  if (path.empty() || Exists(path, error)) return path;

  std::string resolved;
  std::size_t start = 0;
  if (path[0] == '/') {
    resolved = "/";
    start = 1;
  }
  bool matching = true;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    const std::string folder = resolved;
    std::string candidate = resolved + part;
    if (matching && !part.empty() && part != "." && part != ".." && !Exists(candidate, error)) {
      std::string found;
      if (FindNoCase(folder, part, &found, error)) {
        candidate = resolved + found;
      } else {
        matching = false;
      }
    }
    resolved = candidate;
    if (end == path.size()) break;
    resolved += '/';
    start = end + 1;
  }
  return resolved;
}
