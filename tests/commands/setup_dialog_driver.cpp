/*
 * Runs the main dialog under a test script with no person at the screen. FsxUser lays out the
 * simulator folder, registry and settings on disk, and has to be built before the dialog starts so
 * that there is something to find; aircraft are added to it the same way. RunSetupDialog then runs
 * the script, which calls WaitForScan before it relies on the scanned lists. Boxes shown meanwhile
 * go through one global observer into MessageBoxRecorder, and Take checks and empties it.
 */
#include "tests/commands/setup_dialog_driver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <thread>

#include "platform/profile/profile.h"
#include "tests/support/aircraft_cfg.h"

MessageBoxRecorder::MessageBoxRecorder() {
  AfxSetMessageBoxObserver([this](const MessageBoxRecord& record) { shown.push_back(record); });
}

MessageBoxRecorder::~MessageBoxRecorder() { AfxSetMessageBoxObserver({}); }

MessageBoxRecord MessageBoxRecorder::Take() {
  EXPECT_EQ(shown.size(), 1u) << "message boxes shown";
  // The check above does not stop the test, and back() on an empty vector is undefined. The filler
  // record fits no expected text, so the caller's own checks fail too.
  MessageBoxRecord record = shown.empty() ? MessageBoxRecord{"<none>", "<none>", 0xFFFF} : shown.back();
  shown.clear();
  return record;
}

void RunSetupDialog(TestSetupDlg& dialog, const std::function<void()>& script) {
  // The script may close the dialog as the user would ("Close", Esc).
  const INT_PTR result = RunDialog(dialog, script);
  EXPECT_TRUE(result == kDialogLeftOpen || result == IDCANCEL) << result;
}

bool WaitForScan(TestSetupDlg& dialog) {
  return WaitUntil([&dialog] {
    return !dialog.ScanRunning() && TextOf(dialog.m_status).empty() && dialog.m_manufacturer.IsWindowEnabled() &&
           dialog.m_model.IsWindowEnabled() && dialog.m_variation.IsWindowEnabled();
  });
}

std::string SettingsValue(const FakeUser& user, const char* key) {
  char value[MAX_PATH];
  // The default tells a missing key from one stored with an empty value.
  GetPrivateProfileStringA("GENERAL", key, "-NOTD-", value, sizeof value, user.SettingsFile().c_str());
  return value;
}

namespace {

constexpr char kFsxOnC[] = "Program Files/Microsoft Games/Microsoft Flight Simulator X";
// The machine hive's FSX key as Wine stores it: every backslash doubled.
constexpr char kFsxRegistry[] =
    "[Software\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\10.0] 1600000000\n"
    "\"SetupPath\"=\"C:\\\\Program Files\\\\Microsoft Games\\\\Microsoft Flight Simulator X\\\\\"\n";

}  // namespace

FsxUser::FsxUser() {
  fsxFolder = user.MakeOnC(kFsxOnC);
  fsxRelative = std::string("prefix/drive_c/") + kFsxOnC;
  // The registry value ends in a separator, and the translation keeps it.
  shownLocation = fsxFolder + "/";
  user.WriteSystemReg(kFsxRegistry);
  user.dir.Write("home/.config/Gaugefit.cfg", "[GENERAL]\r\nLastUsedVer=FSX\r\n");
  user.dir.Write(fsxRelative + "/fsx.exe", "");
}

std::string FsxUser::AddAircraft(const std::string& folder, const std::vector<TestVariation>& variations,
                                 const std::string& panelText) {
  const std::string base = fsxRelative + "/SimObjects/Airplanes/" + folder;
  std::string cfg;
  std::string firstPanel;
  for (size_t i = 0; i < variations.size(); ++i) {
    const TestVariation& v = variations[i];
    cfg += FltsimSection(static_cast<int>(i), {"", v.manufacturer, v.model, v.variation, v.panel}, "\r\n");
    const std::string panelFolder = v.panel.empty() ? "panel" : "panel." + v.panel;
    const std::string panel = user.dir / (base + "/" + panelFolder + "/panel.cfg");
    // Variations may share a panel folder, so a file that is already there is kept and written
    // once. A panel key ga gives panel.ga/panel.cfg, an empty one panel/panel.cfg.
    if (!FileExists(panel)) user.dir.Write(base + "/" + panelFolder + "/panel.cfg", panelText);
    if (i == 0) firstPanel = panel;
  }
  user.dir.Write(base + "/aircraft.cfg", cfg);
  return firstPanel;
}
