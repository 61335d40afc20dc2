// Whole-file reads and atomic whole-file replacement. Every write of a pilot's
// file goes through ReplaceFileAtomically, so a crash, a full disk or a failed
// write leaves either the old file or the new one, never a mix or a stump.
#pragma once

#include <string>
#include <string_view>

// Outcome of a file operation: ok, or the errno that stopped it.
struct FileResult {
  bool ok = false;
  int error = 0;  // errno value when !ok
  explicit operator bool() const { return ok; }
};

// Reads the whole file at `path` (taken as spelled) into `out`.
FileResult ReadWholeFile(const std::string& path, std::string* out);

// Replaces the file at `path` (taken as spelled) with `data`:
//  - a temporary file is written in the target's folder, flushed to disk,
//    then renamed over the target;
//  - a symbolic link at `path` is followed: the file it points to is replaced,
//    the link stays;
//  - an existing file keeps its permission bits; a new file gets 0666 less
//    the umask;
//  - an existing file that has no write permission bit at all is refused with
//    EACCES for every user, root included, since a rename would otherwise get
//    around the protection;
//  - on any failure the temporary file is removed and the target is untouched.
FileResult ReplaceFileAtomically(const std::string& path, std::string_view data);
