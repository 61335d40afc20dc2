// Path look-ups that start from one folder opened once, for a burst of file
// calls inside it, such as a scan of every aircraft folder under one root.
#pragma once

// While an object of this class lives, the calls of this thread that open a
// file for reading or ask for an entry's status (sys_calls.h), for a path
// inside `folder`, walk the path from that folder as it was opened when the
// object was made, instead of from the start of the path: the folders
// leading to it are looked up once, not once per call. Writes and other
// calls walk whole paths as always. Where the folder cannot be opened, or on
// Windows, nothing changes. Objects nest; the innermost counts.
class FolderWalkScope {
 public:
  explicit FolderWalkScope(const char* folder);
  ~FolderWalkScope();
  FolderWalkScope(const FolderWalkScope&) = delete;
  FolderWalkScope& operator=(const FolderWalkScope&) = delete;

 private:
  bool m_pushed = false;
};
