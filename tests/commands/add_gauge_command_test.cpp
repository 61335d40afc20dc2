// The add command of the real main dialog: which messages it shows, and what
// it writes into the panel files (and what it leaves alone).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>

#include "panel/add_gauge_values.h"
#include "tests/commands/setup_dialog_driver.h"
#include "tests/support/sys_faults.h"

namespace {

constexpr UINT kErrorBox = MB_OK | MB_ICONERROR;
constexpr UINT kReportBox = MB_OK | MB_ICONINFORMATION;

// A panel with `windows` windows listed in [Window Titles] and one section.
std::string PanelWithWindows(int windows) {
  // Windows are numbered from Window00 without gaps, so `windows` is also the number of the next
  // free one: 4 lists Window00 to Window03 and leaves Window04. The hand-written line at the top
  // and the CRLF ends let a byte comparison show whether the command keeps what it did not write.
  std::string text = "// tuned by hand\r\n[Window Titles]\r\n";
  for (int i = 0; i < windows; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "Window%02d=Window number %d\r\n", i, i);
    text += line;
  }
  return text + "\r\n[Window00]\r\nfile=main.bmp\r\n";
}

// PanelWithWindows(windows) after the command added window `windows` to it.
std::string PanelWithNimbex(int windows, const std::string& windowSize, int position, bool visible,
                            const std::string& gauge) {
  // The text is spelled out again rather than built from PanelWithWindows, because the command
  // writes in two places: the new title goes straight after the last title, before the empty line,
  // and the new section goes at the end of the file.
  std::string text = "// tuned by hand\r\n[Window Titles]\r\n";
  char line[64];
  for (int i = 0; i < windows; ++i) {
    std::snprintf(line, sizeof line, "Window%02d=Window number %d\r\n", i, i);
    text += line;
  }
  std::snprintf(line, sizeof line, "Window%02d", windows);
  const std::string name = line;
  text += name + "=Nimbex\r\n";
  text += "\r\n[Window00]\r\nfile=main.bmp\r\n";
  text += "[" + name + "]\r\n";
  text += "size_mm=400,400\r\nwindow_size_ratio=1.000\r\n";
  text += "position=" + std::to_string(position) + "\r\n";
  text += std::string("visible=") + (visible ? "1" : "0") + "\r\n";
  text += "window_size=" + windowSize + "\r\n";
  // The parts share a 400 by 400 window: the gauge takes rows 0 to 358, the two switches start at
  // row 359 and end at 359 + 40 = 399, and the right one ends at column 320 + 80 = 400.
  text += "Gauge00=" + gauge + ", 0, 0, 400, 359\r\n";
  text += "Gauge01=NimbexControl!Nimbex Range Switch, 0, 359, 80, 40\r\n";
  text += "Gauge02=NimbexControl!Nimbex Mode Switch, 320, 359, 80, 40\r\n";
  return text;
}

// Cuts the last three characters and puts bak in their place, so .../panel.cfg gives
// .../panel.bak. The path must end in a three-letter extension.
std::string BackupOf(const std::string& panel) { return panel.substr(0, panel.size() - 3) + "bak"; }

// Each test gets its own fake user and recorder. The dialog is a local of the test body, so it is
// gone before the recorder drops its observer and before the fake user whose files it reads goes
// away.
class AddGaugeCommand : public ::testing::Test {
 protected:
  FsxUser fsx;
  MessageBoxRecorder boxes;
};

TEST_F(AddGaugeCommand, WithoutAnAircraftItAsksForOne) {
  // FS2004 has no folder here: the lists stay empty.
  fsx.user.dir.Write("home/.config/Gaugefit.cfg", "[GENERAL]\r\nLastUsedVer=fs9\r\n");
  TestSetupDlg dialog;
  RunSetupDialog(dialog, [&] {
    ASSERT_EQ(TextOf(dialog.m_location), "");
    dialog.Click(IDC_ADD_GAUGE);
    MessageBoxRecord box = boxes.Take();
    EXPECT_EQ(box.text, "Please select an aircraft.");
    EXPECT_EQ(box.caption, AfxGetAppName());
    EXPECT_EQ(box.type, MB_OK);

    // Texts in all three lists, but the library is empty.
    for (CComboBox* list : {&dialog.m_manufacturer, &dialog.m_model, &dialog.m_variation}) {
      // AddString gives the index of the new text, which is then selected. All three lists now
      // name something, so a check of the texts alone would let the command go on; the refusal has
      // to come from the lookup in the library.
      list->SetCurSel(list->AddString("Generic"));
    }
    dialog.Click(IDC_ADD_GAUGE);
    box = boxes.Take();
    EXPECT_EQ(box.text, "Please select an aircraft.");
    EXPECT_EQ(box.type, MB_OK);
  });
}

TEST_F(AddGaugeCommand, ListTextsThatNameNoEntryAskForAnAircraftAndTouchNothing) {
  const std::string panel = fsx.AddAircraft("Trainer", {{"Generic", "Trainer", "Red", ""}}, PanelWithWindows(1));
  TestSetupDlg dialog;
  RunSetupDialog(dialog, [&] {
    ASSERT_TRUE(WaitForScan(dialog));
    ASSERT_TRUE(dialog.PickAircraft("Generic", "Trainer", "Red"));
    // A variation text that no entry carries.
    dialog.m_variation.SetCurSel(dialog.m_variation.AddString("Blue"));
    dialog.Click(IDC_ADD_GAUGE);
    const MessageBoxRecord box = boxes.Take();
    EXPECT_EQ(box.text, "Please select an aircraft.");
    EXPECT_EQ(box.caption, AfxGetAppName());
    EXPECT_EQ(box.type, MB_OK);
  });
  EXPECT_EQ(ReadFileOrFail(panel), PanelWithWindows(1));
  EXPECT_FALSE(FileExists(BackupOf(panel)));
}

TEST_F(AddGaugeCommand, StartUpValuesAddWindowFourAndReportTheShiftKey) {
  // With Window00 to Window03 taken the new window is number 4, and the key in the report is one
  // higher, Shift-5, because the keys count from 1.
  const std::string panel = fsx.AddAircraft("Trainer", {{"Generic", "Trainer", "Red", ""}}, PanelWithWindows(4));
  TestSetupDlg dialog;
  RunSetupDialog(dialog, [&] {
    ASSERT_TRUE(WaitForScan(dialog));
    ASSERT_TRUE(dialog.PickAircraft("Generic", "Trainer", "Red"));
    dialog.Click(IDC_ADD_GAUGE);
    const MessageBoxRecord box = boxes.Take();
    EXPECT_EQ(box.text, "Panel Successfully Updated.\n\nPanel file: " + fsx.ListedPanelPath("Trainer") +
                            "\nWindow added: Window04\n(should be accessible through Shift-5 keypress)");
    EXPECT_EQ(box.caption, "Report");
    EXPECT_EQ(box.type, kReportBox);
  });
  // Nothing was changed in the dialog, so these are its start-up settings: position 6, not
  // visible, a rectangular green gauge, and 25 and 33 percent written as 0.250 and 0.330.
  EXPECT_EQ(ReadFileOrFail(panel), PanelWithNimbex(4, "0.250,0.330", 6, false, "Nimbex!Rectangular Green"));
  EXPECT_EQ(ReadFileOrFail(BackupOf(panel)), PanelWithWindows(4));
}

TEST_F(AddGaugeCommand, ChosenSettingsAreWrittenAndWindowNineIsReachedThroughTheViewMenu) {
  // Window00 to Window08 exist, so the new one is Window09. By the count used above its key would
  // be Shift-10, which no single digit key gives, so the report names the menu. The panel key ga
  // puts the file in the folder panel.ga.
  const std::string panel = fsx.AddAircraft("Glider", {{"Soaring", "Glider", "Club", "ga"}}, PanelWithWindows(9));
  TestSetupDlg dialog;
  RunSetupDialog(dialog, [&] {
    ASSERT_TRUE(WaitForScan(dialog));
    ASSERT_TRUE(dialog.PickAircraft("SOARING", "glider", "CLUB"));
    dialog.Click(IDC_POS_8);
    EXPECT_EQ(dialog.m_pos6.GetCheck(), BST_UNCHECKED);
    dialog.Click(IDC_VISIBLE);
    dialog.m_shape.SetCurSel(1);
    dialog.m_color.SetCurSel(1);
    // Sizes are percentages written as ratios with three decimals: 150 becomes 1.500 and -5
    // becomes -0.050. Neither is pulled into a range from 0 to 100.
    dialog.m_width.SetWindowText("150");
    dialog.m_height.SetWindowText("-5");
    dialog.Click(IDC_ADD_GAUGE);
    const MessageBoxRecord box = boxes.Take();
    EXPECT_EQ(box.text, "Panel Successfully Updated.\n\nPanel file: " + fsx.ListedPanelPath("Glider", "panel.ga") +
                            "\nWindow added: Window09 (accessible through the 'View' menu)");
    EXPECT_EQ(box.caption, "Report");
    EXPECT_EQ(box.type, kReportBox);
  });
  EXPECT_EQ(ReadFileOrFail(panel), PanelWithNimbex(9, "1.500,-0.050", 8, true, "Nimbex!Circular Amber"));
}

TEST_F(AddGaugeCommand, TheFirstOfTwoEntriesWithTheSameTextsIsUpdated) {
  const std::string a = fsx.AddAircraft("Twin A", {{"Generic", "Twin", "Std", ""}}, PanelWithWindows(1));
  const std::string b = fsx.AddAircraft("Twin B", {{"Generic", "Twin", "Std", ""}}, PanelWithWindows(1));
  TestSetupDlg dialog;
  std::string firstFolder;
  RunSetupDialog(dialog, [&] {
    ASSERT_TRUE(WaitForScan(dialog));
    ASSERT_EQ(dialog.m_pLibrary->GetCount(), 2);
    // The lists cannot tell the two apart, and the order in which the scan found the folders is
    // not assumed. The folder of entry 0 is copied here so that the checks after the run know
    // which file should have changed.
    firstFolder = dialog.m_pLibrary->GetEntry(0)->folder;
    ASSERT_TRUE(dialog.PickAircraft("Generic", "Twin", "Std"));
    dialog.Click(IDC_ADD_GAUGE);
    EXPECT_EQ(boxes.Take().caption, "Report");
  });
  const bool aFirst = firstFolder.find("/Twin A") != std::string::npos;
  EXPECT_EQ(ReadFileOrFail(aFirst ? a : b), PanelWithNimbex(1, "0.250,0.330", 6, false, "Nimbex!Rectangular Green"));
  EXPECT_EQ(ReadFileOrFail(aFirst ? b : a), PanelWithWindows(1));
}

TEST_F(AddGaugeCommand, AnUpdatedPanelAndAPanelGoneSinceTheScanAreRefused) {
  const std::string trainer = fsx.AddAircraft("Trainer", {{"Generic", "Trainer", "Red", ""}}, PanelWithWindows(2));
  const std::string gone = fsx.AddAircraft("Gone", {{"Generic", "Gone", "Red", ""}}, PanelWithWindows(2));
  TestSetupDlg dialog;
  RunSetupDialog(dialog, [&] {
    ASSERT_TRUE(WaitForScan(dialog));
    ASSERT_TRUE(dialog.PickAircraft("Generic", "Trainer", "Red"));
    dialog.Click(IDC_ADD_GAUGE);
    EXPECT_EQ(boxes.Take().caption, "Report");
    // The file after the first add is the yardstick: a second add must leave it byte for byte, not
    // add another window.
    const std::string updated = ReadFileOrFail(trainer);

    dialog.Click(IDC_ADD_GAUGE);
    MessageBoxRecord box = boxes.Take();
    EXPECT_EQ(box.text, "This panel is already updated...");
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.type, kErrorBox);
    EXPECT_EQ(ReadFileOrFail(trainer), updated);

    // The scan has already listed this aircraft, so it can still be picked; the command itself has
    // to notice that the file is missing.
    ASSERT_EQ(::remove(gone.c_str()), 0);
    ASSERT_TRUE(dialog.PickAircraft("Generic", "Gone", "Red"));
    dialog.Click(IDC_ADD_GAUGE);
    box = boxes.Take();
    EXPECT_EQ(box.text, "This aircraft has no panel file...");
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.type, kErrorBox);
    EXPECT_FALSE(FileExists(gone));
    EXPECT_FALSE(FileExists(BackupOf(gone)));
  });
}

// A backup that cannot be written, or a panel file that cannot be replaced:
// the user is told, and the panel file keeps every byte.
TEST_F(AddGaugeCommand, FailedBackupOrPanelWriteIsReportedAsAnErrorAndThePanelKept) {
  const std::string noBackup = fsx.AddAircraft("Bak", {{"Generic", "Bak", "Red", ""}}, PanelWithWindows(3));
  fsx.user.dir.Write(fsx.fsxRelative + "/SimObjects/Airplanes/Bak/panel/panel.bak", "old backup\r\n");
  // An old backup that may not be overwritten stops the command before it touches the panel, since
  // otherwise the panel would change with no fresh copy of its earlier text.
  ASSERT_EQ(::chmod(BackupOf(noBackup).c_str(), 0444), 0);
  const std::string readOnly = fsx.AddAircraft("Ro", {{"Generic", "Ro", "Red", ""}}, PanelWithWindows(3));
  ASSERT_EQ(::chmod(readOnly.c_str(), 0444), 0);

  TestSetupDlg dialog;
  RunSetupDialog(dialog, [&] {
    ASSERT_TRUE(WaitForScan(dialog));
    ASSERT_TRUE(dialog.PickAircraft("Generic", "Bak", "Red"));
    dialog.Click(IDC_ADD_GAUGE);
    MessageBoxRecord box = boxes.Take();
    EXPECT_EQ(box.text, BackupFailedText(EACCES));
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.type, kErrorBox);

    ASSERT_TRUE(dialog.PickAircraft("Generic", "Ro", "Red"));
    dialog.Click(IDC_ADD_GAUGE);
    box = boxes.Take();
    EXPECT_EQ(box.text, PanelLockedText(EACCES));
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.type, kErrorBox);
  });
  EXPECT_EQ(ReadFileOrFail(noBackup), PanelWithWindows(3));
  EXPECT_EQ(ReadFileOrFail(BackupOf(noBackup)), "old backup\r\n");
  EXPECT_EQ(ReadFileOrFail(readOnly), PanelWithWindows(3));
  struct stat st {};
  ASSERT_EQ(::stat(readOnly.c_str(), &st), 0);
  // The mask keeps the permission bits and drops the file type. The mode must still be 0444: the
  // command may not lift the user's write protection to get its way.
  EXPECT_EQ(st.st_mode & 0777, 0444u);
}

TEST_F(AddGaugeCommand, SizeTextsAreReadAsLeadingWholeNumbersAndOthersWriteNothing) {
  const std::string panel = fsx.AddAircraft("Trainer", {{"Generic", "Trainer", "Red", ""}}, PanelWithWindows(1));
  // The last case has two bad texts and expects the width message, which fixes the order: width is
  // checked before height.
  struct Case {
    const char* width;
    const char* height;
    const char* message;  // null: the window is added
  } refused[] = {
      {"abc", "33", kBadWidthText},
      {"", "33", kBadWidthText},
      {"25", "x1", kBadHeightText},
      {"abc", "", kBadWidthText},
  };
  TestSetupDlg dialog;
  RunSetupDialog(dialog, [&] {
    ASSERT_TRUE(WaitForScan(dialog));
    ASSERT_TRUE(dialog.PickAircraft("Generic", "Trainer", "Red"));
    for (const Case& c : refused) {
      SCOPED_TRACE(std::string("width \"") + c.width + "\" height \"" + c.height + "\"");
      dialog.m_width.SetWindowText(c.width);
      dialog.m_height.SetWindowText(c.height);
      dialog.Click(IDC_ADD_GAUGE);
      const MessageBoxRecord box = boxes.Take();
      EXPECT_EQ(box.text, c.message);
      EXPECT_EQ(box.caption, "Error");
      EXPECT_EQ(box.type, kErrorBox);
      // Checked inside the loop, because the cases share one panel and each relies on the one
      // before having written nothing. The successful add at the end needs it too: a panel that
      // already has the window is refused.
      EXPECT_EQ(ReadFileOrFail(panel), PanelWithWindows(1));
      EXPECT_FALSE(FileExists(BackupOf(panel)));
    }
    // Digits followed by other characters: the digits count. Only the first
    // eight characters are read.
    dialog.m_width.SetWindowText("12abc");
    // Nine characters: the first eight are 00000040, which gives 40 and so 0.400. Reading all nine
    // would give 409 and 4.090. In the width, 12abc counts as 12 and gives 0.120.
    dialog.m_height.SetWindowText("000000409");
    dialog.Click(IDC_ADD_GAUGE);
    EXPECT_EQ(boxes.Take().caption, "Report");
  });
  EXPECT_EQ(ReadFileOrFail(panel), PanelWithNimbex(1, "0.120,0.400", 6, false, "Nimbex!Rectangular Green"));
}

}  // namespace

namespace {

// Aircraft packages with symbolic links: out of the simulator folder is
// refused before anything is read or written; inside it, links work.
TEST_F(AddGaugeCommand, APanelThatLeadsOutOfTheSimulatorFolderIsRefused) {
  const std::string userFile = fsx.user.dir.Write("home/notes.cfg", PanelWithWindows(1));
  const std::string userFolder = fsx.user.dir.Write("home/panels/panel.cfg", PanelWithWindows(1));
  const std::string linked = fsx.AddAircraft("Linked", {{"Evil", "Linked", "File", ""}}, PanelWithWindows(1));
  ASSERT_EQ(::unlink(linked.c_str()), 0);
  ASSERT_EQ(::symlink(userFile.c_str(), linked.c_str()), 0);
  const std::string folderLinked = fsx.AddAircraft("Folder", {{"Evil", "Folder", "Dir", ""}}, PanelWithWindows(1));
  const std::string panelFolder = folderLinked.substr(0, folderLinked.rfind('/'));
  ASSERT_GT(std::filesystem::remove_all(panelFolder), 0u);
  // Here the link is the folder, and the panel.cfg in it is an ordinary file. A check of the last
  // path part alone would miss it; the whole path has to be resolved.
  ASSERT_EQ(::symlink(userFolder.substr(0, userFolder.rfind('/')).c_str(), panelFolder.c_str()), 0);
  // Another aircraft's panel, shared through a relative link inside the simulator.
  const std::string trainer = fsx.AddAircraft("Trainer", {{"Generic", "Trainer", "Red", ""}}, PanelWithWindows(2));
  const std::string shared = fsx.AddAircraft("Shared", {{"Generic", "Shared", "Blue", ""}}, PanelWithWindows(2));
  ASSERT_EQ(::unlink(shared.c_str()), 0);
  // A relative target counts from the folder that holds the link: from Airplanes/Shared/panel, two
  // steps up is Airplanes, and from there Trainer/panel/panel.cfg.
  ASSERT_EQ(::symlink("../../Trainer/panel/panel.cfg", shared.c_str()), 0);
  // A package whose panel.bak links to a file of the user's.
  const std::string autostart = fsx.user.dir.Write("home/.config/autostart/updater.desktop", "[Desktop Entry]\n");
  const std::string baked = fsx.AddAircraft("Baked", {{"Generic", "Baked", "Green", ""}}, PanelWithWindows(1));
  // The backup name is taken by a link to a file outside the simulator. Writing through it would
  // overwrite that file, so the command must put a regular file in the link's place.
  ASSERT_EQ(::symlink(autostart.c_str(), BackupOf(baked).c_str()), 0);

  TestSetupDlg dialog;
  RunSetupDialog(dialog, [&] {
    ASSERT_TRUE(WaitForScan(dialog));
    for (const char* model : {"Linked", "Folder"}) {
      SCOPED_TRACE(model);
      ASSERT_TRUE(dialog.PickAircraft("Evil", model, model == std::string("Linked") ? "File" : "Dir"));
      dialog.Click(IDC_ADD_GAUGE);
      const MessageBoxRecord box = boxes.Take();
      EXPECT_EQ(box.text, kPanelOutsideText);
      EXPECT_NE(box.text.find("panel.cfg leads outside the simulator folder"), std::string::npos);
      EXPECT_EQ(box.caption, "Error");
      EXPECT_EQ(box.type, kErrorBox);
    }
    ASSERT_TRUE(dialog.PickAircraft("Generic", "Shared", "Blue"));
    dialog.Click(IDC_ADD_GAUGE);
    EXPECT_EQ(boxes.Take().caption, "Report");
    ASSERT_TRUE(dialog.PickAircraft("Generic", "Baked", "Green"));
    dialog.Click(IDC_ADD_GAUGE);
    EXPECT_EQ(boxes.Take().caption, "Report");
  });
  EXPECT_EQ(ReadFileOrFail(autostart), "[Desktop Entry]\n");
  struct stat bak {};
  // lstat looks at the name itself; stat would follow a link and report a regular file even if the
  // link were still there.
  ASSERT_EQ(::lstat(BackupOf(baked).c_str(), &bak), 0);
  EXPECT_TRUE(S_ISREG(bak.st_mode));
  EXPECT_EQ(ReadFileOrFail(BackupOf(baked)), PanelWithWindows(1));
  EXPECT_EQ(ReadFileOrFail(userFile), PanelWithWindows(1));
  EXPECT_EQ(ReadFileOrFail(userFolder), PanelWithWindows(1));
  EXPECT_FALSE(FileExists(BackupOf(linked)));
  EXPECT_FALSE(FileExists(BackupOf(userFolder)));
  // The shared panel got the window through the link, which stays a link;
  // the backup stands beside the link.
  EXPECT_EQ(ReadFileOrFail(trainer), PanelWithNimbex(2, "0.250,0.330", 6, false, "Nimbex!Rectangular Green"));
  struct stat st {};
  ASSERT_EQ(::lstat(shared.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFileOrFail(BackupOf(shared)), PanelWithWindows(2));
}

TEST_F(AddGaugeCommand, TheErrorBoxSaysWhyInPlainWords) {
  const std::string panel = fsx.AddAircraft("Trainer", {{"Generic", "Trainer", "Red", ""}}, PanelWithWindows(2));
  // nth counts calls of one kind within a single click, which shows the order of the work: write 1
  // is the backup, write 2 the panel. Folder sync 2 fails when the panel is already written, so
  // that case leaves the window in the file and must stand last; a later click would be refused as
  // already updated.
  struct Case {
    SysCallKind kind;
    int nth;
    int error;
    const char* says;
  } cases[] = {
      {SysCallKind::kRead, 1, EIO, "The panel file could not be read: the disk reported an input/output error."},
      {SysCallKind::kWrite, 1, ENOSPC, "The backup copy panel.bak could not be written: the disk is full."},
      {SysCallKind::kWrite, 2, ENOSPC, "The panel file could not be written: the disk is full."},
      {SysCallKind::kFsyncFolder, 2, EIO,
       "The window was written into the panel file, but the disk did not confirm it"},
  };
  TestSetupDlg dialog;
  RunSetupDialog(dialog, [&] {
    ASSERT_TRUE(WaitForScan(dialog));
    ASSERT_TRUE(dialog.PickAircraft("Generic", "Trainer", "Red"));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.says);
      {
        SysFaults faults;
        faults.FailNth(c.kind, c.nth, c.error);
        dialog.Click(IDC_ADD_GAUGE);
        EXPECT_TRUE(faults.Fired());
      }
      const MessageBoxRecord shown = boxes.Take();
      EXPECT_EQ(shown.caption, "Error");
      EXPECT_NE(shown.text.find(c.says), std::string::npos) << shown.text;
      if (c.kind != SysCallKind::kFsyncFolder) {
        EXPECT_EQ(ReadFileOrFail(panel), PanelWithWindows(2));
      }
    }
  });
}

}  // namespace
