/*
 * Settles letter case before calling realpath, which matches names as the file system does; the
 * containment test then compares the resulting strings without touching the disk.
 */
#include "platform/files/real_path.h"

#include <limits.h>
#include <stdlib.h>

#include <cerrno>
#include <new>
#include <stdexcept>

#include "platform/files/path_case.h"

FileResult ResolveRealPath(const char* path, std::string* out) {
  if (path == nullptr || *path == '\0') return FileResult{false, EINVAL};
  try {
    int error = 0;
    const std::string spelled = ResolvePathCase(path, &error);
    // Going on could turn a failed folder listing into a misleading ENOENT from realpath.
    if (error != 0) return FileResult{false, error};
    char buffer[PATH_MAX];
    if (::realpath(spelled.c_str(), buffer) == nullptr) return FileResult{false, errno};
    *out = buffer;
    return FileResult{true, 0};
  } catch (const std::bad_alloc&) {
    return FileResult{false, ENOMEM};
  } catch (const std::length_error&) {
    return FileResult{false, ENOMEM};
  }
}

bool IsPathInside(const std::string& path, const std::string& folder) {
  if (folder.empty() || path.compare(0, folder.size(), folder) != 0) return false;
  if (path.size() == folder.size() || folder.back() == '/') return true;
  // With folder "/a/b", "/a/bc" passes the prefix test but has 'c' at index 4, so it is outside.
  return path[folder.size()] == '/';
}
