// The simulator radios and the folder chooser of the real main dialog.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>

#include <string>
#include <vector>

#include "platform/mfc/shlobj.h"
#include "platform/profile/profile.h"
#include "tests/commands/setup_dialog_driver.h"

namespace {

using Strings = std::vector<std::string>;

// Puts a scripted browser in place of the real one while it lives.
class ScriptedBrowser {
 public:
  // `choose` gets the title and gives the chosen folder, or false for cancel.
  explicit ScriptedBrowser(std::function<bool(std::string* chosen)> choose) {
    SetFolderBrowserOverride([this, choose](const char* title, std::string* chosen) {
      titles.push_back(title != nullptr ? title : "<null>");
      return choose(chosen);
    });
  }
  ~ScriptedBrowser() { SetFolderBrowserOverride({}); }
  ScriptedBrowser(const ScriptedBrowser&) = delete;
  ScriptedBrowser& operator=(const ScriptedBrowser&) = delete;
  Strings titles;
};

class SimCommands : public ::testing::Test {
 protected:
  void SetUp() override { fsx.AddAircraft("Trainer", {{"Generic", "Trainer", "Red", ""}}); }
  // Another FSX folder, with its program file named `executable` and one
  // aircraft (Acme Jet Blue); returns its path.
  std::string OtherFsxFolder(const char* executable) {
    const std::string folder = fsx.user.dir.MakeDir("games/My FSX");
    fsx.user.dir.Write(std::string("games/My FSX/") + executable, "");
    fsx.user.dir.Write("games/My FSX/SimObjects/Airplanes/Jet/aircraft.cfg",
                       "[fltsim.0]\r\ntitle=Jet\r\nui_manufacturer=Acme\r\nui_type=Jet\r\nui_variation=Blue\r\n");
    fsx.user.dir.Write("games/My FSX/SimObjects/Airplanes/Jet/panel/panel.cfg", "[Window Titles]\r\n");
    return folder;
  }
  FsxUser fsx;
  MessageBoxRecorder boxes;
};

TEST_F(SimCommands, ClickingTheCheckedRadioAgainScansAfresh) {
  TestSetupDlg dialog;
  RunSetupDialog(dialog, [&] {
    ASSERT_TRUE(WaitForScan(dialog));
    EXPECT_EQ(dialog.m_fsx.GetCheck(), BST_CHECKED);
    EXPECT_EQ(TextOf(dialog.m_location), fsx.shownLocation);
    EXPECT_EQ(ItemsOf(dialog.m_manufacturer), Strings{"Generic"});

    fsx.AddAircraft("Jet", {{"Acme", "Jet", "Blue", ""}});
    dialog.m_width.SetWindowText("40");
    dialog.Click(IDC_FSX);
    ASSERT_TRUE(WaitForScan(dialog));
    EXPECT_EQ(ItemsOf(dialog.m_manufacturer), (Strings{"Acme", "Generic"}));
    EXPECT_EQ(TextOf(dialog.m_location), fsx.shownLocation);
    EXPECT_EQ(dialog.m_fsx.GetCheck(), BST_CHECKED);
    // The gauge settings are left as they are.
    EXPECT_EQ(TextOf(dialog.m_width), "40");
  });
  EXPECT_EQ(SettingsValue(fsx.user, "LastUsedVer"), "FSX");
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(SimCommands, ASimulatorWithoutAFolderEmptiesTheLocationAndKeepsTheLists) {
  TestSetupDlg dialog;
  RunSetupDialog(dialog, [&] {
    ASSERT_TRUE(WaitForScan(dialog));
    ASSERT_TRUE(dialog.PickAircraft("Generic", "Trainer", "Red"));

    dialog.Click(IDC_FS2004);
    EXPECT_EQ(dialog.m_fs2004.GetCheck(), BST_CHECKED);
    EXPECT_EQ(dialog.m_fsx.GetCheck(), BST_UNCHECKED);
    EXPECT_EQ(TextOf(dialog.m_location), "");
    EXPECT_FALSE(dialog.ScanRunning());
    EXPECT_EQ(SettingsValue(fsx.user, "LastUsedVer"), "fs9");
    for (CComboBox* list : {&dialog.m_manufacturer, &dialog.m_model, &dialog.m_variation}) {
      EXPECT_TRUE(list->IsWindowEnabled());
    }
    EXPECT_EQ(ItemsOf(dialog.m_manufacturer), Strings{"Generic"});
    EXPECT_EQ(SelectedOf(dialog.m_model), "Trainer");
    EXPECT_EQ(SelectedOf(dialog.m_variation), "Red");

    // And back: the FSX folder is shown and scanned again.
    fsx.AddAircraft("Jet", {{"Acme", "Jet", "Blue", ""}});
    dialog.Click(IDC_FSX);
    EXPECT_EQ(TextOf(dialog.m_location), fsx.shownLocation);
    ASSERT_TRUE(WaitForScan(dialog));
    EXPECT_EQ(ItemsOf(dialog.m_manufacturer), (Strings{"Acme", "Generic"}));
    EXPECT_EQ(SettingsValue(fsx.user, "LastUsedVer"), "FSX");
  });
}

TEST_F(SimCommands, CancelOrAnItemWithoutAPathChangesNothingAndShowsNothing) {
  for (const bool withItem : {false, true}) {
    SCOPED_TRACE(withItem ? "item without a path" : "cancel");
    ScriptedBrowser browser([withItem](std::string* chosen) {
      chosen->clear();
      return withItem;
    });
    TestSetupDlg dialog;
    RunSetupDialog(dialog, [&] {
      ASSERT_TRUE(WaitForScan(dialog));
      const std::string settingsOpen = ReadFileOrFail(fsx.user.SettingsFile());
      dialog.Click(IDC_CHANGE);
      EXPECT_EQ(browser.titles, Strings{"Select FSX installation folder"});
      EXPECT_EQ(TextOf(dialog.m_location), fsx.shownLocation);
      EXPECT_FALSE(dialog.ScanRunning());
      EXPECT_EQ(ItemsOf(dialog.m_manufacturer), Strings{"Generic"});
      EXPECT_EQ(ReadFileOrFail(fsx.user.SettingsFile()), settingsOpen);
    });
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(SettingsValue(fsx.user, "FSXDir"), "-NOTD-");
  }
}

TEST_F(SimCommands, AFolderWithoutTheExecutableShowsTheFolderError) {
  const std::string empty = fsx.user.dir.MakeDir("elsewhere/Empty");
  fsx.user.dir.Write("elsewhere/Wrong/fs9.exe", "");  // the other simulator's executable
  const std::string tooLong = "/" + std::string(254, 'x');
  struct Case {
    const char* lastUsed;
    std::string folder;
    const char* title;
    const char* message;
  } cases[] = {
      {"FSX", empty, "Select FSX installation folder",
       "The 'fsx.exe' file could not be found in this folder.\nIt may be the wrong folder."},
      {"FSX", fsx.user.dir / "elsewhere/Wrong", "Select FSX installation folder",
       "The 'fsx.exe' file could not be found in this folder.\nIt may be the wrong folder."},
      // The test path would not fit: the executable counts as not found.
      {"FSX", tooLong, "Select FSX installation folder",
       "The 'fsx.exe' file could not be found in this folder.\nIt may be the wrong folder."},
      {"fs9", fsx.fsxFolder, "Select FS2004 installation folder",
       "The 'fs9.exe' file could not be found in this folder.\nIt may be the wrong folder."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    fsx.user.dir.Write("home/.config/Gaugefit.cfg", std::string("[GENERAL]\r\nLastUsedVer=") + c.lastUsed + "\r\n");
    ScriptedBrowser browser([&c](std::string* chosen) {
      *chosen = c.folder;
      return true;
    });
    TestSetupDlg dialog;
    RunSetupDialog(dialog, [&] {
      ASSERT_TRUE(WaitForScan(dialog));
      const std::string location = TextOf(dialog.m_location);
      dialog.Click(IDC_CHANGE);
      EXPECT_EQ(browser.titles, Strings{c.title});
      const MessageBoxRecord box = boxes.Take();
      EXPECT_EQ(box.text, c.message);
      EXPECT_EQ(box.caption, "Folder Error");
      EXPECT_EQ(box.type, MB_OK | MB_ICONERROR);
      EXPECT_EQ(TextOf(dialog.m_location), location);
      EXPECT_FALSE(dialog.ScanRunning());
    });
    EXPECT_EQ(SettingsValue(fsx.user, "FSXDir"), "-NOTD-");
    EXPECT_EQ(SettingsValue(fsx.user, "fs9Dir"), "-NOTD-");
  }
}

TEST_F(SimCommands, AFolderWithTheExecutableInAnyCaseIsShownStoredAndScanned) {
  const std::string other = OtherFsxFolder("FSX.EXE");
  ScriptedBrowser browser([&other](std::string* chosen) {
    *chosen = other;
    return true;
  });
  TestSetupDlg dialog;
  RunSetupDialog(dialog, [&] {
    ASSERT_TRUE(WaitForScan(dialog));
    ASSERT_EQ(ItemsOf(dialog.m_manufacturer), Strings{"Generic"});
    // Recorded anew by the command, whatever the file said before.
    WritePrivateProfileStringA("GENERAL", "LastUsedVer", "fs9", fsx.user.SettingsFile().c_str());

    dialog.Click(IDC_CHANGE);
    EXPECT_EQ(TextOf(dialog.m_location), other);
    EXPECT_EQ(SettingsValue(fsx.user, "FSXDir"), other);
    EXPECT_EQ(SettingsValue(fsx.user, "LastUsedVer"), "FSX");
    ASSERT_TRUE(WaitForScan(dialog));
    EXPECT_EQ(ItemsOf(dialog.m_manufacturer), Strings{"Acme"});
    EXPECT_EQ(dialog.m_fsx.GetCheck(), BST_CHECKED);
  });
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(SettingsValue(fsx.user, "fs9Dir"), "-NOTD-");
}

// A chosen folder that cannot be stored (the settings file read-only, or a
// name a settings line cannot hold) would not be what the next start finds,
// nor what the scan, which reads the folder back from the settings, gets: the
// box would show one folder while the lists show another's aircraft. The
// user is told why, and the box, the settings and the lists stay as they were.
TEST_F(SimCommands, AFolderThatCannotBeStoredIsReportedAndChangesNothing) {
  const std::string other = OtherFsxFolder("fsx.exe");
  const std::string lineBreak = fsx.user.dir.MakeDir("games/Two\nLines");
  fsx.user.dir.Write("games/Two\nLines/fsx.exe", "");
  struct Case {
    const char* name;
    std::string folder;
    bool readOnlySettings;
    const char* why;
  } cases[] = {
      {"read-only settings file", other, true, "Gaugefit.cfg or its folder is read-only"},
      {"line break in the folder's name", lineBreak, false, "a line break"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string settings = fsx.user.SettingsFile();
    fsx.user.dir.Write("home/.config/Gaugefit.cfg", "[GENERAL]\r\nLastUsedVer=FSX\r\n");
    if (c.readOnlySettings) {
      ASSERT_EQ(::chmod(settings.c_str(), 0444), 0);
    }
    ScriptedBrowser browser([&c](std::string* chosen) {
      *chosen = c.folder;
      return true;
    });
    TestSetupDlg dialog;
    RunSetupDialog(dialog, [&] {
      ASSERT_TRUE(WaitForScan(dialog));
      ASSERT_EQ(ItemsOf(dialog.m_manufacturer), Strings{"Generic"});
      const std::string before = ReadFileOrFail(settings);
      dialog.Click(IDC_CHANGE);
      const MessageBoxRecord box = boxes.Take();
      EXPECT_NE(box.text.find(c.why), std::string::npos) << box.text;
      EXPECT_EQ(box.caption, "Folder Error");
      EXPECT_EQ(box.type, MB_OK | MB_ICONERROR);
      EXPECT_EQ(TextOf(dialog.m_location), fsx.shownLocation);
      EXPECT_FALSE(dialog.ScanRunning());
      EXPECT_EQ(ItemsOf(dialog.m_manufacturer), Strings{"Generic"});
      EXPECT_EQ(ReadFileOrFail(settings), before);
    });
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_EQ(::chmod(settings.c_str(), 0644), 0);
  }
}

// Without a settings path there is nowhere to store a chosen folder: the box
// shows it, but the folder resolves as empty, so no scan starts, the lists
// keep what they showed, and no error is reported (nothing failed).
TEST_F(SimCommands, WithoutASettingsPathAChosenFolderIsShownButNotScanned) {
  const std::string other = OtherFsxFolder("fsx.exe");
  ScriptedBrowser browser([&other](std::string* chosen) {
    *chosen = other;
    return true;
  });
  const std::string settings = fsx.user.SettingsFile();
  TestSetupDlg dialog;
  RunSetupDialog(dialog, [&] {
    ASSERT_TRUE(WaitForScan(dialog));
    ASSERT_EQ(ItemsOf(dialog.m_manufacturer), Strings{"Generic"});
    const std::string before = ReadFileOrFail(settings);
    fsx.user.homeVar.Unset();
    fsx.user.xdgVar.Unset();
    dialog.Click(IDC_CHANGE);
    EXPECT_EQ(TextOf(dialog.m_location), other);
    EXPECT_FALSE(dialog.ScanRunning());
    EXPECT_EQ(ItemsOf(dialog.m_manufacturer), Strings{"Generic"});
    EXPECT_EQ(ReadFileOrFail(settings), before);
    fsx.user.homeVar.Set(fsx.user.home);
  });
  EXPECT_TRUE(boxes.shown.empty());
}

// Should the simulator change while the browser is open, the folder is not
// stored: its executable was tested for the other simulator.
TEST_F(SimCommands, AFolderChosenForAnotherSimulatorIsNotStored) {
  const std::string withFs9 = fsx.user.dir.MakeDir("games/FS9");
  fsx.user.dir.Write("games/FS9/fs9.exe", "");
  fsx.user.dir.Write("games/FS9/fsx.exe", "");
  TestSetupDlg dialog;
  ScriptedBrowser browser([&](std::string* chosen) {
    dialog.Click(IDC_FS2004);  // the simulator changes under the open browser
    *chosen = withFs9;
    return true;
  });
  RunSetupDialog(dialog, [&] {
    ASSERT_TRUE(WaitForScan(dialog));
    dialog.Click(IDC_CHANGE);
    EXPECT_EQ(TextOf(dialog.m_location), "");  // what the switch to FS2004 showed
    EXPECT_FALSE(dialog.ScanRunning());
  });
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(SettingsValue(fsx.user, "FSXDir"), "-NOTD-");
  EXPECT_EQ(SettingsValue(fsx.user, "fs9Dir"), "-NOTD-");
  EXPECT_EQ(SettingsValue(fsx.user, "LastUsedVer"), "fs9");
}

// The real folder browser: the user types the folder's path and accepts.
TEST_F(SimCommands, TheRealBrowserTakesATypedFolder) {
  const std::string other = fsx.user.dir.MakeDir("games/Typed FSX");
  fsx.user.dir.Write("games/Typed FSX/fsx.exe", "");
  std::string title;
  bool typed = false;
  TestSetupDlg dialog;
  RunSetupDialog(dialog, [&] {
    ASSERT_TRUE(WaitForScan(dialog));
    // The browser runs its own modal loop: find it from a timer inside it.
    QTimer finder;
    QObject::connect(&finder, &QTimer::timeout, [&] {
      for (QWidget* top : QApplication::topLevelWidgets()) {
        auto* browser = qobject_cast<QFileDialog*>(top);
        if (browser == nullptr || browser->objectName() != "gaugefitFolderBrowser" || !browser->isVisible()) continue;
        finder.stop();
        title = browser->windowTitle().toStdString();
        if (auto* edit = browser->findChild<QLineEdit*>("fileNameEdit")) {
          edit->setText(QString::fromLocal8Bit(other.c_str()));
          typed = true;
        }
        static_cast<QDialog*>(browser)->accept();  // what the Choose button does
        return;
      }
    });
    finder.start(20);
    dialog.Click(IDC_CHANGE);
    finder.stop();
    EXPECT_TRUE(typed);
    EXPECT_EQ(title, "Select FSX installation folder");
    EXPECT_EQ(TextOf(dialog.m_location), other);
  });
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(SettingsValue(fsx.user, "FSXDir"), other);
}

}  // namespace
