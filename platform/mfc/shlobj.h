// The shell's folder browser: a modal folder chooser with a title, an edit
// field for typing a path and no button for making a new folder.
#pragma once

#include "platform/win_types.h"

#ifdef _WIN32

// The shell's own browser, item functions and flags.
#include <shlobj.h>

#else

#include <functional>
#include <string>

using UINT = unsigned int;

constexpr UINT BIF_EDITBOX = 0x0010;
constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
constexpr UINT BIF_NONEWFOLDERBUTTON = 0x0200;

// An item chosen in the browser. Null when the user cancelled.
struct ITEMIDLIST;
using PIDLIST_ABSOLUTE = ITEMIDLIST*;

struct BROWSEINFOA {
  void* hwndOwner = nullptr;
  PIDLIST_ABSOLUTE pidlRoot = nullptr;
  char* pszDisplayName = nullptr;
  const char* lpszTitle = nullptr;
  UINT ulFlags = 0;
  void* lpfn = nullptr;
  long lParam = 0;
  int iImage = 0;
};

// Shows the folder browser and returns the chosen item, or null on cancel.
// The item is released with CoTaskMemFree.
PIDLIST_ABSOLUTE SHBrowseForFolderA(BROWSEINFOA* info);
// Copies the item's file-system path into `path` (MAX_PATH bytes, zero-filled
// first). FALSE when the item has no path or the path does not fit.
BOOL SHGetPathFromIDListA(PIDLIST_ABSOLUTE item, char* path);
void CoTaskMemFree(void* item);

// Tests put a function in place of the browser: it gets the title and returns
// the chosen folder ("" for an item without a path), or false for cancel.
// An empty function restores the real browser.
using FolderBrowserOverride = std::function<bool(const char* title, std::string* chosen)>;
void SetFolderBrowserOverride(FolderBrowserOverride browser);

#endif  // _WIN32
