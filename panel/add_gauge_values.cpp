#include "panel/add_gauge_values.h"

#include <cstdio>
#include <cstring>

#include "platform/text.h"

const char* const kSelectAircraftText = "Please select an aircraft.";
const char* const kNoPanelFileText = "This aircraft has no panel file...";
const char* const kAlreadyUpdatedText = "This panel is already updated...";
const char* const kBackupFailedText =
    "The backup copy panel.bak could not be written.\n"
    "The panel file was left as it was; nothing was added.";
const char* const kPanelWriteFailedText =
    "The panel file could not be written.\n"
    "It was left as it was; nothing was added.";
const char* const kPanelPathTooLongText =
    "The path of this aircraft's panel file is too long.\n"
    "Nothing was read or written.";
const char* const kBadWidthText = "The width must be a whole number of percent, for example 25.";
const char* const kBadHeightText = "The height must be a whole number of percent, for example 33.";

int FindAircraftEntry(const CAircraftLibrary& library, const char* manufacturer, const char* type,
                      const char* variation) {
  for (int i = 0; i < library.GetCount(); ++i) {
    if (EntryMatches(*library.GetEntry(i), manufacturer, type, variation)) return i;
  }
  return -1;
}

bool BuildPanelPath(const AircraftEntry& entry, char (&path)[MAX_PATH]) {
  char panelFolder[100];
  return PanelFolderName(entry.panel, panelFolder, sizeof panelFolder) && FormatFits(path, sizeof path, "%s/%s/panel.cfg", entry.folder, panelFolder);
}

bool ReadPercent(const char* text, int* percent) {
  char first8[9];
  std::snprintf(first8, sizeof first8, "%s", text);
  return std::sscanf(first8, "%d", percent) == 1;
}

float PercentToFraction(int percent) {
  const float scale = 0.01f;
  return static_cast<float>(static_cast<float>(percent) * scale);
}

void BuildGaugeText(int shapeIndex, int colorIndex, char (&gauge)[50]) {
  const char* start = "Nimbex!NoGaugeDefined";
  if (shapeIndex == 0) start = "Nimbex!Rectangular ";
  if (shapeIndex == 1) start = "Nimbex!Circular ";
  const char* colour = "";
  if (colorIndex == 0) colour = "Green";
  if (colorIndex == 1) colour = "Amber";
  // The longest combination has 24 characters: it always fits.
  std::snprintf(gauge, sizeof gauge, "%s%s", start, colour);
}

std::string BuildReportText(const char* panelPath, int window) {
  char windowName[32];
  std::snprintf(windowName, sizeof windowName, "Window%02d", window);
  std::string text = std::string("Panel Successfully Updated.\n\nPanel file: ") + panelPath +
                     "\nWindow added: " + windowName;
  if (window >= 0 && window <= 8) {
    text += "\n(should be accessible through Shift-" + std::to_string(window + 1) + " keypress)";
  } else {
    text += " (accessible through the 'View' menu)";
  }
  return text;
}
