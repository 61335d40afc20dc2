// Windows' file systems ignore letter case themselves: a path is used as it
// is spelled.
#include "platform/files/path_case.h"

#include "platform/win_types.h"

std::string ResolvePathCase(const std::string& path, int* error) {
  if (error != nullptr) *error = 0;
  return path;
}

std::string ResolveMissingPathCase(const std::string& path, bool* found, int* error, bool, SeenKind* seen) {
  if (error != nullptr) *error = 0;
  if (seen != nullptr) *seen = SeenKind::kNotSeen;
  if (found != nullptr) *found = !path.empty() && ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  return path;
}

// The path as spelled already finds a capitalised file: nothing to try.
std::string CapitalisedLastName(const std::string&) { return std::string(); }
