// The whole add (window number, backup, window written) with every system
// call of the file layer failing in turn: whatever fails, the add either
// completes with the right result or reports the failure, and panel.cfg keeps
// every byte and panel.bak is the old backup or a whole copy of the panel.
// Also where the files are spelled in other letter cases than the add asks
// for them, and where panel.cfg is a link to the real panel file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "panel/gauge_window.h"
#include "tests/panel/panel_files.h"
#include "tests/support/sys_faults.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kPanel =
    Lines({"// tuned by hand", "[Window Titles]", "Window00=Main", "Window01=GPS", "Window02=Radio",
           "Window03=Throttle", "", "[Window00]", "size_mm=640,480", "position=0", "visible=1"},
          "\r\n");
const std::string kOldBackup = "older backup\r\n";
const char kAttribute[] = "user.DOSATTRIB";
const char kAttributeValue[] = "0x20";

// A process id that no process has (a child that has ended and been reaped).
pid_t DeadPid() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return pid;
}

// How the panel folder's names are spelled on disk: as the add asks for them,
// in other letter cases (found by the letter-case look-ups), or with
// panel.cfg a link to the real panel file beside it.
enum class Layout { kAsAsked, kOtherCase, kLink };

// One aircraft's panel folder as a pilot's machine has it: the panel with a
// DOS attribute, an older backup, and a temporary file a killed run left.
struct PanelFolder {
  TempDir dir;
  std::string asked;  // the panel path the add is given
  std::string panel;  // the file holding the panel's bytes
  std::string backup;
  std::string staleTemp;
  std::vector<std::string> names;  // the folder's entries after a clean add

  PanelFolder(pid_t deadPid, Layout layout) {
    asked = dir / "panel/panel.cfg";
    const std::string tempSuffix = ".tmp" + std::to_string(deadPid) + "-3";
    switch (layout) {
      case Layout::kAsAsked:
      case Layout::kOtherCase: {
        // The same files, spelled as asked or capitalised.
        const std::string name = layout == Layout::kAsAsked ? "panel" : "Panel";
        panel = dir.Write(name + "/" + name + ".cfg", kPanel);
        backup = dir.Write(name + "/" + name + ".bak", kOldBackup);
        staleTemp = dir.Write(name + "/." + name + ".cfg" + tempSuffix, std::string(100, 'x'));
        names = {name + ".bak", name + ".cfg"};
        break;
      }
      case Layout::kLink:
        panel = dir.Write("panel/real.cfg", kPanel);
        backup = dir.Write("panel/panel.bak", kOldBackup);
        staleTemp = dir.Write("panel/.real.cfg" + tempSuffix, std::string(100, 'x'));
        if (::symlink("real.cfg", asked.c_str()) != 0) ADD_FAILURE() << "no link: " << std::strerror(errno);
        names = {"panel.bak", "panel.cfg", "real.cfg"};
        break;
    }
    ::setxattr(panel.c_str(), kAttribute, kAttributeValue, std::strlen(kAttributeValue), 0);
  }

  std::string Folder() const { return panel.substr(0, panel.rfind('/')); }
};

struct AddOutcome {
  int slot = 0;
  int slotError = 0;
  FileResult written;
};

AddOutcome RunAdd(const std::string& panel) {
  CAircraftLibrary library;
  AddOutcome out;
  out.slot = library.PrepareWindowSlot(panel.c_str(), "Nimbex", &out.slotError);
  if (out.slot >= 0) {
    out.written =
        WriteGaugeWindow(panel.c_str(), out.slot, NimbexRequest("Nimbex!Rectangular Green", 0.25f, 0.33f, 6, false));
  }
  return out;
}

std::string Attribute(const std::string& path) {
  char value[64] = {};
  const ssize_t n = ::getxattr(path.c_str(), kAttribute, value, sizeof value - 1);
  return n < 0 ? std::string("(none)") : std::string(value, static_cast<std::size_t>(n));
}

std::string LayoutName(Layout layout) {
  switch (layout) {
    case Layout::kAsAsked:
      return "names as asked";
    case Layout::kOtherCase:
      return "names in other letter cases";
    case Layout::kLink:
      return "panel.cfg a link";
  }
  return "";
}

TEST(AddFlowFaults, EveryFailingCallLeavesThePanelWholeOrReportsNothingLost) {
  const pid_t deadPid = DeadPid();
  for (const Layout layout : {Layout::kAsAsked, Layout::kOtherCase, Layout::kLink}) {
    SCOPED_TRACE(LayoutName(layout));

    // The add without faults, for the calls it makes and the panel it writes.
    SysFaults faults;
    std::string added;
    std::vector<int> counts;
    {
      PanelFolder clean(deadPid, layout);
      faults.Reset();
      const AddOutcome ok = RunAdd(clean.asked);
      for (int k = 0; k < static_cast<int>(SysCallKind::kCount); ++k) counts.push_back(faults.Count(SysCallKind(k)));
      ASSERT_EQ(ok.slot, 4);
      ASSERT_TRUE(ok.written.ok);
      added = ReadFileOrFail(clean.panel);
      ASSERT_NE(added, kPanel);
      EXPECT_EQ(ReadFileOrFail(clean.backup), kPanel);
      EXPECT_EQ(Attribute(clean.panel), kAttributeValue);
      EXPECT_EQ(ListDir(clean.Folder()), clean.names);
    }

    int points = 0;
    int reported = 0;
    for (int k = 0; k < static_cast<int>(SysCallKind::kCount); ++k) {
      const SysCallKind kind = SysCallKind(k);
      for (int nth = 1; nth <= counts[static_cast<std::size_t>(k)]; ++nth) {
        for (const int error : {EIO, ENOSPC, ENOMEM, ESTALE}) {
          SCOPED_TRACE(std::string(SysCallName(kind)) + " #" + std::to_string(nth) + " fails with " +
                       std::strerror(error));
          PanelFolder f(deadPid, layout);
          faults.FailNth(kind, nth, error);
          const AddOutcome out = RunAdd(f.asked);
          ASSERT_TRUE(faults.Fired());
          faults.Reset();
          ++points;

          const std::string panelNow = ReadFileOrFail(f.panel);
          const std::string backupNow = ReadFileOrFail(f.backup);
          if (out.slot >= 0 && out.written.ok) {
            EXPECT_EQ(out.slot, 4);
            EXPECT_EQ(panelNow, added);
            EXPECT_EQ(backupNow, kPanel);
          } else {
            ++reported;
            // The failure names a reason and is one of the failures, never a
            // wrong answer such as "no panel file" or "already updated".
            if (out.slot < 0) {
              EXPECT_TRUE(out.slot == kSlotReadFailed || out.slot == kSlotPanelLocked || out.slot == kSlotBackupFailed)
                  << out.slot;
              EXPECT_NE(out.slotError, 0);
            } else {
              EXPECT_NE(out.written.error, 0);
            }
            // Only a failure to flush the folder after the rename may leave
            // the new panel in place, and it says so.
            EXPECT_EQ(panelNow, out.written.replaced ? added : kPanel);
            EXPECT_TRUE(backupNow == kOldBackup || backupNow == kPanel) << backupNow;
          }
          EXPECT_EQ(Attribute(f.panel), kAttributeValue);
          // No file of this run is left behind and none is doubled in another
          // letter case; a link stays a link.
          for (const std::string& name : ListDir(f.Folder())) {
            const bool known = std::find(f.names.begin(), f.names.end(), name) != f.names.end();
            EXPECT_TRUE(known || f.Folder() + "/" + name == f.staleTemp) << name;
          }
          if (layout == Layout::kLink) {
            struct stat st;
            EXPECT_TRUE(::lstat(f.asked.c_str(), &st) == 0 && S_ISLNK(st.st_mode));
          }

          // And nothing is left in a state that spoils the next add: without a
          // fault it completes (or finds the window that the first one wrote).
          const AddOutcome retry = RunAdd(f.asked);
          if ((out.slot >= 0 && out.written.ok) || out.written.replaced) {
            EXPECT_EQ(retry.slot, kSlotAlreadyUpdated);
          } else {
            EXPECT_EQ(retry.slot, 4);
            EXPECT_TRUE(retry.written.ok);
            EXPECT_EQ(ReadFileOrFail(f.panel), added);
          }
        }
      }
    }
    EXPECT_GT(points, 100);
    EXPECT_GT(reported, 0);
    std::printf("%s: %d fault points, %d failures reported\n", LayoutName(layout).c_str(), points, reported);
  }
}

// A file system without a flush for folders (VirtualBox shared folders, say)
// answers the folder's fsync with EINVAL: the rename has happened, and there
// is no more durability to be had. The backup and the panel write, whose
// folder flushes that is, still complete.
TEST(AddFlowFaults, AFileSystemThatCannotFlushFoldersStillAdds) {
  const pid_t deadPid = DeadPid();
  std::string added;
  {
    PanelFolder clean(deadPid, Layout::kAsAsked);
    ASSERT_TRUE(RunAdd(clean.asked).written.ok);
    added = ReadFileOrFail(clean.panel);
  }
  for (const int nth : {1, 2}) {
    SCOPED_TRACE(nth == 1 ? "the backup's folder" : "the panel's folder");
    PanelFolder f(deadPid, Layout::kAsAsked);
    SysFaults faults;
    faults.FailNth(SysCallKind::kFsyncFolder, nth, EINVAL);
    const AddOutcome out = RunAdd(f.asked);
    EXPECT_TRUE(faults.Fired());
    EXPECT_EQ(out.slot, 4) << std::strerror(out.slotError);
    EXPECT_TRUE(out.written.ok) << std::strerror(out.written.error);
    EXPECT_EQ(ReadFileOrFail(f.panel), added);
    EXPECT_EQ(ReadFileOrFail(f.backup), kPanel);
  }
}

}  // namespace
