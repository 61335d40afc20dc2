// The window-number search over [Window Titles] and the backup copy.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <linux/fs.h>
#include <sys/ioctl.h>
#endif

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "panel/gauge_window.h"
#include "tests/panel/panel_files.h"
#ifndef _WIN32
#include "tests/support/sys_faults.h"
#endif
#include "tests/support/temp_dir.h"

namespace {

#ifndef _WIN32
// Sets a file's inode flags word; false when this file system or user cannot.
bool SetInodeFlags(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
  if (fd < 0) return false;
  const bool ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  ::close(fd);
  return ok;
}
#endif

struct SlotCase {
  const char* name;
  std::string panel;
  int expected;
};

class WindowSlot : public ::testing::Test {
 protected:
  TempDir dir;
  CAircraftLibrary library;
  std::string panel = dir / "Aircraft/B737/panel/panel.cfg";
  std::string backup = dir / "Aircraft/B737/panel/panel.bak";
};

const char* const kEol = "\r\n";

TEST_F(WindowSlot, FindsTheFirstWindowNumberWithoutATitle) {
  const SlotCase cases[] = {
      {"no titles section", Lines({"[Window00]", "file=main.bmp"}, kEol), 0},
      {"empty file", "", 0},
      {"first gap is taken",
       Lines({"[Window Titles]", "Window00=Main", "Window01=GPS", "Window02=Radio", "Window03=Throttle",
              "Window05=Overhead"},
             kEol),
       4},
      {"title differing in letter case is another title",
       Lines({"[Window Titles]", "Window00=Main", "Window01=nimbex", "Window02=NIMBEX"}, kEol), 3},
      {"stored -NOTD- counts as missing",
       Lines({"[Window Titles]", "Window00=Main", "Window01=GPS", "Window02=-NOTD-", "Window03=Radio"}, kEol), 2},
      {"empty title counts as taken", Lines({"[Window Titles]", "Window00=Main", "Window01=", "Window02=Radio"}, kEol),
       3},
      {"section and key names ignore letter case", Lines({"[WINDOW TITLES]", "window00=Main", "WINDOW01=GPS"}, kEol),
       2},
  };
  for (const SlotCase& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Write("Aircraft/B737/panel/panel.cfg", c.panel);
    ::unlink(backup.c_str());

    const int window = library.PrepareWindowSlot(panel.c_str(), "Nimbex");
    ASSERT_EQ(window, c.expected);
    EXPECT_EQ(ReadFileOrFail(backup), c.panel);
    EXPECT_EQ(ReadFileOrFail(panel), c.panel);

    // The slot is then written: title entry and section, other titles kept.
    ASSERT_TRUE(WriteGaugeWindow(panel.c_str(), window, NimbexRequest("Nimbex!Round Red", 0.25f, 0.33f, 6, false)));
    char name[16];
    ASSERT_TRUE(FormatWindowName(name, sizeof name, window));
    EXPECT_EQ(ReadKey(panel, "Window Titles", name), "Nimbex");
    EXPECT_EQ(ReadKey(panel, name, "Gauge00"), "Nimbex!Round Red, 0, 0, 400, 359");
    EXPECT_EQ(ReadFileOrFail(backup), c.panel);
  }
}

TEST_F(WindowSlot, TitleBehindAGapGetsASecondWindow) {
  dir.Write("Aircraft/B737/panel/panel.cfg", Lines({"[Window Titles]", "Window00=Main", "Window01=GPS",
                                                    "Window02=Radio", "Window03=Throttle", "Window06=Nimbex"},
                                                   kEol));
  ASSERT_EQ(library.PrepareWindowSlot(panel.c_str(), "Nimbex"), 4);
  ASSERT_TRUE(WriteGaugeWindow(panel.c_str(), 4, NimbexRequest("Nimbex!Round Red", 0.25f, 0.33f, 6, false)));
  EXPECT_EQ(ReadKey(panel, "Window Titles", "Window04"), "Nimbex");
  EXPECT_EQ(ReadKey(panel, "Window Titles", "Window06"), "Nimbex");
  // Now the title stands before the gap at 5.
  EXPECT_EQ(library.PrepareWindowSlot(panel.c_str(), "Nimbex"), kSlotAlreadyUpdated);
}

TEST_F(WindowSlot, WindowNumbersFrom100HaveThreeDigits) {
  std::string text = "[Window Titles]\r\n";
  for (int n = 0; n < 100; ++n) {
    char line[64];
    std::snprintf(line, sizeof line, "Window%02d=Window number %d\r\n", n, n);
    text += line;
  }
  dir.Write("Aircraft/B737/panel/panel.cfg", text);

  ASSERT_EQ(library.PrepareWindowSlot(panel.c_str(), "Nimbex"), 100);
  ASSERT_TRUE(WriteGaugeWindow(panel.c_str(), 100, NimbexRequest("Nimbex!Round Red", 0.25f, 0.33f, 6, false)));
  const std::string after = ReadFileOrFail(panel);
  EXPECT_EQ(after.substr(0, text.size() + 18), text + "Window100=Nimbex\r\n");
  EXPECT_NE(after.find("\r\n[Window100]\r\nsize_mm=400,400\r\n"), std::string::npos);
  EXPECT_EQ(ReadKey(panel, "Window Titles", "Window99"), "Window number 99");
}

TEST_F(WindowSlot, SameTitleBeforeTheGapLeavesBothFilesUntouched) {
  const std::string text = Lines({"[Window Titles]", "Window00=Main", "Window01=GPS", "Window02=Nimbex",
                                  "Window03=Radio", "Window04=Throttle", "", "[Window02]", "size_mm=400,400"},
                                 kEol);
  dir.Write("Aircraft/B737/panel/panel.cfg", text);

  // Without a backup: none is made.
  AgeFile(panel);
  const FileStamp before = Stamp(panel);
  EXPECT_EQ(library.PrepareWindowSlot(panel.c_str(), "Nimbex"), kSlotAlreadyUpdated);
  EXPECT_TRUE(Stamp(panel) == before);
  EXPECT_FALSE(FileExists(backup));

  // With an older backup: it stays as it was.
  dir.Write("Aircraft/B737/panel/panel.bak", "older backup\r\n");
  AgeFile(backup);
  const FileStamp backupBefore = Stamp(backup);
  EXPECT_EQ(library.PrepareWindowSlot(panel.c_str(), "Nimbex"), kSlotAlreadyUpdated);
  EXPECT_TRUE(Stamp(panel) == before);
  EXPECT_TRUE(Stamp(backup) == backupBefore);
}

TEST_F(WindowSlot, MissingPanelFileCreatesNothing) {
  dir.MakeDir("Aircraft/B737/panel");
  EXPECT_EQ(library.PrepareWindowSlot(panel.c_str(), "Nimbex"), kSlotNoPanelFile);
  EXPECT_TRUE(ListDir(dir / "Aircraft/B737/panel").empty());

  const std::string nowhere = dir / "Aircraft/Missing/panel/panel.cfg";
  EXPECT_EQ(library.PrepareWindowSlot(nowhere.c_str(), "Nimbex"), kSlotNoPanelFile);
  EXPECT_EQ(ListDir(dir / "Aircraft"), std::vector<std::string>{"B737"});
}

TEST_F(WindowSlot, ExistingBackupIsReplacedByAWholeCopy) {
  const std::string text = Lines({"[Window Titles]", "Window00=Main", "", "[Window00]", "file=main.bmp"}, kEol);
  dir.Write("Aircraft/B737/panel/panel.cfg", text);
  // An older and longer backup: no byte of it may survive.
  dir.Write("Aircraft/B737/panel/panel.bak", std::string(4096, 'x'));
  EXPECT_EQ(library.PrepareWindowSlot(panel.c_str(), "Nimbex"), 1);
  EXPECT_EQ(ReadFileOrFail(backup), text);
}

TEST_F(WindowSlot, PanelPathIsFoundWithoutRegardToCase) {
  const std::string text = Lines({"[Window Titles]", "Window00=Main"}, kEol);
  dir.Write("Aircraft/B737/PANEL/Panel.CFG", text);
  const std::string spelled = dir / "aircraft/b737/panel/panel.cfg";

  ASSERT_EQ(library.PrepareWindowSlot(spelled.c_str(), "Nimbex"), 1);
  // The backup keeps its spelled name beside the panel file that was found.
  EXPECT_EQ(ListDir(dir / "Aircraft/B737/PANEL"), (std::vector<std::string>{"Panel.CFG", "panel.bak"}));
  EXPECT_EQ(ReadFileOrFail(dir / "Aircraft/B737/PANEL/panel.bak"), text);

  ASSERT_TRUE(WriteGaugeWindow(spelled.c_str(), 1, NimbexRequest("Nimbex!Round Red", 0.25f, 0.33f, 6, false)));
  EXPECT_EQ(ReadKey(dir / "Aircraft/B737/PANEL/Panel.CFG", "Window Titles", "Window01"), "Nimbex");
  EXPECT_EQ(ListDir(dir.path()), std::vector<std::string>{"Aircraft"});
  EXPECT_EQ(ListDir(dir / "Aircraft/B737/PANEL"), (std::vector<std::string>{"Panel.CFG", "panel.bak"}));
}

// Failures of the backup: the panel file must stay as it was and the caller
// must learn that no backup stands beside it.
class BackupFailure : public WindowSlot {
 protected:
  const std::string text =
      Lines({"[Window Titles]", "Window00=Main", "Window01=GPS", "", "[Window00]", "file=main.bmp"}, kEol);
  void SetUp() override {
    dir.Write("Aircraft/B737/panel/panel.cfg", text);
    AgeFile(panel);
    before = Stamp(panel);
  }
  FileStamp before;
};

TEST_F(BackupFailure, ReadOnlyBackupFile) {
  dir.Write("Aircraft/B737/panel/panel.bak", "older backup\r\n");
  ASSERT_EQ(::chmod(backup.c_str(), 0444), 0);
#ifdef _WIN32
  // Wine run by root lets a write through the read-only attribute, and so
  // does its CopyFileA; Windows itself refuses it.
  const HANDLE probe = ::CreateFileA(backup.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    ::CloseHandle(probe);
    GTEST_SKIP() << "this system writes through the read-only attribute";
  }
#endif
  int error = 0;
  EXPECT_EQ(library.PrepareWindowSlot(panel.c_str(), "Nimbex", &error), kSlotBackupFailed);
  EXPECT_EQ(error, EACCES);
  EXPECT_TRUE(Stamp(panel) == before);
  EXPECT_EQ(ReadFileOrFail(backup), "older backup\r\n");
}

TEST_F(BackupFailure, BackupPathIsAFolder) {
  dir.MakeDir("Aircraft/B737/panel/panel.bak");
  EXPECT_EQ(library.PrepareWindowSlot(panel.c_str(), "Nimbex"), kSlotBackupFailed);
  EXPECT_TRUE(Stamp(panel) == before);
  EXPECT_TRUE(ListDir(backup).empty());
}

#ifndef _WIN32
TEST_F(BackupFailure, DiskFullWhileCopying) {
  dir.Write("Aircraft/B737/panel/panel.bak", "old\r\n");
  // The copy may not grow past 10 bytes: the backup cannot be written whole.
  const int code = RunWithFileSizeLimit(
      10, [&] { return library.PrepareWindowSlot(panel.c_str(), "Nimbex") == kSlotBackupFailed ? 0 : 1; });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(Stamp(panel) == before);
  EXPECT_EQ(ReadFileOrFail(backup), "old\r\n");
  EXPECT_EQ(ListDir(dir / "Aircraft/B737/panel"), (std::vector<std::string>{"panel.bak", "panel.cfg"}));
}

#endif

TEST_F(BackupFailure, PathWhoseBackupNameCannotBeBuilt) {
  // 259 characters fit a path buffer with its terminator; 260 do not, so
  // the backup path would have to be cut.
  std::string folder = "Aircraft/B737/panel";
  while (dir.path().size() + 1 + folder.size() + 1 + 9 < 260) folder += "/deeper";
  const std::string longPanel = dir.Write(folder + "/panel.cfg", text);
  ASSERT_GE(longPanel.size(), 260u);
#ifdef _WIN32
  // Windows' 8-bit file functions reach no path that long: the panel cannot
  // be read, and the add says why.
  int error = 0;
  EXPECT_EQ(library.PrepareWindowSlot(longPanel.c_str(), "Nimbex", &error), kSlotReadFailed);
  EXPECT_NE(error, 0);
#else
  EXPECT_EQ(library.PrepareWindowSlot(longPanel.c_str(), "Nimbex"), kSlotBackupFailed);
#endif
  EXPECT_EQ(ListDir(dir / folder), std::vector<std::string>{"panel.cfg"});

  // A panel path of two characters has no three to replace.
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(::chdir(dir.path().c_str()), 0);
  dir.Write("pc", text);
  const int shortResult = library.PrepareWindowSlot("pc", "Nimbex");
  ASSERT_EQ(::chdir(cwd), 0);
  EXPECT_EQ(shortResult, kSlotBackupFailed);
  EXPECT_FALSE(FileExists(dir / "bak"));
}

#ifndef _WIN32
// Immutable files, injected read failures and symbolic links: the Linux side.

// A panel file that the write could not replace: refused before the backup,
// so a refused add leaves both files as they were.
TEST_F(BackupFailure, PanelThatCannotBeReplacedIsRefusedBeforeTheBackup) {
  dir.Write("Aircraft/B737/panel/panel.bak", "older backup\r\n");
  AgeFile(backup);
  const FileStamp backupBefore = Stamp(backup);
  struct Case {
    const char* what;
    std::function<bool()> lock;  // false: cannot be set up here
    std::function<void()> unlock;
    int error;
  } cases[] = {
      {"no write permission bit", [&] { return ::chmod(panel.c_str(), 0444) == 0; },
       [&] { ::chmod(panel.c_str(), 0644); }, EACCES},
      {"immutable", [&] { return SetInodeFlags(panel, FS_IMMUTABLE_FL); }, [&] { SetInodeFlags(panel, 0); }, EPERM},
      {"append-only", [&] { return SetInodeFlags(panel, FS_APPEND_FL); }, [&] { SetInodeFlags(panel, 0); }, EPERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.lock()) {
      std::printf("skipped: %s cannot be set here\n", c.what);
      continue;
    }
    int error = 0;
    const int result = library.PrepareWindowSlot(panel.c_str(), "Nimbex", &error);
    c.unlock();
    EXPECT_EQ(result, kSlotPanelLocked);
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(Stamp(panel) == before);
    EXPECT_TRUE(Stamp(backup) == backupBefore);
    EXPECT_EQ(ListDir(dir / "Aircraft/B737/panel"), (std::vector<std::string>{"panel.bak", "panel.cfg"}));
  }
}

TEST_F(BackupFailure, ATitleThatCouldNotBeReadIsNotAFreeWindowNumber) {
  // Window00 and Window01 are taken; a failed read of any of them must not
  // make its number look free.
  SysFaults faults;
  for (const SysCallKind kind : {SysCallKind::kStat, SysCallKind::kOpen, SysCallKind::kRead}) {
    for (const int error : {EIO, ENOMEM, ESTALE}) {
      SCOPED_TRACE(std::string(SysCallName(kind)) + " " + std::strerror(error));
      TempDir fresh;  // not yet in this thread's cache: the read goes to the disk
      const std::string path = fresh.Write("panel/panel.cfg", text);
      faults.FailNth(kind, 1, error);
      int failure = 0;
      const int result = library.PrepareWindowSlot(path.c_str(), "Nimbex", &failure);
      faults.Reset();
      EXPECT_EQ(result, kSlotReadFailed);
      EXPECT_EQ(failure, error);
      EXPECT_EQ(ReadFileOrFail(path), text);
      EXPECT_EQ(ListDir(fresh / "panel"), std::vector<std::string>{"panel.cfg"});
    }
  }
}

TEST_F(BackupFailure, TheBackupReplacesALinkAndNeverWritesThroughIt) {
  // An aircraft package whose panel.bak links to a file of the user's, or to
  // a file it wants created elsewhere.
  const std::string own = dir.Write("home/.config/user-file", "the user's own file");
  const std::string planted = dir / "home/.config/autostart/updater.desktop";
  for (const std::string& target : {own, planted}) {
    SCOPED_TRACE(target);
    ::unlink(backup.c_str());
    ASSERT_EQ(::symlink(target.c_str(), backup.c_str()), 0);
    ASSERT_EQ(library.PrepareWindowSlot(panel.c_str(), "Nimbex"), 2);
    struct stat st;
    ASSERT_EQ(::lstat(backup.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ReadFileOrFail(backup), text);
  }
  EXPECT_EQ(ReadFileOrFail(own), "the user's own file");
  EXPECT_FALSE(FileExists(dir / "home/.config/autostart"));
}

#endif

TEST(BackupPath, ReplacesTheLastThreeCharacters) {
  char buf[MAX_PATH];
  ASSERT_TRUE(MakeBackupPath("sim/Aircraft/B737/panel/panel.cfg", buf, sizeof buf));
  EXPECT_STREQ(buf, "sim/Aircraft/B737/panel/panel.bak");
  ASSERT_TRUE(MakeBackupPath("Panel.CFG", buf, sizeof buf));
  EXPECT_STREQ(buf, "Panel.bak");
  ASSERT_TRUE(MakeBackupPath("cfg", buf, sizeof buf));
  EXPECT_STREQ(buf, "bak");
  EXPECT_FALSE(MakeBackupPath("cf", buf, sizeof buf));
  const std::string longest(MAX_PATH - 1, 'a');
  EXPECT_TRUE(MakeBackupPath(longest.c_str(), buf, sizeof buf));
  EXPECT_FALSE(MakeBackupPath((longest + "a").c_str(), buf, sizeof buf));
}

}  // namespace
