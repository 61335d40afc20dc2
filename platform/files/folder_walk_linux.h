// The Linux side of FolderWalkScope (folder_walk.h), for the system calls.
#pragma once

// When this thread's innermost scope holds an open folder and `path` lies
// inside it (below it, not the folder itself), sets `*fd` to the folder and
// `*rest` to the rest of the path, and returns true.
bool WalkFromScopeFolder(const char* path, int* fd, const char** rest);
