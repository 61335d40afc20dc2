// File functions with the names and results the Windows side gives: folder
// enumeration with "." and "..", an existence test and a whole-file copy.
// On Windows they are the system's own. Elsewhere they are built here: every
// path is matched without regard to ASCII letter case (path_case.h), and
// separators are '/'.
#pragma once

#include "platform/win_types.h"

#ifdef _WIN32

#include <io.h>  // _access

#else

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_SYSTEM = 0x04;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr DWORD FILE_ATTRIBUTE_REPARSE_POINT = 0x400;
constexpr DWORD FILE_ATTRIBUTE_NOT_CONTENT_INDEXED = 0x2000;
constexpr DWORD FILE_ATTRIBUTE_COMPRESSED = 0x800;

// One enumerated entry: its attribute word and its name.
struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  char cFileName[MAX_PATH];
};

// Starts an enumeration. `pattern` is a folder path and a last component that
// may hold the wildcards '*' and '?' ("dir/*", "dir/aircraft.cfg"); names match
// without regard to ASCII case. Fills `data` with the first match and returns
// a handle for FindNextFileA, or INVALID_HANDLE_VALUE when nothing matches or
// the folder cannot be read. "." and ".." are entries like any other.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
// Fills `data` with the next match; FALSE when there is none left.
BOOL FindNextFileA(HANDLE handle, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE handle);

// 0 when a file or folder of that path exists (mode 0), else -1. A link
// counts as what it leads to (one leading nowhere is missing); a FIFO, socket
// or device fails with EINVAL, as on the Windows side.
int _access(const char* path, int mode);

// Copies every byte of `from` to `to`. With failIfExists FALSE an existing
// `to` is replaced atomically; a `to` without any write permission bit is
// refused, as a read-only target is on the Windows side, and so is a folder
// as source or target (even through a link), with EACCES. TRUE on success.
BOOL CopyFileA(const char* from, const char* to, BOOL failIfExists);

#endif

// Why the last file function of this thread that failed (CopyFileA) failed,
// as an errno value: errno itself here, the system's last error translated
// on Windows.
int LastFileError();
