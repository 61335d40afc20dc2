// The identity and change stamp of a file, and plain whole-file reads through
// an open handle: what the profile cache needs to tell an unchanged file from
// an edited or replaced one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Which file (device and file number) in which state (size, modification and
// status-change times at the finest step the system keeps). Any write or
// replacement changes at least one field.
struct FileStamp {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // in the system's own unit
  std::int64_t modifiedFraction = 0;
  std::int64_t changed = 0;
  std::int64_t changedFraction = 0;
};

inline bool SameFileStamp(const FileStamp& a, const FileStamp& b) {
  return a.device == b.device && a.file == b.file && a.size == b.size && a.modified == b.modified &&
         a.modifiedFraction == b.modifiedFraction && a.changed == b.changed && a.changedFraction == b.changedFraction;
}

enum class FileKind { kRegular, kFolder, kOther };

struct FileStatus {
  FileKind kind = FileKind::kOther;
  FileStamp stamp;
};

// An open file; kNoFile when none.
using FileHandle = std::intptr_t;
constexpr FileHandle kNoFile = -1;

// Status of the file at `path`, links followed. 0, or the errno value that
// tells why there is none (ENOENT when nothing is there).
int StatFile(const char* path, FileStatus* status);

// Opens `path` for reading and takes its status from the open file. Never
// waits on a pipe or device under the name. 0 with `*handle` open, or the
// errno value with `*handle` set to kNoFile.
int OpenFileForReading(const char* path, FileHandle* handle, FileStatus* status);

// Reads up to `size` bytes from the start position of `handle` into `out`,
// fewer when the file ends first. 0, or the errno value.
int ReadOpenFile(FileHandle handle, std::size_t size, std::string* out);

void CloseFile(FileHandle handle);
