// The settings file "Gaugefit.cfg" in the user's application-data folder:
// section "GENERAL" with "LastUsedVer" ("fs9", "FSX", "P3D" or "Unknown") and
// the folders the user chose by hand, "fs9Dir" and "FSXDir". The operations
// on it are members of CAircraftLibrary (library/aircraft_library.h).
#pragma once

#include "library/aircraft_library.h"
#include "platform/win_types.h"

// The settings file's full path, filled anew by every GetSettingsPath call.
extern char s_settingsPath[MAX_PATH];
// The last simulator folder ResolveSimFolder found; what the dialog shows.
// Only the dialog's thread writes it: a scan works on its own copy, taken
// when it starts.
extern char s_simFolder[MAX_PATH];

// The settings file's path in s_settingsPath, or null when there is no
// application-data folder or the whole path does not fit MAX_PATH.
const char* GetSettingsPath();

// Where a simulator's folder was found.
enum class SimFolderSource {
  kNone,      // no folder: nothing in the settings file nor in the registry
  kSettings,  // the folder the user chose, from the settings file
  kRegistry,  // the simulator's registry value, as a path of this machine
};

// The rule that finds the folder of `version`, reading only: the settings
// file's folder key when it is there (even empty), else the simulator's
// registry value. Without a settings path, or for a version other than
// FS2004 and FSX, there is none. Puts the folder into `folder` ("" when none)
// and returns where it came from. ResolveSimFolder is this rule for the
// current version; SelectVersion also records the version first.
SimFolderSource FindSimFolder(SimVersion version, char (&folder)[MAX_PATH]);
