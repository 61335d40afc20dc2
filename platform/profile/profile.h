// Profile (INI) files: the read and write calls every settings file,
// aircraft.cfg and panel.cfg goes through. Reads follow the Windows rules that
// real simulator files need (see docs/profile-files.md); writes edit only the
// bytes they must and replace the file atomically.
#pragma once

#include <cstddef>

#include "platform/files/atomic_file.h"
#include "platform/win_types.h"

// Copies the value of `key` in `section` of the file at `path` into `buffer`,
// cut to size - 1 bytes and terminated; or `defaultValue` (cut the same way)
// when the file, the section or the key is missing. Returns the number of
// bytes stored, terminator not counted. Section and key names match without
// regard to ASCII case; blanks around them are ignored.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* defaultValue,
                               char* buffer, DWORD size, const char* path);

// Sets `key` in `section` to `value`, creating the file, the section or the key
// as needed. Returns TRUE when the file now holds the value, FALSE when it
// could not be written (the file is then unchanged).
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* path);

// One key to set, for WritePrivateProfileStrings.
struct ProfileWrite {
  const char* section;
  const char* key;
  const char* value;
};

// Applies `count` writes in the given order, exactly as that many
// WritePrivateProfileStringA calls would, but replaces the file once: either
// all of them reach the disk or none does.
FileResult WritePrivateProfileStrings(const char* path, const ProfileWrite* writes, std::size_t count);
