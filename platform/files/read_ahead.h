// Reading a batch of small files at once, ahead of their use, for a caller
// about to read each of them whole in turn (a scan of many aircraft folders).
// Where the system allows it, one request to the kernel opens, reads and
// closes them all, which costs far less than the calls that read each one.
// Anything the batch cannot read whole at once, without waiting for a disk,
// is left to the usual read, which then reports it as always.
#pragma once

#include <cstddef>
#include <string>

enum class ReadAheadOutcome {
  kNone,     // not read ahead: read the file the usual way
  kRead,     // the whole file was read
  kMissing,  // opening it found nothing at that path (ENOENT or ENOTDIR)
};

// The most files one batch holds (more are not read ahead), and the largest
// file read ahead.
constexpr std::size_t kReadAheadFiles = 16;
constexpr std::size_t kReadAheadBytes = 64 * 1024;

// Forgets the batch this thread read ahead before, then reads the files at
// `paths` ahead. Where `otherwise` is given, for each file found missing the
// file at `otherwise[i]` (when not null) is read ahead in its place, as far
// as the batch has room: the spelling a caller tries next. Reads and status
// calls of these files are done by the kernel directly: while a test has
// replaced the system calls, or where the kernel offers no way to do it,
// nothing is read ahead.
void ReadFilesAhead(const char* const* paths, std::size_t count, const char* const* otherwise = nullptr);

// What this thread's batch holds for `path`, spelled exactly as it was given
// to ReadFilesAhead: the outcome, and for kRead the file's bytes in `*text`.
// A file is taken once; later calls give kNone.
ReadAheadOutcome TakeFileReadAhead(const char* path, std::string* text);

// Reads the one file at `path` at once, the way a batch reads each of its
// files, into a buffer of the batch that holds no file still to be taken,
// and leaves the batch's files as they are: kRead with the file's bytes in
// `*text`, kMissing, or kNone (read it the usual way). For a caller that
// reads ahead, a file its batch could not hold (a name found in another
// letter case, say): only while this thread holds a batch with a buffer to
// spare, and kNone at any other time.
ReadAheadOutcome ReadFileAtOnce(const char* path, std::string* text);

// Forgets this thread's batch.
void ForgetFilesReadAhead();
