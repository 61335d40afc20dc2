// The free window number of a panel file and its backup copy.
#include <cerrno>
#include <cstring>

#include "panel/gauge_window.h"
#include "platform/files/atomic_file.h"
#include "platform/files/files.h"
#include "platform/profile/profile.h"

namespace {

constexpr char kTitlesSection[] = "Window Titles";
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

int CAircraftLibrary::PrepareWindowSlot(const char* panelPath, const char* title, int* error) {
  int ignored = 0;
  if (error == nullptr) error = &ignored;
  *error = 0;
  // Window numbers are taken while [Window Titles] has a key for them; the
  // first number without one is free. A title equal to ours (byte for byte,
  // letter case counts) before that gap means the panel has the window already.
  // A read that failed says nothing about the key: it ends the search, as
  // taking it for a gap would overwrite an existing window.
  // The count cannot overflow: every taken number is a line of the file.
  int window = 0;
  for (;; ++window) {
    char key[32];
    if (!FormatWindowName(key, sizeof key, window)) {
      *error = EOVERFLOW;
      return kSlotBackupFailed;
    }
    char value[kTitleReadSize];
    bool found = false;
    const FileResult read = ReadProfileString(kTitlesSection, key, value, sizeof value, panelPath, &found);
    if (!read.ok) {
      *error = read.error;
      return kSlotReadFailed;
    }
    if (!found) std::memcpy(value, kMissingValue, sizeof kMissingValue);
    if (std::strcmp(value, title) == 0) return kSlotAlreadyUpdated;
    if (std::strcmp(value, kMissingValue) == 0) break;
  }

  if (_access(panelPath, 0) != 0) {
    if (IsNoSuchFileError(errno)) return kSlotNoPanelFile;
    *error = errno;
    return kSlotReadFailed;
  }

  // The panel is only changed once a whole copy of it stands beside it. A path
  // whose backup name cannot be built as it is (too short, too long) is
  // refused rather than cut to some other file's name.
  char backupPath[MAX_PATH];
  if (!MakeBackupPath(panelPath, backupPath, sizeof backupPath)) {
    *error = ENAMETOOLONG;
    return kSlotBackupFailed;
  }

  // A panel file that could not be replaced afterwards (read-only, immutable,
  // a folder that may not be written) is refused before the backup, so that a
  // refused add leaves the old backup as it was too.
  const FileResult replaceable = CheckFileReplaceable(panelPath);
  if (!replaceable.ok) {
    *error = replaceable.error;
    return kSlotPanelLocked;
  }
  // An existing panel.bak is replaced in one step: a full disk or an ended
  // run leaves the old backup whole, never a part of the new one.
  const FileResult backedUp = CopyFileOverAtomically(panelPath, backupPath);
  if (!backedUp.ok) {
    *error = backedUp.error;
    return kSlotBackupFailed;
  }
  return window;
}
