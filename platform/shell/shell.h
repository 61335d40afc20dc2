// Shell services with the names and results the Windows side gives: the
// user's application-data folder and a registry value read. On Windows the
// folder comes from the system's own SHGetFolderPathA. Elsewhere the
// application-data folder is the XDG config folder, and the registry is the
// one of the Wine prefix the simulators are installed in.
#pragma once

#include <cstdint>

#include "platform/win_types.h"

#ifdef _WIN32

#include <shlobj.h>  // SHGetFolderPathA, CSIDL_APPDATA

// Reads the string value `valueName` ("" or null: the key's default value) of
// key `subKey` under `root`. The simulators are 32-bit programs whose
// installers wrote the 32-bit registry view, which a 64-bit program does not
// see by default: the key is looked up in that view first (KEY_WOW64_32KEY),
// then in the plain one. Results and the `type`, `data` and `size` rules are
// those of the other systems' version below: the data of any type (strings
// unexpanded), a terminator added to data that holds none, and
// ERROR_MORE_DATA with `data` untouched when it does not fit.
LONG SHGetValueA(HKEY root, const char* subKey, const char* valueName, DWORD* type, void* data, DWORD* size);

#else

using HRESULT = std::int32_t;
using HWND = void*;
using HKEY = void*;

constexpr HRESULT S_OK = 0;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
// HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND) and (ERROR_FILENAME_EXCED_RANGE).
constexpr HRESULT E_PATH_NOT_FOUND = static_cast<HRESULT>(0x80070003u);
constexpr HRESULT E_FILENAME_EXCED_RANGE = static_cast<HRESULT>(0x800700CEu);

// Folder identifiers and flags of SHGetFolderPathA.
constexpr int CSIDL_APPDATA = 0x001A;
constexpr DWORD SHGFP_TYPE_CURRENT = 0;
constexpr DWORD SHGFP_TYPE_DEFAULT = 1;

inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<std::intptr_t>(0x80000002));

// Registry value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

// Win32 error codes returned by SHGetValueA.
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_INVALID_DATA = 13;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_UNSUPPORTED_TYPE = 1630;

// Puts the path of the folder `csidl` names into `path` (MAX_PATH bytes), with
// no trailing '/'. Only CSIDL_APPDATA is known: `$XDG_CONFIG_HOME` when it
// holds an absolute path, else `$HOME/.config` (no folder when HOME is unset
// or not absolute). A missing folder is created with mode 0700, parents as
// needed. Returns S_OK, or a failure code with `path` set to "" when there is
// no such folder, it cannot be created, or its path does not fit (never cut).
// `owner`, `token` and `flags` are accepted and ignored.
HRESULT SHGetFolderPathA(HWND owner, int csidl, HANDLE token, DWORD flags, char* path);

// Reads value `valueName` ("" or null: the key's default value) of key
// `subKey` under `root`, which must be HKEY_LOCAL_MACHINE. The value comes from
// the Wine prefix's system.reg (wine_prefix.h); a key below "Software" is
// looked up first in its 32-bit view "Software\Wow6432Node\..." and then as
// named. Key and value names match without regard to ASCII case.
//
// The data of every type is returned, as the Windows side's function does:
// string types (REG_SZ, REG_EXPAND_SZ unexpanded, REG_MULTI_SZ) as UTF-8 with
// every terminator they hold, other types as their bytes. Data that holds no
// terminator gets one, so the text always ends inside `data`. `*size` is the
// buffer's size on entry and the data's size, terminator included, on return.
// When the data does not fit, the result is ERROR_MORE_DATA and `data` is
// left untouched. `type` and `data` may be null. Returns ERROR_SUCCESS or a
// Win32 error code.
LONG SHGetValueA(HKEY root, const char* subKey, const char* valueName, DWORD* type, void* data, DWORD* size);

#endif
