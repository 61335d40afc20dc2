// The whole road on real files: a fresh user whose Wine prefix holds the demo
// FSX installation, from the first start of the dialog through the added
// window to the folder chooser.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/mfc/shlobj.h"
#include "tests/commands/setup_dialog_driver.h"

namespace {

namespace fs = std::filesystem;

constexpr char kFsxOnC[] = "Program Files/Microsoft Games/Microsoft Flight Simulator X";
constexpr char kFsxRegistry[] =
    "[Software\\\\Wow6432Node\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\10.0] 1600000000\n"
    "\"SetupPath\"=\"C:\\\\Program Files\\\\Microsoft Games\\\\Microsoft Flight Simulator X\\\\\"\n";

// The demo panel of the Kestrel 172 after the start-up gauge was added as
// its fifth window: the title after the last one, the section at the end.
std::string Kestrel172WithNimbex(const std::string& before) {
  const std::string lastTitle = "Window03=Throttle Quadrant\r\n";
  std::string after = before;
  const size_t at = after.find(lastTitle);
  if (at == std::string::npos) return "<the demo panel changed>";
  after.insert(at + lastTitle.size(), "Window04=Nimbex\r\n");
  after +=
      "[Window04]\r\n"
      "size_mm=400,400\r\n"
      "window_size_ratio=1.000\r\n"
      "position=6\r\n"
      "visible=0\r\n"
      "window_size=0.250,0.330\r\n"
      "Gauge00=Nimbex!Rectangular Green, 0, 0, 400, 359\r\n"
      "Gauge01=NimbexControl!Nimbex Range Switch, 0, 359, 80, 40\r\n"
      "Gauge02=NimbexControl!Nimbex Mode Switch, 320, 359, 80, 40\r\n";
  return after;
}

TEST(EndToEnd, FromAFreshStartToAnAddedWindowAndBack) {
  FakeUser user;
  user.WriteSystemReg(kFsxRegistry);
  const std::string fsx = user.MakeOnC(kFsxOnC);
  fs::copy(fs::path(GAUGEFIT_SOURCE_DIR) / "demo/FSX", fsx, fs::copy_options::recursive);
  const std::string fs2004Copy = user.dir.MakeDir("disk/FS2004");
  fs::copy(fs::path(GAUGEFIT_SOURCE_DIR) / "demo/FS2004", fs2004Copy, fs::copy_options::recursive);
  const std::string panel = fsx + "/SimObjects/Airplanes/Kestrel 172/panel/panel.cfg";
  const std::string original = ReadFileOrFail(panel);
  ASSERT_FALSE(original.empty());

  const std::string notASim = user.dir.MakeDir("disk/Not a simulator");
  std::vector<std::string> browserAnswers = {notASim, fs2004Copy};
  SetFolderBrowserOverride([&browserAnswers](const char*, std::string* chosen) {
    if (browserAnswers.empty()) return false;
    *chosen = browserAnswers.front();
    browserAnswers.erase(browserAnswers.begin());
    return true;
  });

  MessageBoxRecorder boxes;
  TestSetupDlg dialog;
  RunSetupDialog(dialog, [&] {
    // First start: no settings, so FS2004, which has no folder here.
    EXPECT_EQ(dialog.m_fs2004.GetCheck(), BST_CHECKED);
    EXPECT_EQ(TextOf(dialog.m_location), "");
    EXPECT_EQ(SettingsValue(user, "LastUsedVer"), "fs9");

    dialog.Click(IDC_FSX);
    EXPECT_EQ(TextOf(dialog.m_location), fsx + "/");
    ASSERT_TRUE(WaitForScan(dialog));
    const std::vector<std::string> manufacturers = ItemsOf(dialog.m_manufacturer);
    EXPECT_EQ(manufacturers.size(), 3u);
    EXPECT_EQ(dialog.m_manufacturer.FindStringExact(-1, "Osprey Aircraft"), 1) << manufacturers.size();

    ASSERT_TRUE(dialog.PickAircraft("Kestrel Aviation", "K-172 Skylane", "Red and White"));
    dialog.Click(IDC_ADD_GAUGE);
    MessageBoxRecord box = boxes.Take();
    EXPECT_EQ(box.text, "Panel Successfully Updated.\n\nPanel file: " + fsx +
                            "//SimObjects/Airplanes/Kestrel 172/panel/panel.cfg\nWindow added: Window04\n"
                            "(should be accessible through Shift-5 keypress)");
    EXPECT_EQ(box.caption, "Report");
    EXPECT_EQ(box.type, MB_OK | MB_ICONINFORMATION);
    EXPECT_EQ(ReadFileOrFail(panel), Kestrel172WithNimbex(original));
    EXPECT_EQ(ReadFileOrFail(fsx + "/SimObjects/Airplanes/Kestrel 172/panel/panel.bak"), original);

    dialog.Click(IDC_ADD_GAUGE);
    box = boxes.Take();
    EXPECT_EQ(box.text, "This panel is already updated...");
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(ReadFileOrFail(panel), Kestrel172WithNimbex(original));

    // FS2004 has no folder: the lists keep the FSX aircraft.
    dialog.Click(IDC_FS2004);
    EXPECT_EQ(TextOf(dialog.m_location), "");
    EXPECT_EQ(ItemsOf(dialog.m_manufacturer), manufacturers);
    EXPECT_EQ(SelectedOf(dialog.m_variation), "Red and White");

    // A folder without fs9.exe is refused...
    dialog.Click(IDC_CHANGE);
    box = boxes.Take();
    EXPECT_EQ(box.text, "The 'fs9.exe' file could not be found in this folder.\nIt may be the wrong folder.");
    EXPECT_EQ(box.caption, "Folder Error");
    EXPECT_EQ(box.type, MB_OK | MB_ICONERROR);
    EXPECT_EQ(TextOf(dialog.m_location), "");

    // ...the demo FS2004 folder is taken, stored and scanned.
    dialog.Click(IDC_CHANGE);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(TextOf(dialog.m_location), fs2004Copy);
    ASSERT_TRUE(WaitForScan(dialog));
    EXPECT_EQ(ItemsOf(dialog.m_manufacturer).size(), 3u);
    ASSERT_TRUE(dialog.PickAircraft("Kestrel Aviation", "K-172 Skylane", "Red and White"));
    EXPECT_EQ(SettingsValue(user, "fs9Dir"), fs2004Copy);
    EXPECT_EQ(SettingsValue(user, "LastUsedVer"), "fs9");
  });
  SetFolderBrowserOverride({});
  EXPECT_TRUE(browserAnswers.empty());
}

}  // namespace
