// The backup of a panel file when the process making it is ended half-way:
// panel.bak must then be the old backup or a whole copy of the panel, never
// a stump. The backup is made by a second run of this program, which the test
// ends the moment panel.bak is seen to change.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "panel/gauge_window.h"
#include "tests/panel/panel_files.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr char kPanelVariable[] = "GAUGEFIT_BACKUP_CHILD_PANEL";
constexpr char kOldBackup[] = "older backup\r\n";

// The size of the file at `path`, or -1 when there is none.
long long SizeOf(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Run only as the second program, started by the test below.
TEST(InterruptedBackup, DISABLED_ChildMakesTheBackup) {
  const char* panel = std::getenv(kPanelVariable);
  ASSERT_NE(panel, nullptr);
  CAircraftLibrary library;
  EXPECT_GE(library.PrepareWindowSlot(panel, "Nimbex"), 0);
}

TEST(InterruptedBackup, PanelBakIsTheOldOrAWholeCopy) {
  TempDir dir;
  // Large enough that copying it takes a while.
  std::string text = "[Window Titles]\r\nWindow00=Main\r\n\r\n[Window00]\r\nfile=main.bmp\r\n";
  const std::string filler = "; a comment line that makes the panel file larger than panels usually are\r\n";
  while (text.size() < (std::size_t{24} << 20)) text += filler;
  const std::string panel = dir.Write("panel/panel.cfg", text);
  const std::string backup = dir / "panel/panel.bak";

  char self[MAX_PATH];
  const DWORD length = ::GetModuleFileNameA(nullptr, self, sizeof self);
  ASSERT_TRUE(length > 0 && length < sizeof self);
  ASSERT_TRUE(::SetEnvironmentVariableA(kPanelVariable, panel.c_str()));
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    dir.Write("panel/panel.bak", kOldBackup);
    const long long oldSize = SizeOf(backup);
    std::string command =
        std::string("\"") + self +
        "\" --gtest_also_run_disabled_tests --gtest_filter=InterruptedBackup.DISABLED_ChildMakesTheBackup";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &child));
    // The child is ended as soon as panel.bak changes, or when it ends by itself.
    const DWORD start = ::GetTickCount();
    while (SizeOf(backup) == oldSize && ::WaitForSingleObject(child.hProcess, 0) == WAIT_TIMEOUT &&
           ::GetTickCount() - start < 120000) {
    }
    ::TerminateProcess(child.hProcess, 9);
    ::WaitForSingleObject(child.hProcess, INFINITE);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);

    const std::string now = ReadFileOrFail(backup);
    EXPECT_TRUE(now == kOldBackup || now == text)
        << "panel.bak holds " << now.size() << " of " << text.size() << " bytes";
    EXPECT_TRUE(ReadFileOrFail(panel) == text);
  }
  ::SetEnvironmentVariableA(kPanelVariable, nullptr);
}

}  // namespace
