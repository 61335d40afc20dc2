#include "platform/files/path_case.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include "platform/text.h"

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}


// Finds the entry of `folder` whose name equals `name` without regard to case.
bool FindNoCase(const std::string& folder, const std::string& name, std::string* found) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return false;
  bool any = false;
  while (const dirent* e = ::readdir(dir)) {
    if (!EqualNoCase(e->d_name, name)) continue;
    if (!any || std::strcmp(e->d_name, found->c_str()) < 0) *found = e->d_name;
    any = true;
  }
  ::closedir(dir);
  return any;
}

}  // namespace

std::string ResolvePathCase(const std::string& path) {
  if (path.empty() || Exists(path)) return path;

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
    if (matching && !part.empty() && part != "." && part != ".." && !Exists(candidate)) {
      std::string found;
      if (FindNoCase(folder, part, &found)) {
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
