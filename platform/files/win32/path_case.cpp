// Windows' file systems ignore letter case themselves: a path is used as it
// is spelled.
#include "platform/files/path_case.h"

std::string ResolvePathCase(const std::string& path) { return path; }
