// Profile (INI) files: the read and write calls every settings file,
// aircraft.cfg and panel.cfg goes through. Reads follow the Windows rules that
// real simulator files need (see docs/profile-files.md); writes edit only the
// bytes they must and replace the file atomically.
#pragma once

#include <cstddef>

#include "platform/files/atomic_file.h"
#include "platform/win_types.h"

#ifdef _WIN32
// Windows has profile functions of the same names, which rewrite a file in
// place; ours, below, take their place in every file that includes this header.
#define GetPrivateProfileStringA GaugefitGetPrivateProfileStringA
#define WritePrivateProfileStringA GaugefitWritePrivateProfileStringA
#endif

// Copies the value of `key` in `section` of the file at `path` into `buffer`,
// cut to size - 1 bytes and terminated; or `defaultValue` without its
// trailing spaces (cut the same way) when the file, the section or the key is
// missing. Returns the number of bytes stored, terminator not counted. Section and key names match without
// regard to ASCII case; blanks around them are ignored. The file name is
// matched without regard to case (ResolvePathCase).
//  - A null `buffer` or a `size` of 0: nothing is stored, the result is 0.
//  - A null `defaultValue` stands for "".
//  - A null `section` or `key` (the Windows listings) is not supported: the
//    default comes back and the file is not read.
//  - UTF-16 files come back as UTF-8, cut before a character that does not
//    fit whole; other files byte for byte.
// Each thread keeps a few parsed files, checked against the file's identity
// and change stamp on every call (once per scope inside a
// ProfileSnapshotScope), so many reads of one file parse it once. A section
// is found through a hash index, and so is a key of a section with many keys,
// so reading every section of a file with thousands of them, or every key of
// such a section, costs the same per read as in a small file.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer, DWORD size,
                               const char* path);

// The same read for callers that must tell a missing key from a file that
// could not be read. Copies the key's value into `buffer` (cut to size - 1
// bytes and terminated) and sets `*found`; a missing file, section or key
// sets `*found` false and leaves `buffer` empty. Fails (error set, `*found`
// false, `buffer` empty) when the file is there but could not be read: EIO,
// ENOMEM, EFBIG for a file over kMaxWholeFileBytes, EISDIR for a folder...
// A `size` of 0 or a null argument is EINVAL.
FileResult ReadProfileString(const char* section, const char* key, char* buffer, DWORD size, const char* path,
                             bool* found);

// Sets `key` in `section` to `value`, creating the file, the section or the key
// as needed. Returns TRUE when the file now holds the value, FALSE when it
// could not be written (the file is then unchanged and errno tells why).
//  - Only the old value changes, or one line is added at the end of the
//    section, or the section is added at the end of the file; every other
//    byte, line end and the encoding stay. The value already there: the file
//    is not touched. The file is replaced through ReplaceFileAtomically.
//  - A value that a read would alter (blanks at an end, enclosing quotes) is
//    stored in double quotes so that it reads back as written.
//  - A null `key` or `value` (the Windows deletions) is not supported, nor a
//    null `section`: FALSE
//    with EINVAL, the file untouched. So is a line break in any of the names
//    or the value, and a key with '=' or starting with '['; and a write that
//    would put a byte-order mark at the start of a file that has none (a new
//    key at the very start of the file beginning with those bytes).
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* path);

// One key to set, for WritePrivateProfileStrings.
struct ProfileWrite {
  const char* section;
  const char* key;
  const char* value;
};

// Applies `count` writes in the given order, exactly as that many
// WritePrivateProfileStringA calls would, but replaces the file once: either
// all of them reach the disk or none does. A write that the single call would
// refuse (null or unstorable names or value) fails the whole batch with EINVAL
// before the file is read; so does, once the file is read, a batch that would
// give the file a byte-order mark. Returns ok without touching the file when
// every value is already there.
FileResult WritePrivateProfileStrings(const char* path, const ProfileWrite* writes, std::size_t count);

// Number of times this thread has parsed profile text (a file read from disk
// or edited by a write). For tests that check the per-thread cache.
std::size_t ProfileParseCountForThisThread();
// The same for every thread of the process together: the scan parses on two.
std::size_t ProfileParseCountForAllThreads();
// Number of steps this thread's section and key look-ups have taken: index
// slots visited (building the indexes too) and key lines compared. For tests
// that check a look-up stays cheap whatever names a file holds.
std::size_t ProfileLookupStepCountForThisThread();

// Reading many keys of one file in a row (the scan reads five keys of every
// [fltsim.N] section of every aircraft.cfg) would otherwise check the file on
// disk once per key. While an object of this class lives, this thread checks
// each file on its first read in the scope only; later reads of the same path
// use what was read then, even if another program changes the file meanwhile.
// So all reads of one file in a scope see one consistent snapshot of it, never
// a mix of two versions (the scan opens one scope per aircraft.cfg). The
// scope also keeps the folder listings that letter-case look-ups of this
// thread make (see BeginFolderListingMemo), so the names of one aircraft
// folder are listed once however many of them are spelled in another case.
// Writes are not affected: they always check the file, and a write made by
// this thread is seen by its later reads. Scopes may nest; a scope belongs to
// the thread that made it.
class ProfileSnapshotScope {
 public:
  ProfileSnapshotScope();
  ~ProfileSnapshotScope();
  ProfileSnapshotScope(const ProfileSnapshotScope&) = delete;
  ProfileSnapshotScope& operator=(const ProfileSnapshotScope&) = delete;
};

// Reading many profile files in turn (a scan reads the aircraft.cfg of every
// aircraft folder): an object of this class reads the files at `paths` (at
// most kProfileReadAheadFiles) ahead, all at once where the system allows it,
// and of each one missing the spelling a read tries next (its name
// capitalised, "Aircraft.cfg"). While it lives, the first read of each of
// them in a ProfileSnapshotScope of this thread takes the file from there
// instead of the disk; that read sees the file as it was when the object was
// made. What was not taken is forgotten when the object ends, and when this
// thread writes a profile file (its later reads see what it wrote). One
// object per thread at a time.
constexpr std::size_t kProfileReadAheadFiles = 8;
class ProfileReadAheadScope {
 public:
  ProfileReadAheadScope(const char* const* paths, std::size_t count);
  ~ProfileReadAheadScope();
  ProfileReadAheadScope(const ProfileReadAheadScope&) = delete;
  ProfileReadAheadScope& operator=(const ProfileReadAheadScope&) = delete;
};
