/*
 * Turns the user's choices into the values the add command works with, and file errors into
 * sentences it can show. The dialog code first finds the library entry, then builds its panel
 * path, checks where that path really leads, and only then converts sizes and builds the gauge
 * name. The functions keep no state between calls; results go back through return values and
 * output parameters. The failure texts embed one clause made from an errno value, so a cause is
 * worded the same way whichever step hit it.
 */
#include "panel/add_gauge_values.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/files/real_path.h"
#include "platform/path_sep.h"
#include "platform/text.h"

// Shown both when a list has no usable selection and when the three texts match no library entry.
const char* const kSelectAircraftText = "Please select an aircraft.";
const char* const kNoPanelFileText = "This aircraft has no panel file...";
const char* const kAlreadyUpdatedText = "This panel is already updated...";
// The last sentence holds because the command checks the location before it looks for a window
// slot or makes the backup.
const char* const kPanelOutsideText =
    "This aircraft's panel.cfg leads outside the simulator folder (through a symbolic link).\n"
    "Nothing was read or written.";
const char* const kPanelPathTooLongText =
    "The path of this aircraft's panel file is too long.\n"
    "Nothing was read or written.";
const char* const kBadWidthText = "The width must be a whole number of percent, for example 25.";
const char* const kBadHeightText = "The height must be a whole number of percent, for example 33.";

// With duplicate entries the lowest index wins, and an empty library gives -1. The caller must
// test for -1 before passing the result to GetEntry. All three texts have the same type, so
// swapped arguments would still compile.
int FindAircraftEntry(const CAircraftLibrary& library, const char* manufacturer, const char* type,
                      const char* variation) {
  for (int i = 0; i < library.GetCount(); ++i) {
    if (EntryMatches(*library.GetEntry(i), manufacturer, type, variation)) return i;
  }
  return -1;
}

bool BuildPanelPath(const AircraftEntry& entry, char (&path)[MAX_PATH]) {
  char panelFolder[100];
  // The && keeps a folder name that could not be built from being formatted into the path.
  return PanelFolderName(entry.panel, panelFolder, sizeof panelFolder) &&
         FormatFits(path, sizeof path, "%s" PATH_SEP "%s" PATH_SEP "panel.cfg", entry.folder, panelFolder);
}

bool ReadPercent(const char* text, int* percent) {
  char first8[9];
  // Cutting to 8 characters also keeps the number within int: the largest possible is 99999999.
  // Leading spaces use up part of the 8.
  std::snprintf(first8, sizeof first8, "%s", text);
  return std::sscanf(first8, "%d", percent) == 1;
}

float PercentToFraction(int percent) {
  const float scale = 0.01f;
  // The outer cast rounds the product to float even where the compiler computes in wider
  // precision.
  return static_cast<float>(static_cast<float>(percent) * scale);
}

void BuildGaugeText(int shapeIndex, int colorIndex, char (&gauge)[50]) {
  const char* start = "Nimbex!NoGaugeDefined";
  // The trailing space separates shape from colour: shape 1 with colour 0 gives "Nimbex!Circular
  // Green".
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
  std::string text =
      std::string("Panel Successfully Updated.\n\nPanel file: ") + panelPath + "\nWindow added: " + windowName;
  // Windows 0 to 8 map to Shift-1 to Shift-9, so window 3 is reported as Window03 with Shift-4,
  // while window 9 gets the menu hint.
  if (window >= 0 && window <= 8) {
    text += "\n(should be accessible through Shift-" + std::to_string(window + 1) + " keypress)";
  } else {
    text += " (accessible through the 'View' menu)";
  }
  return text;
}

FileResult CheckPanelInside(const char* panelPath, const char* simFolder, const char* aircraftFolder, bool* inside) {
  *inside = false;
  std::string panel;
  FileResult r = ResolveRealPath(panelPath, &panel);
  if (!r.ok) return r;
  // The backup is written beside the panel file as its path spells it, so
  // that folder must stay inside too.
  const std::string spelled = panelPath;
  const std::size_t slash = spelled.rfind(PATH_SEP[0]);
  std::string folder;
  // The temporary string from substr lives until the call returns, so its c_str() stays valid
  // here. A bare file name has the current folder as its folder.
  r = ResolveRealPath(slash == std::string::npos ? "." : spelled.substr(0, slash).c_str(), &folder);
  if (!r.ok) return r;

  const std::string aircraft = aircraftFolder;
  const std::size_t cut = aircraft.rfind(PATH_SEP[0]);
  // For an aircraft folder "sim/planes/a1" this is "sim/planes"; without a separator it is empty
  // and the loop skips it.
  const std::string aircraftRoot = cut == std::string::npos ? std::string() : aircraft.substr(0, cut);
  for (const std::string& root : {std::string(simFolder), aircraftRoot}) {
    std::string real;
    // A root that is empty or cannot be resolved only drops out as a candidate; if neither root is
    // usable, the result is ok with `inside` false.
    if (root.empty() || !ResolveRealPath(root.c_str(), &real).ok) continue;
    // Both places must lie under the same root.
    if (IsPathInside(panel, real) && IsPathInside(folder, real)) {
      *inside = true;
      break;
    }
  }
  return FileResult{true, 0};
}

// Returns a clause without a final full stop, because the callers add their own punctuation.
std::string DescribeFileError(int error, const char* file) {
  const std::string name = file;
  switch (error) {
    case EACCES:
      return name + " or its folder is read-only";
    case EPERM:
      return name + " or its folder is locked against changes (immutable or append-only)";
    case EROFS:
      return "the disk is read-only";
    case ENOSPC:
#ifdef EDQUOT
    // An exhausted disk quota is reported like a full disk; the guard is for platforms that do not
    // define this code.
    case EDQUOT:
#endif
      return "the disk is full";
    case EFBIG:
      return "the file is too large";
    case ENOMEM:
      return "there is not enough memory";
    case EIO:
      return "the disk reported an input/output error";
#ifdef ESTALE
    case ESTALE:
      return "the network share holding " + name + " no longer answers for it";
#endif
    case ENOENT:
    case ENOTDIR:
      return name + " or its folder is missing";
    case EISDIR:
      return name + " is a folder";
    case EINVAL:
      return name + " is not an ordinary file";
    case ELOOP:
      return name + " is a symbolic link that leads round in a circle";
    case ENAMETOOLONG:
      return "the path of " + name + " is too long";
    case EINTR:
      return "the operation was interrupted";
    // Handled apart from the default, where strerror would describe 0 as success.
    case 0:
      return "the cause is not known";
    case EBUSY:
    case ETXTBSY:
      return name + " is in use";
    default:
      return "the system reported error " + std::to_string(error) + " (" + std::strerror(error) + ")";
  }
}

std::string ReadFailedText(int error) {
  return "The panel file could not be read: " + DescribeFileError(error, "panel.cfg") + ".\nNothing was changed.";
}

// The promise about the backup relies on PrepareWindowSlot testing replaceability before it copies
// the panel.
std::string PanelLockedText(int error) {
  return "The panel file cannot be changed: " + DescribeFileError(error, "panel.cfg") +
         ".\nNothing was changed; no backup was made.";
}

std::string BackupFailedText(int error) {
  return "The backup copy panel.bak could not be written: " + DescribeFileError(error, "panel.bak") +
         ".\nThe panel file was left as it was; nothing was added.";
}

std::string PanelWriteFailedText(const FileResult& result) {
  // Here the new panel is already in place, so the closing text about an untouched file would be
  // false.
  if (result.replaced) {
    return "The window was written into the panel file, but the disk did not confirm it: " +
           DescribeFileError(result.error, "panel.cfg") +
           ".\nThe change may be lost if the computer stops now; panel.bak holds the panel as it was before.";
  }
  return "The panel file could not be written: " + DescribeFileError(result.error, "panel.cfg") +
         ".\nIt was left as it was; nothing was added.";
}
