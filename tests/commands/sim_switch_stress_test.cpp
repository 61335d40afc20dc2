// The simulator radios pressed quickly, many times, while scans run, with the
// add button pressed between: the dialog ends on the last simulator chosen,
// and an add writes only the aircraft the lists name at that moment.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "panel/add_gauge_values.h"
#include "tests/commands/setup_dialog_driver.h"
#include "tests/support/aircraft_cfg.h"

namespace {

constexpr int kAircraft = 400;

// Runs the dialog thread's events for `ms` milliseconds.
void Spin(int ms) {
  QElapsedTimer timer;
  timer.start();
  do {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
  } while (timer.elapsed() < ms);
}

std::string Numbered(const char* prefix, int i) {
  char text[32];
  std::snprintf(text, sizeof text, "%s%04d", prefix, i);
  return text;
}

// The selected item's text, or "" when the list has no selection.
std::string SelectedText(const CComboBox& list) {
  const int selected = list.GetCurSel();
  char text[256] = {};
  if (selected == CB_ERR || list.GetLBTextLen(selected) >= static_cast<int>(sizeof text)) return "";
  list.GetLBText(selected, text);
  return text;
}

TEST(SimSwitchStress, QuickSwitchesEndOnTheLastSimulatorAndAddWritesOnlyItsAircraft) {
  FsxUser fsx;
  MessageBoxRecorder boxes;
  // FS2004 in a folder chosen by hand, FSX from the registry; each with its
  // own aircraft, each panel naming its aircraft.
  const std::string fs9 = fsx.user.dir.MakeDir("fs9");
  fsx.user.dir.Write("fs9/fs9.exe", "");
  fsx.user.dir.Write("home/.config/Gaugefit.cfg", "[GENERAL]\r\nLastUsedVer=FSX\r\nfs9Dir=" + fs9 + "\r\n");
  std::vector<std::string> panels;
  for (int i = 0; i < kAircraft; ++i) {
    const std::string name = Numbered("", i);
    panels.push_back(fsx.AddAircraft("X" + name, {{"FsxMaker" + name, "M", "V", ""}},
                                     "[Window Titles]\r\nWindow00=fsx " + name + "\r\n"));
    const std::string folder = "fs9/Aircraft/Y" + name;
    fsx.user.dir.Write(folder + "/aircraft.cfg", FltsimSection(0, {"", "Fs9Maker" + name, "M", "V", ""}, "\r\n"));
    panels.push_back(
        fsx.user.dir.Write(folder + "/panel/panel.cfg", "[Window Titles]\r\nWindow00=fs9 " + name + "\r\n"));
  }
  // The panel path a report names, or "" when the box is no report.
  const auto reportedPanel = [](const MessageBoxRecord& box) {
    const std::string start = "Panel Successfully Updated.\n\nPanel file: ";
    if (box.caption != "Report" || box.text.rfind(start, 0) != 0) return std::string();
    return box.text.substr(start.size(), box.text.find('\n', start.size()) - start.size());
  };
  std::set<std::string> written;  // as the reports name them, spelled as on disk
  std::mt19937 random(12345);
  TestSetupDlg dialog;
  RunSetupDialog(dialog, [&] {
    for (int round = 0; round < 40; ++round) {
      const bool toFsx = round % 2 == 1;
      dialog.Click(toFsx ? IDC_FSX : IDC_FS2004);
      Spin(static_cast<int>(random() % 25));
      // Add pressed at whatever moment the scan has reached: until its fills
      // are done the lists name no aircraft; then they name the first
      // aircraft of the simulator just chosen, and only that one is written.
      const std::string shown = SelectedText(dialog.m_manufacturer);
      dialog.Click(IDC_ADD_GAUGE);
      ASSERT_EQ(boxes.shown.size(), 1u);
      const MessageBoxRecord box = boxes.Take();
      const std::string panel = reportedPanel(box);
      if (!panel.empty()) {
        EXPECT_EQ(shown, toFsx ? "FsxMaker0000" : "Fs9Maker0000") << "round " << round;
        EXPECT_EQ(panel, toFsx ? fsx.ListedPanelPath("X0000") : fs9 + "/Aircraft/Y0000/panel/panel.cfg");
        written.insert(toFsx ? panels[0] : panels[1]);
      } else {
        EXPECT_TRUE(box.text == kSelectAircraftText || box.text == kAlreadyUpdatedText) << box.text;
      }
    }
    ASSERT_TRUE(WaitForScan(dialog));
    EXPECT_EQ(dialog.m_fsx.GetCheck(), BST_CHECKED);
    EXPECT_EQ(TextOf(dialog.m_location), fsx.shownLocation);
    std::vector<std::string> expected;
    for (int i = 0; i < kAircraft; ++i) expected.push_back(Numbered("FsxMaker", i));
    EXPECT_EQ(ItemsOf(dialog.m_manufacturer), expected);

    ASSERT_TRUE(dialog.PickAircraft("FsxMaker0123", "M", "V"));
    dialog.Click(IDC_ADD_GAUGE);
    EXPECT_EQ(reportedPanel(boxes.Take()), fsx.ListedPanelPath("X0123"));
    written.insert(panels[2 * 123]);
  });
  for (const std::string& panel : panels) {
    const bool added = ReadFileOrFail(panel).find("Nimbex") != std::string::npos;
    EXPECT_EQ(added, written.count(panel) == 1) << panel;
  }
}

}  // namespace
