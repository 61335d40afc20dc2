// Where a path really leads: its letter case resolved and every symbolic
// link, "." and ".." followed. Used to keep writes inside the folders they
// belong to when a link points elsewhere.
#pragma once

#include <string>

#include "platform/files/atomic_file.h"

// The real path of the existing file or folder `path` names (letter case
// resolved as ResolvePathCase does). ENOENT when it, or a link on the way,
// leads to nothing; ELOOP for a link loop; the errno of any other failure.
FileResult ResolveRealPath(const char* path, std::string* out);

// True when `path` is `folder` or lies below it. Both are real paths
// (ResolveRealPath); they are compared byte for byte.
bool IsPathInside(const std::string& path, const std::string& folder);
