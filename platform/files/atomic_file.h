// Whole-file reads and atomic whole-file replacement. Every write of a pilot's
// file goes through WriteFileAtomically, so a crash, a full disk or a failed
// write leaves either the old file or the new one, never a mix or a stump.
// None of these functions throws: running out of memory is ENOMEM.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Outcome of a file operation: ok, or the errno that stopped it.
struct FileResult {
  bool ok = false;
  int error = 0;  // errno value when !ok
  // Set on a failure that came after the new content had taken the target's
  // place: only making the rename durable (the folder's fsync) failed. The
  // target then holds the new content, which may not survive a crash.
  bool replaced = false;
  explicit operator bool() const { return ok; }
};

// Profiles and the files copied by CopyFileA are read whole into memory. Real
// ones are well under a megabyte; anything past this limit is refused with
// EFBIG instead of being read.
constexpr std::size_t kMaxWholeFileBytes = std::size_t{64} << 20;

// True for the errors that mean "there is no such file": ENOENT, and ENOTDIR
// (a component of the path is a file, so the path cannot exist). Any other
// failure of a stat or open (EIO, ENOMEM, ESTALE, EACCES...) leaves it open
// whether the file exists.
bool IsNoSuchFileError(int error);

// Reads the whole file at `path` (taken as spelled) into `out`. A file larger
// than `maxBytes` (by default the sane size of any file read whole) is
// refused with EFBIG, unread; anything but a regular file with EISDIR or
// EINVAL.
FileResult ReadWholeFile(const std::string& path, std::string* out, std::size_t maxBytes = kMaxWholeFileBytes);

// How WriteFileAtomically treats the target path.
enum class AtomicWrite {
  // A symbolic link is followed: the file it points to is replaced, the link
  // stays. For files that users link on purpose (profiles).
  kFollowLink,
  // A symbolic link is itself replaced by the new file; nothing is written
  // through it. For files made beside others (backups).
  kReplaceLink,
  // The target must not exist (EEXIST), not even as a link; it never does
  // meanwhile either, as the new file is linked into place.
  kCreateNew,
};

// Writes `data` to `path` (taken as spelled):
//  - a temporary file ".<name>.tmp<pid>-<n>" is written in the target's
//    folder, flushed to disk, then renamed over the target (or linked into
//    place for kCreateNew), and the folder is flushed so that the rename
//    lasts; a failure of that last flush is reported with `replaced` set
//    (a file system that cannot flush folders at all, EINVAL, is no failure);
//  - an existing file keeps its permission bits, its owner and group (as
//    far as this process may set them) and its "user." extended attributes;
//    the set-user-ID and set-group-ID bits are dropped when the owner or
//    group could not be kept. A new file gets 0666 less the umask;
//  - the target is refused before anything is written when it could not be
//    replaced (see CheckFileReplaceable);
//  - temporary files of this kind left in the folder by a process that no
//    longer exists (a killed run) are removed first; files of live
//    processes, of other users, or of any other name are never touched;
//  - on any failure before the rename the temporary file is removed and the
//    target is untouched.
FileResult WriteFileAtomically(const std::string& path, std::string_view data, AtomicWrite how);

// WriteFileAtomically with kFollowLink.
FileResult ReplaceFileAtomically(const std::string& path, std::string_view data);

// Copies every byte of `from` over `to` so that `to` is at every moment the
// file it was or a whole copy, never a part: a full disk or a process ended
// half-way leaves the old `to`. Refuses what the system's copy over an
// existing file refuses (a folder as source or target, a read-only or, on
// Windows, a hidden target: EACCES). On Linux that is CopyFileA itself; on
// Windows, whose own copy writes into its target, the source is read whole
// and written with WriteFileAtomically.
FileResult CopyFileOverAtomically(const char* from, const char* to);

// Whether ReplaceFileAtomically could replace the file at `path` (its letter
// case resolved as ResolvePathCase does, links followed), without writing
// anything: EISDIR for a folder; EACCES for a file
// without any write permission bit, for every user, root included, since a
// rename would otherwise get around the protection; EPERM for an immutable
// or append-only file or folder; the errno of access() when the folder may
// not be written. A missing file is fine (it would be created) when its
// folder may be written.
FileResult CheckFileReplaceable(const char* path);
