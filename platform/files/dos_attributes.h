// The attribute word that the Windows side shows for a folder entry, built
// from what this side has: the entry's type and permission bits, its name,
// and the DOS attributes that file servers keep in the "user.DOSATTRIB"
// extended attribute.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win_types.h"

// Decodes a user.DOSATTRIB value: either the text form ("0x20", with or
// without a terminator) or the binary form (the text, its terminator, then a
// version word and a versioned record that holds the attribute word).
// False when the value is neither.
bool ParseDosAttrib(const unsigned char* value, std::size_t size, DWORD* attributes);

// Attribute word of the entry at `path`, whose own name is `name`:
// FILE_ATTRIBUTE_DIRECTORY for a folder; FILE_ATTRIBUTE_READONLY when no write
// permission bit is set; FILE_ATTRIBUTE_HIDDEN for a name starting with '.'
// (other than "." and ".."); plus the stored DOS bits; FILE_ATTRIBUTE_NORMAL
// when none of these applies. A symbolic link shows what it points to (a
// dangling one shows itself). False when the entry does not exist.
// `dirFd`, when not -1, is an open descriptor of the entry's folder: the
// entry's status is then looked up relative to it, which spares the kernel
// the walk along the whole path.
bool EntryAttributes(const std::string& path, const char* name, DWORD* attributes, int dirFd = -1);
