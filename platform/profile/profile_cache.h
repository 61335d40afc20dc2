// A small per-thread cache of parsed profile files. Every lookup checks the
// file's identity and change stamp (device, inode, size, modification and
// status-change times to the nanosecond), so an unchanged file is parsed once
// however many keys are read from it, and any replacement or edit is seen.
// Each thread has its own cache: calls on different threads share nothing.
#pragma once

#include <cstddef>
#include <string>

#include "platform/profile/profile_text.h"

struct ProfileLoad {
  // The parsed file, owned by this thread's cache and valid until the next
  // call into the cache on this thread; null when the file could not be had.
  // Lookups may index more of it (IndexProfileKeys), never change its text.
  ProfileText* doc = nullptr;
  // The path of the file as found on disk (letter case resolved); for a file
  // that does not exist, the path under which it would be created.
  std::string path;
  // 0 when `doc` is set; ENOENT when there is no such file; else the errno
  // that kept it from being read (EISDIR for a folder).
  int error = 0;
};

// Finds, validates and if need be reads and parses the file `path`.
// `wantPath` asks for ProfileLoad::path to be filled; writes ask for it, and
// for them the file is always checked, snapshot scope or not.
ProfileLoad LoadProfile(const char* path, bool wantPath);

// Records `doc` as the content just written to `diskPath` (`data_size` bytes)
// for requests of `requestedPath`, so that the next read needs no parse.
void RememberWrittenProfile(const char* requestedPath, const std::string& diskPath, ProfileText doc,
                            std::size_t dataSize);

// Snapshot scopes (see ProfileSnapshotScope): while one is open on this
// thread, a path read and checked once in it is not checked again for reads.
void EnterProfileSnapshot();
void LeaveProfileSnapshot();
