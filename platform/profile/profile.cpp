#include "platform/profile/profile.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>

#include "platform/files/folder_memo.h"
#include "platform/files/path_case.h"
#include "platform/files/read_ahead.h"
#include "platform/profile/profile_cache.h"
#include "platform/profile/profile_edit.h"
#include "platform/profile/profile_text.h"

namespace {

struct Found {
  std::string_view value;
  // The value is UTF-8 made from a UTF-16 file: a cut must keep its
  // characters whole.
  bool decodedUtf16 = false;
};

bool IsUtf16(ProfileEncoding e) { return e == ProfileEncoding::kUtf16Le || e == ProfileEncoding::kUtf16Be; }

// Looks the key up. Ok with `*found` set when the key is there; ok with
// `*found` left alone when the file, the section or the key is missing; else
// the error that kept the file from being read. Never throws: memory running
// out is ENOMEM.
FileResult LookUp(const char* section, const char* key, const char* path, Found* found, bool* present) {
  *present = false;
  try {
    const ProfileLoad load = LoadProfile(path, false);
    if (load.doc == nullptr) return load.error == ENOENT ? FileResult{true, 0} : FileResult{false, load.error};
    ProfileSection* s = FindProfileSection(*load.doc, TrimProfileBlanks(section));
    const ProfileKey* k = s != nullptr ? FindProfileKey(*load.doc, *s, TrimProfileBlanks(key)) : nullptr;
    if (k == nullptr || !HasProfileValue(*k)) return FileResult{true, 0};
    *found = Found{ProfileValue(*load.doc, *k), IsUtf16(load.doc->encoding)};
    *present = true;
    return FileResult{true, 0};
  } catch (const std::bad_alloc&) {
    return FileResult{false, ENOMEM};
  } catch (const std::length_error&) {
    return FileResult{false, ENOMEM};
  }
}

// The default without its trailing spaces, as the platform gives it back.
std::string_view TrimDefault(const char* defaultValue) {
  std::string_view d = defaultValue != nullptr ? defaultValue : "";
  while (!d.empty() && d.back() == ' ') d.remove_suffix(1);
  return d;
}

// Copies as much of `found` as fits `size` bytes with the terminator into
// `buffer` (size > 0). UTF-8 decoded from a UTF-16 file is cut before a
// character that would not fit whole; other text is cut at the byte, as
// stored. Returns the bytes stored, terminator not counted.
DWORD CopyCut(const Found& found, char* buffer, DWORD size) {
  const std::string_view v = found.value;
  std::size_t n = size - 1;
  if (v.size() <= n) {
    n = v.size();
  } else if (found.decodedUtf16) {
    while (n > 0 && (static_cast<unsigned char>(v[n]) & 0xC0) == 0x80) --n;
  }
  std::memmove(buffer, v.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

}  // namespace

DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue, char* buffer, DWORD size,
                               const char* path) {
  if (buffer == nullptr || size == 0) return 0;
  Found found{TrimDefault(defaultValue)};
  if (section != nullptr && key != nullptr && path != nullptr) {
    // A file that cannot be read, or is too large to hold in memory, reads
    // as missing: these calls report by their result and never throw.
    Found value;
    bool present = false;
    if (LookUp(section, key, path, &value, &present).ok && present) found = value;
  }
  return CopyCut(found, buffer, size);
}

FileResult ReadProfileString(const char* section, const char* key, char* buffer, DWORD size, const char* path,
                             bool* found) {
  if (found != nullptr) *found = false;
  if (buffer == nullptr || size == 0 || found == nullptr) return FileResult{false, EINVAL};
  buffer[0] = '\0';
  if (section == nullptr || key == nullptr || path == nullptr) return FileResult{false, EINVAL};
  Found value;
  const FileResult r = LookUp(section, key, path, &value, found);
  if (r.ok && *found) CopyCut(value, buffer, size);
  return r;
}

namespace {

// Whether `doc` answers every write of the batch with its value: the last
// write of each section and key, as a read would find it.
bool ReadsBack(ProfileText& doc, const ProfileWrite* writes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const std::string_view section = TrimProfileBlanks(writes[i].section);
    const std::string_view key = TrimProfileBlanks(writes[i].key);
    bool overwritten = false;
    for (std::size_t later = i + 1; later < count && !overwritten; ++later) {
      overwritten = ProfileNamesEqual(section, TrimProfileBlanks(writes[later].section)) &&
                    ProfileNamesEqual(key, TrimProfileBlanks(writes[later].key));
    }
    if (overwritten) continue;
    ProfileSection* s = FindProfileSection(doc, section);
    const ProfileKey* k = s != nullptr ? FindProfileKey(doc, *s, key) : nullptr;
    if (k == nullptr || !HasProfileValue(*k) || ProfileValue(doc, *k) != writes[i].value) return false;
  }
  return true;
}

FileResult WriteAll(const char* path, const ProfileWrite* writes, std::size_t count) {
  if (path == nullptr || (count > 0 && writes == nullptr)) return FileResult{false, EINVAL};
  for (std::size_t i = 0; i < count; ++i) {
    const ProfileWrite& w = writes[i];
    if (w.section == nullptr || w.key == nullptr || w.value == nullptr ||
        !IsStorableProfileEntry(w.section, w.key, w.value)) {
      return FileResult{false, EINVAL};
    }
  }
  if (count == 0) return FileResult{true, 0};

  // A write looks at the folders as they are now, not as a snapshot kept them,
  // and this thread's later reads see what it wrote, never a file read ahead
  // of the write.
  ForgetFolderListings();
  ForgetFilesReadAhead();
  const ProfileLoad load = LoadProfile(path, true);
  if (load.doc == nullptr && load.error != ENOENT) return FileResult{false, load.error};

  ProfileText work;
  if (load.doc != nullptr) {
    work = *load.doc;
  } else {
    ParseProfileText(&work);  // a new, empty file
  }
  bool changed = false;
  for (std::size_t i = 0; i < count; ++i) {
    changed |= ApplyProfileWrite(&work, writes[i].section, writes[i].key, writes[i].value);
  }
  // Values already there (or a batch that ends where it began): the file is
  // not touched at all.
  if (!changed || (load.doc != nullptr && work.text == load.doc->text)) return FileResult{true, 0};
  // A key written at the very start of a plain file could begin with the
  // bytes of a byte-order mark; the file would then read as UTF-16 (every
  // key lost) or lose those bytes. Refused, the file untouched.
  if (work.encoding == ProfileEncoding::kBytes && StartsWithByteOrderMark(work.text)) {
    return FileResult{false, EINVAL};
  }

  const std::string data = EncodeProfileText(work);
  // A UTF-16 file holds characters, not bytes: a name or value that is not
  // UTF-8 would be stored as other characters and read back changed. What a
  // read of the written file will answer is checked before it is written,
  // and such a write is refused with the file untouched.
  ProfileText written;
  if (IsUtf16(work.encoding)) {
    written.text = data;
    LoadProfileText(&written);
    if (!ReadsBack(written, writes, count)) return FileResult{false, EINVAL};
  }

  const FileResult r = ReplaceFileAtomically(load.path, data);
  if (!r.ok) return r;
  // The file is written; failing to remember it only costs a parse later.
  // For a UTF-16 file what a read finds is the written file decoded again,
  // not the text the edit made.
  try {
    RememberWrittenProfile(path, load.path, IsUtf16(work.encoding) ? std::move(written) : std::move(work), data.size());
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return r;
}

}  // namespace

BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value, const char* path) {
  if (section == nullptr || key == nullptr || value == nullptr || path == nullptr) {
    errno = EINVAL;
    return FALSE;
  }
  const ProfileWrite write{section, key, value};
  const FileResult r = WritePrivateProfileStrings(path, &write, 1);
  if (!r.ok) {
    errno = r.error;
    return FALSE;
  }
  return TRUE;
}

FileResult WritePrivateProfileStrings(const char* path, const ProfileWrite* writes, std::size_t count) {
  try {
    return WriteAll(path, writes, count);
  } catch (const std::bad_alloc&) {
    return FileResult{false, ENOMEM};
  } catch (const std::length_error&) {
    return FileResult{false, ENOMEM};
  }
}

std::size_t ProfileParseCountForThisThread() { return ProfileParseCounter(); }

std::size_t ProfileParseCountForAllThreads() {
  return ProfileParseCounterOfAllThreads().load(std::memory_order_relaxed);
}

std::size_t ProfileLookupStepCountForThisThread() { return ProfileLookupStepCounter(); }

ProfileSnapshotScope::ProfileSnapshotScope() { EnterProfileSnapshot(); }
ProfileSnapshotScope::~ProfileSnapshotScope() { LeaveProfileSnapshot(); }

ProfileReadAheadScope::ProfileReadAheadScope(const char* const* paths, std::size_t count) {
  static_assert(2 * kProfileReadAheadFiles <= kReadAheadFiles, "a batch holds both spellings of every file");
  if (count > kProfileReadAheadFiles) count = kProfileReadAheadFiles;
  // The capitalised spelling is read only for a file missing as spelled:
  // most files are there, and reading both would try every second one for
  // nothing.
  std::string capitalised[kProfileReadAheadFiles];
  const char* otherwise[kProfileReadAheadFiles];
  std::size_t n = 0;
  try {
    for (; n < count; ++n) {
      capitalised[n] = CapitalisedLastName(paths[n]);
      otherwise[n] = capitalised[n].empty() ? nullptr : capitalised[n].c_str();
    }
  } catch (const std::bad_alloc&) {
    // Those listed so far are read ahead; a read of any other file finds it.
  }
  ReadFilesAhead(paths, n, otherwise);
}
ProfileReadAheadScope::~ProfileReadAheadScope() { ForgetFilesReadAhead(); }
