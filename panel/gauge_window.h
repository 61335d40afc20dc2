// Adding one gauge window to an aircraft's panel.cfg: the free window number,
// the backup, and the window's title entry and section.
#pragma once

#include <cstddef>

#include "library/aircraft_library.h"
#include "platform/files/atomic_file.h"

// The values of one window to add. Plain record: the caller fills it.
struct GaugeWindowRequest {
  const char* title = "";
  char gauge[50] = {};  // e.g. "Nimbex!Rectangular Green", at most 49 characters
  float widthFraction = 0.0f;
  float heightFraction = 0.0f;
  int position = 0;  // 0..8, row by row from the top left
  bool visible = false;
};

// Results of CAircraftLibrary::PrepareWindowSlot besides a window number >= 0.
constexpr int kSlotAlreadyUpdated = -1;  // a window with this title is there
constexpr int kSlotNoPanelFile = -2;     // the panel file does not exist
constexpr int kSlotBackupFailed = -3;    // panel.bak could not be written whole
constexpr int kSlotReadFailed = -4;      // the panel file could not be read
constexpr int kSlotPanelLocked = -5;     // the panel file could not be replaced

// Writes the title entry and the window section of window number `window`
// into the panel file, in one atomic replacement. Ok when the panel file now
// holds them; a failure says why (errno) and leaves the file as it was, but
// for a failure with `replaced` set: the new panel stands in place and only
// flushing its folder to disk failed.
FileResult WriteGaugeWindow(const char* panelPath, int window, const GaugeWindowRequest& request);

// The window's key and section name, "Window%02d" of `window` (Window04,
// Window100). False when `buffer` is too small; its text must then not be used.
bool FormatWindowName(char* buffer, std::size_t size, int window);

// The backup path of a panel file: `panelPath` with its last three characters
// replaced by "bak" (".../panel.cfg" gives ".../panel.bak"). False, and nothing
// usable in `buffer`, when the path is shorter than three characters or the
// result does not fit `size` bytes with its terminator.
bool MakeBackupPath(const char* panelPath, char* buffer, std::size_t size);
