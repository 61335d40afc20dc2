// The plain-text pieces of the add-gauge command: which entry the three list
// texts name, the panel path, the numbers typed into the size boxes, the gauge
// name and the texts the user is shown. No dialog code here, so all of it is
// testable on its own.
#pragma once

#include <string>

#include "library/aircraft_library.h"
#include "platform/files/atomic_file.h"
#include "platform/win_types.h"

// Index of the first entry whose manufacturer, type and variation equal the
// three texts without regard to ASCII case; -1 when none does.
int FindAircraftEntry(const CAircraftLibrary& library, const char* manufacturer, const char* type,
                      const char* variation);

// "<folder>/panel/panel.cfg", or "<folder>/panel.<panel>/panel.cfg" when the
// entry names a panel. False (and nothing usable in `path`) when the path
// would not fit MAX_PATH.
bool BuildPanelPath(const AircraftEntry& entry, char (&path)[MAX_PATH]);

// Reads the whole number at the start of `text` as "%d" does: leading white
// space skipped, an optional sign, digits up to the first other character.
// Only the first 8 characters count, as the size boxes are read 8 at a time.
// False when the text does not begin with a whole number.
bool ReadPercent(const char* text, int* percent);

// The fraction written into the panel for a percentage: n * 0.01 in single
// precision (25 gives 0.25f).
float PercentToFraction(int percent);

// "Nimbex!Rectangular Green" and its kin from the shape and colour list
// indices (CB_ERR for no selection).
void BuildGaugeText(int shapeIndex, int colorIndex, char (&gauge)[50]);

// The success report for window number `window` added to `panelPath`.
std::string BuildReportText(const char* panelPath, int window);

// Whether the panel file `panelPath` and its folder (where the backup goes)
// lead, through whatever symbolic links, to a place inside the simulator
// folder `simFolder` or inside the aircraft folder's parent (the simulator's
// aircraft folder, which users may keep on another disk). Sets `*inside`;
// fails with ENOENT when the panel file leads to nothing, or with the errno
// of a check that could not be made.
FileResult CheckPanelInside(const char* panelPath, const char* simFolder, const char* aircraftFolder, bool* inside);

// Why a file operation failed, in plain words: "panel.cfg is read-only",
// "the disk is full"... `file` names the file concerned.
std::string DescribeFileError(int error, const char* file);

// The error box texts of a failed add, each saying why from `error`.
std::string ReadFailedText(int error);                       // panel.cfg could not be read; nothing changed
std::string PanelLockedText(int error);                      // panel.cfg may not be replaced; no backup made
std::string BackupFailedText(int error);                     // panel.bak could not be written; panel kept
std::string PanelWriteFailedText(const FileResult& result);  // panel.cfg could not be written

// Message texts of the command.
extern const char* const kSelectAircraftText;    // "Please select an aircraft."
extern const char* const kNoPanelFileText;       // "This aircraft has no panel file..."
extern const char* const kAlreadyUpdatedText;    // "This panel is already updated..."
extern const char* const kPanelOutsideText;      // panel.cfg leads out of the simulator folder
extern const char* const kPanelPathTooLongText;  // the panel path does not fit
extern const char* const kBadWidthText;          // width box does not begin with a number
extern const char* const kBadHeightText;         // height box does not begin with a number
