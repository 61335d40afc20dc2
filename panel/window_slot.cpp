// The free window number of a panel file and its backup copy.
#include <cstring>

#include "panel/gauge_window.h"
#include "platform/files/files.h"
#include "platform/profile/profile.h"

namespace {

constexpr char kTitlesSection[] = "Window Titles";
constexpr const char* kMissing = kMissingValue;
// Titles are read with this buffer size, so at most 98 characters are compared.
constexpr DWORD kTitleReadSize = 99;

}  // namespace

bool MakeBackupPath(const char* panelPath, char* buffer, std::size_t size) {
  const std::size_t length = std::strlen(panelPath);
  if (length < 3 || length + 1 > size) {
    if (size > 0) buffer[0] = '\0';
    return false;
  }
  std::memcpy(buffer, panelPath, length - 3);
  std::memcpy(buffer + length - 3, "bak", 4);
  return true;
}

int CAircraftLibrary::PrepareWindowSlot(const char* panelPath, const char* title) {
  // Window numbers are taken while [Window Titles] has a key for them; the
  // first number without one is free. A title equal to ours (byte for byte,
  // letter case counts) before that gap means the panel has the window already.
  // The count cannot overflow: every taken number is a line of the file.
  int window = 0;
  for (;; ++window) {
    char key[32];
    if (!FormatWindowName(key, sizeof key, window)) return kSlotBackupFailed;
    char value[kTitleReadSize];
    GetPrivateProfileStringA(kTitlesSection, key, kMissing, value, sizeof value, panelPath);
    if (std::strcmp(value, title) == 0) return kSlotAlreadyUpdated;
    if (std::strcmp(value, kMissing) == 0) break;
  }

  if (_access(panelPath, 0) != 0) return kSlotNoPanelFile;

  // The panel is only changed once a whole copy of it stands beside it. A path
  // whose backup name cannot be built as it is (too short, too long) is
  // refused rather than cut to some other file's name.
  char backupPath[MAX_PATH];
  if (!MakeBackupPath(panelPath, backupPath, sizeof backupPath)) return kSlotBackupFailed;
  if (!CopyFileA(panelPath, backupPath, FALSE)) return kSlotBackupFailed;
  return window;
}
