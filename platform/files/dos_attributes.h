// The attribute word that the Windows side, run on these folders, shows for a
// folder entry, built from what this side has: the entry's type and
// permission bits, its name, and the DOS attributes kept in the
// "user.DOSATTRIB" extended attribute.
#pragma once

#include <cstddef>
#include <string>

#include "platform/win_types.h"

// The stored bits that count: hidden and system. Read-only comes from the
// permission bits, the folder bit from the entry's type; the others (archive,
// compressed, not content-indexed...) are not taken from the stored value.
constexpr DWORD kStoredDosAttributes = 0x02 | 0x04;

// Decodes a user.DOSATTRIB value: the text "0x" and hexadecimal digits, up to
// the first other byte (so the binary form, which starts with that text and
// its terminator, gives its text's word). False when the value does not start
// with "0x".
bool ParseDosAttrib(const unsigned char* value, std::size_t size, DWORD* attributes);

// What the folder listing told of an entry's type, which spares a status call
// to tell a link: the entry is a link, is no link, or the listing did not say.
enum class EntryType { kUnknown, kLink, kNotLink };

// Attribute word of the entry at `path`, whose own name is `name`:
// FILE_ATTRIBUTE_DIRECTORY for a folder, FILE_ATTRIBUTE_ARCHIVE for anything
// else; FILE_ATTRIBUTE_REPARSE_POINT too for a symbolic link to a folder;
// FILE_ATTRIBUTE_READONLY when no write permission bit is set;
// FILE_ATTRIBUTE_HIDDEN for a name starting with '.' (other than "." and
// ".."); plus the stored hidden and system bits. A symbolic link shows what it
// points to. False when the entry does not exist or is a link that leads
// nowhere (dangling, a loop): such a link is no entry.
// `dirFd`, when not -1, is an open descriptor of the entry's folder: the
// entry's status is then looked up relative to it, which spares the kernel
// the walk along the whole path.
bool EntryAttributes(const std::string& path, const char* name, DWORD* attributes, int dirFd = -1,
                     EntryType type = EntryType::kUnknown);
