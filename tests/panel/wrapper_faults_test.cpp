// The file layer's calls go through the C library's wrappers, so a harness
// that stands in for a wrapper (here: this program's own read(), which the
// linker prefers to the C library's) sees them and can make them fail. An
// add whose read of panel.cfg fails that way reports the failure and leaves
// panel.cfg and panel.bak as they were.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "library/aircraft_library.h"
#include "panel/gauge_window.h"
#include "tests/panel/panel_files.h"
#include "tests/support/temp_dir.h"

namespace {

// While set, a read of a descriptor open on a file named panel.cfg fails with EIO.
std::atomic<bool> g_failPanelReads{false};
std::atomic<int> g_panelReadsSeen{0};

bool IsPanelFile(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  const ssize_t n = ::readlink(link, target, sizeof target - 1);
  if (n <= 0) return false;
  target[n] = '\0';
  const char* name = std::strrchr(target, '/');
  return name != nullptr && std::strcmp(name, "/panel.cfg") == 0;
}

}  // namespace

// Stands in for the C library's read() in this whole program.
extern "C" ssize_t read(int fd, void* buffer, size_t count) {
  if (g_failPanelReads.load() && IsPanelFile(fd)) {
    ++g_panelReadsSeen;
    errno = EIO;
    return -1;
  }
  return ::syscall(SYS_read, fd, buffer, count);
}

TEST(WrapperFaults, AReadFailedInTheCLibraryWrapperFailsTheAddAndChangesNothing) {
  TempDir dir;
  const std::string panel = dir.Write(
      "panel/panel.cfg", Lines({"[Window Titles]", "Window00=Main", "", "[Window00]", "size_mm=640,480"}, "\r\n"));
  const std::string backup = dir.Write("panel/panel.bak", "older backup\r\n");
  const FileStamp panelBefore = Stamp(panel);
  const FileStamp backupBefore = Stamp(backup);

  g_failPanelReads = true;
  CAircraftLibrary library;
  int error = 0;
  const int slot = library.PrepareWindowSlot(panel.c_str(), "Nimbex", &error);
  FileResult written{true, 0};
  if (slot >= 0) {
    written = WriteGaugeWindow(panel.c_str(), slot, NimbexRequest("Nimbex!Rectangular Green", 0.25f, 0.33f, 6, false));
  }
  g_failPanelReads = false;

  EXPECT_GT(g_panelReadsSeen.load(), 0) << "the add read panel.cfg without the C library's read()";
  EXPECT_TRUE(slot < 0 || !written.ok) << "a failed read was reported as success";
  if (slot < 0) {
    EXPECT_EQ(error, EIO);
  } else {
    EXPECT_EQ(written.error, EIO);
  }
  EXPECT_TRUE(Stamp(panel) == panelBefore);
  EXPECT_TRUE(Stamp(backup) == backupBefore);
  EXPECT_EQ(ListDir(dir / "panel"), (std::vector<std::string>{"panel.bak", "panel.cfg"}));
}
