#include "platform/files/folder_walk.h"

// The system's own calls walk every path: nothing to keep.
FolderWalkScope::FolderWalkScope(const char*) {}
FolderWalkScope::~FolderWalkScope() {}
