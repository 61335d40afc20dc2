// The commands of the real main dialog on Windows: the add command's report
// names the panel file by its Windows path, and a panel that cannot be
// backed up or replaced (read-only attribute, held open by another program)
// is reported and keeps every byte; "Change..." opens the shell's own
// folder browser.
#include <gtest/gtest.h>

#include <string>

#include "app/resource.h"
#include "app/setup_dlg.h"
#include "panel/add_gauge_values.h"
#include "tests/mfc/test_dialog.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_setup_dlg.h"
#include "tests/support/win_settings.h"
// COM, for the folder browser; after the system header of win_types.h.
#include <objbase.h>

namespace {

constexpr UINT kErrorBox = MB_OK | MB_ICONERROR;
const std::string kPanel =
    "// tuned by hand\r\n[Window Titles]\r\nWindow00=Main Panel\r\n\r\n[Window00]\r\nfile=main.bmp\r\n";

std::string BackupOf(const std::string& panel) { return panel.substr(0, panel.size() - 3) + "bak"; }

// A user whose settings name an FSX folder with one aircraft per test case,
// each in its own folder with the panel above.
class AddGaugeOnWindows : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_settings.path().empty());
    m_sim = m_dir.MakeDir("Flight Simulator X");
    for (char& c : m_sim) {
      if (c == '/') c = '\\';
    }
    m_dir.Write("Flight Simulator X/fsx.exe", "");
    m_settings.Write("[GENERAL]\r\nLastUsedVer=FSX\r\nFSXDir=" + m_sim + "\r\n");
    AfxSetMessageBoxObserver([this](const MessageBoxRecord& box) { m_boxes.push_back(box); });
  }
  void TearDown() override { AfxSetMessageBoxObserver({}); }

  // Adds the aircraft "Generic <model> Red" and returns its panel file's path.
  std::string AddAircraft(const std::string& model) {
    const std::string base = "Flight Simulator X/SimObjects/Airplanes/" + model;
    m_dir.Write(base + "/aircraft.cfg", "[fltsim.0]\r\ntitle=Generic " + model +
                                            "\r\nui_manufacturer=Generic\r\nui_type=" + model +
                                            "\r\nui_variation=Red\r\n");
    m_dir.Write(base + "/panel/panel.cfg", kPanel);
    return m_sim + "\\SimObjects\\Airplanes\\" + model + "\\panel\\panel.cfg";
  }

  MessageBoxRecord TakeBox() {
    EXPECT_EQ(m_boxes.size(), 1u) << "message boxes shown";
    const MessageBoxRecord box = m_boxes.empty() ? MessageBoxRecord{"<none>", "<none>", 0} : m_boxes.back();
    m_boxes.clear();
    return box;
  }

  SettingsFileAside m_settings;
  TempDir m_dir;
  std::string m_sim;
  std::vector<MessageBoxRecord> m_boxes;
};

TEST_F(AddGaugeOnWindows, TheReportNamesThePanelByItsWindowsPath) {
  const std::string panel = AddAircraft("Trainer");
  TestSetupDlg dialog;
  RunDialog(dialog, [&] {
    ASSERT_TRUE(WaitUntil([&] { return dialog.ScanDone(); }));
    ASSERT_TRUE(dialog.PickAircraft("Generic", "Trainer", "Red"));
    dialog.Click(IDC_ADD_GAUGE);
    const MessageBoxRecord box = TakeBox();
    EXPECT_EQ(box.text, "Panel Successfully Updated.\n\nPanel file: " + panel +
                            "\nWindow added: Window01\n(should be accessible through Shift-2 keypress)");
    EXPECT_EQ(box.caption, "Report");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
  });
  const std::string added = ReadFileOrFail(panel);
  EXPECT_EQ(added.substr(0, added.find("[Window00]")),
            "// tuned by hand\r\n[Window Titles]\r\nWindow00=Main Panel\r\nWindow01=Nimbex\r\n\r\n");
  EXPECT_NE(added.find("[Window01]\r\nsize_mm=400,400\r\n"), std::string::npos);
  EXPECT_EQ(ReadFileOrFail(BackupOf(panel)), kPanel);
}

TEST_F(AddGaugeOnWindows, APanelThatCannotBeBackedUpOrReplacedIsReportedAndKept) {
  struct Case {
    const char* model;
    std::string message;
  };
  const std::string readOnly = AddAircraft("ReadOnly");
  ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  // A folder where the backup goes: no system copies a file over it (a
  // read-only panel.bak is not enough under Wine run as root, which writes
  // it all the same).
  const std::string oldBackup = AddAircraft("OldBackup");
  m_dir.Write("Flight Simulator X/SimObjects/Airplanes/OldBackup/panel/panel.bak/keep.txt", "old backup\r\n");
  // Another program writes the panel and lets others only read it.
  const std::string held = AddAircraft("Held");
  const HANDLE writer = CreateFileA(held.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  const Case cases[] = {
      {"ReadOnly", PanelLockedText(EACCES)},
      {"OldBackup", BackupFailedText(EACCES)},
      {"Held", PanelLockedText(EBUSY)},
  };

  TestSetupDlg dialog;
  RunDialog(dialog, [&] {
    ASSERT_TRUE(WaitUntil([&] { return dialog.ScanDone(); }));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.model);
      ASSERT_TRUE(dialog.PickAircraft("Generic", c.model, "Red"));
      dialog.Click(IDC_ADD_GAUGE);
      const MessageBoxRecord box = TakeBox();
      EXPECT_EQ(box.text, c.message);
      EXPECT_EQ(box.caption, "Error");
      EXPECT_EQ(box.type, kErrorBox);
    }
  });
  CloseHandle(writer);
  for (const std::string& panel : {readOnly, oldBackup, held}) EXPECT_EQ(ReadFileOrFail(panel), kPanel) << panel;
  // A panel that may not be replaced is refused before its backup is made.
  for (const std::string& panel : {readOnly, held}) {
    EXPECT_EQ(GetFileAttributesA(BackupOf(panel).c_str()), INVALID_FILE_ATTRIBUTES) << panel;
  }
  EXPECT_EQ(ReadFileOrFail(BackupOf(oldBackup) + "\\keep.txt"), "old backup\r\n");
  EXPECT_EQ(GetFileAttributesA(readOnly.c_str()) & FILE_ATTRIBUTE_READONLY,
            static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
  SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(AddGaugeOnWindows, WithoutAnAircraftOrWithBadSizesNothingIsWritten) {
  const std::string panel = AddAircraft("Trainer");
  TestSetupDlg dialog;
  RunDialog(dialog, [&] {
    ASSERT_TRUE(WaitUntil([&] { return dialog.ScanDone(); }));
    // Texts in the lists that name no entry of the library.
    dialog.m_variation.SetCurSel(dialog.m_variation.AddString("Blue"));
    dialog.Click(IDC_ADD_GAUGE);
    MessageBoxRecord box = TakeBox();
    EXPECT_EQ(box.text, kSelectAircraftText);
    EXPECT_EQ(box.caption, "commands_test");  // the program's name
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));

    ASSERT_TRUE(dialog.PickAircraft("Generic", "Trainer", "Red"));
    dialog.m_width.SetWindowText("abc");
    dialog.Click(IDC_ADD_GAUGE);
    EXPECT_EQ(TakeBox().text, kBadWidthText);
    dialog.m_width.SetWindowText("25");
    dialog.m_height.SetWindowText("");
    dialog.Click(IDC_ADD_GAUGE);
    EXPECT_EQ(TakeBox().text, kBadHeightText);
  });
  EXPECT_EQ(ReadFileOrFail(panel), kPanel);
  EXPECT_EQ(GetFileAttributesA(BackupOf(panel).c_str()), INVALID_FILE_ATTRIBUTES);
}

// What the folder browser showed when it opened; it is then cancelled.
struct BrowserSeen {
  HWND mainDialog = nullptr;
  bool opened = false;
  bool titleShown = false;
  bool hasEditField = false;
  bool newFolderButtonShown = false;
};
BrowserSeen* g_browser = nullptr;

BOOL CALLBACK LookAtChild(HWND child, LPARAM) {
  char name[32] = "";
  char text[128] = "";
  GetClassNameA(child, name, sizeof name);
  GetWindowTextA(child, text, sizeof text);
  const std::string caption = text;
  if (caption == "Select FSX installation folder") g_browser->titleShown = true;
  if (std::string(name) == "Edit" && IsWindowVisible(child)) g_browser->hasEditField = true;
  if (std::string(name) == "Button" && IsWindowVisible(child) && caption.find("New Folder") != std::string::npos) {
    g_browser->newFolderButtonShown = true;
  }
  return TRUE;
}

BOOL CALLBACK CancelBrowser(HWND window, LPARAM) {
  char name[32] = "";
  GetClassNameA(window, name, sizeof name);
  if (window == g_browser->mainDialog || std::string(name) != "#32770" || !IsWindowVisible(window)) return TRUE;
  g_browser->opened = true;
  EnumChildWindows(window, LookAtChild, 0);
  PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
  return FALSE;
}

TEST_F(AddGaugeOnWindows, ChangeOpensTheShellsFolderBrowserAndCancelChangesNothing) {
  // As the program's start does: the browser's newer layout needs COM.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  TestSetupDlg dialog;
  BrowserSeen seen;
  RunDialog(dialog, [&] {
    ASSERT_TRUE(WaitUntil([&] { return dialog.ScanDone(); }));
    seen.mainDialog = dialog.GetSafeHwnd();
    g_browser = &seen;
    // The browser runs its own loop, which dispatches this thread timer.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
      if (g_browser != nullptr && !g_browser->opened) EnumThreadWindows(GetCurrentThreadId(), CancelBrowser, 0);
    });
    dialog.Click(IDC_CHANGE);
    KillTimer(nullptr, timer);
    g_browser = nullptr;
    char location[MAX_PATH];
    dialog.m_location.GetWindowText(location, sizeof location);
    EXPECT_EQ(std::string(location), m_sim);
  });
  if (SUCCEEDED(com)) CoUninitialize();
  EXPECT_TRUE(seen.opened);
  EXPECT_TRUE(seen.titleShown);
  EXPECT_TRUE(seen.hasEditField);
  EXPECT_FALSE(seen.newFolderButtonShown);
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_NE(m_settings.Read().find("FSXDir=" + m_sim + "\r\n"), std::string::npos);
}

}  // namespace
