// Drives the real main dialog in the tests: the dialog with its controls
// opened up, a recorder of the message boxes it shows, a run of the dialog
// under a script, waiting for its scan, and a fake user whose Wine prefix
// holds an FSX installation.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/resource.h"
#include "app/setup_dlg.h"
#include "tests/support/dialog_support.h"
#include "tests/support/fake_user.h"
#include "tests/support/qt_support.h"
#include "tests/support/test_setup_dlg.h"

// The main dialog with its controls and library reachable by the tests.

// Records every message box while it lives; nothing is shown.
class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  std::vector<MessageBoxRecord> shown;
  // The one box shown since the last Take; fails the test when there was
  // not exactly one.
  MessageBoxRecord Take();
};

// Runs `dialog` modally, runs `script` once it shows, then closes it.
void RunSetupDialog(TestSetupDlg& dialog, const std::function<void()>& script);

// Processes events until no scan runs, the status line is empty and the three
// lists are usable.
bool WaitForScan(TestSetupDlg& dialog);

// A value of the settings file; "-NOTD-" when it is missing.
std::string SettingsValue(const FakeUser& user, const char* key);

// One [fltsim.N] section's display keys, and its panel key when not empty.
struct TestVariation {
  std::string manufacturer;
  std::string model;
  std::string variation;
  std::string panel;
};

// A fake user with FSX installed in the Wine prefix at the place its registry
// value names, and FSX recorded as the last simulator used.
class FsxUser {
 public:
  FsxUser();

  // Writes SimObjects/Airplanes/<folder>/aircraft.cfg with the variations and
  // the panel file of each panel folder they name, holding `panelText`.
  // Returns the path of the first variation's panel file.
  std::string AddAircraft(const std::string& folder, const std::vector<TestVariation>& variations,
                          const std::string& panelText = "[Window Titles]\n");

  // The panel path as the scan lists it: the folder the registry names
  // (ending in a separator, so the next one doubles it) and the rest.
  std::string ListedPanelPath(const std::string& folder, const std::string& panelFolder = "panel") const {
    return shownLocation + "/SimObjects/Airplanes/" + folder + "/" + panelFolder + "/panel.cfg";
  }

  FakeUser user;
  std::string fsxFolder;      // the FSX folder, without a trailing '/'
  std::string fsxRelative;    // the same, relative to user.dir
  std::string shownLocation;  // what the location box shows for it
};
