// Settings and simulator folders on Windows: the settings file in the user's
// application-data folder and the simulators' values in the machine registry
// of the throwaway Wine prefix the tests run in.
#include <gtest/gtest.h>

#include <string>

#include "library/aircraft_library.h"
#include "platform/profile/profile.h"
#include "platform/shell/shell.h"
#include "settings/settings.h"
#include "tests/shell/win32/machine_registry.h"
#include "tests/support/temp_dir.h"

namespace {

const char* const kFs9Key = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0";
const char* const kFsxKey = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0";

// Asks the shell for the folder itself instead of through GetSettingsPath, so the first test has
// an independent value to compare that function's answer with.
std::string AppData() {
  char path[MAX_PATH];
  EXPECT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
  return path;
}

// The default "-NOTD-" tells a key that is absent from one that is present but empty, which would
// give "".
std::string Setting(const std::string& file, const char* key) {
  char value[MAX_PATH];
  GetPrivateProfileStringA("GENERAL", key, "-NOTD-", value, sizeof value, file.c_str());
  return value;
}

// The settings file and the registry keys outlive a single test, so they are cleared before each
// test as well as after it. Leftovers of an aborted run then cannot decide a result.
class SettingsWinTest : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  // The attribute goes back to normal first because Windows refuses to delete a read-only file,
  // and one test leaves such a file. Results are ignored, since there is often nothing to delete.
  void Clean() {
    ::SetFileAttributesA(settings.c_str(), FILE_ATTRIBUTE_NORMAL);
    ::DeleteFileA(settings.c_str());
    for (const char* key : {kFs9Key, kFsxKey}) {
      MachineRegistry::Delete(key, RegView::k32);
      MachineRegistry::Delete(key, RegView::k64);
    }
  }
  // Turns the slashes round because the tests compare folders as text, and SelectVersion must give
  // back exactly what was stored.
  std::string Folder(const std::string& relative) const {
    std::string path = dir.MakeDir(relative);
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    return path;
  }

  const std::string settings = AppData() + "\\Gaugefit.cfg";
  TempDir dir;
  MachineRegistry reg;
  CAircraftLibrary library;
};

TEST_F(SettingsWinTest, FirstRunFindsBothSimulatorsInThe32BitView) {
  // One folder is stored without a trailing backslash and one with it. Both must come back
  // unchanged.
  const std::string fs9 = Folder("Flight Simulator 9");
  const std::string fsx = Folder("Microsoft Flight Simulator X") + "\\";
  reg.SetString(RegView::k32, kFs9Key, "EXE Path", fs9);
  reg.SetString(RegView::k32, kFsxKey, "SetupPath", fsx);
  // What a 64-bit program sees by default must not be taken.
  reg.SetString(RegView::k64, kFsxKey, "SetupPath", "C:\\Wrong view");

  EXPECT_EQ(library.ReadLastVersion(), 0);
  EXPECT_STREQ(GetSettingsPath(), settings.c_str());
  // Asking for the last version and the path must not create the file.
  EXPECT_EQ(::GetFileAttributesA(settings.c_str()), INVALID_FILE_ATTRIBUTES);

  EXPECT_STREQ(library.SelectVersion(1), fs9.c_str());
  EXPECT_EQ(Setting(settings, "LastUsedVer"), "fs9");
  // A folder found in the registry is used but not written to the settings; only LastUsedVer is.
  EXPECT_EQ(Setting(settings, "fs9Dir"), "-NOTD-");
  EXPECT_EQ(library.ReadLastVersion(), 1);

  EXPECT_STREQ(library.SelectVersion(2), fsx.c_str());
  EXPECT_EQ(Setting(settings, "LastUsedVer"), "FSX");
  EXPECT_EQ(library.ReadLastVersion(), 2);
}

TEST_F(SettingsWinTest, ThePlainViewServesWhenThe32BitViewHasNothing) {
  const std::string fsx = Folder("FSX");
  reg.SetString(RegView::k64, kFsxKey, "SetupPath", fsx);
  EXPECT_STREQ(library.SelectVersion(2), fsx.c_str());
  EXPECT_STREQ(library.SelectVersion(1), "");  // no FS2004 in either view
}

TEST_F(SettingsWinTest, AChosenFolderComesBeforeTheRegistryAndKeepsTheUsersBytes) {
  reg.SetString(RegView::k32, kFsxKey, "SetupPath", Folder("FSX"));
  const std::string theirs =
      "; my notes\r\n"
      "[GENERAL]\r\n"
      "LastUsedVer=fs9\r\n"
      "Theme = dark   \r\n";
  dir.Write("theirs.cfg", theirs);
  // TRUE makes the copy fail if the target exists, so this also shows that the test started
  // without a settings file.
  ASSERT_TRUE(::CopyFileA((dir / "theirs.cfg").c_str(), settings.c_str(), TRUE));

  library.SelectVersion(2);
  // The folder is stored for the version selected just before, here as FSXDir, so the order of
  // these calls matters.
  library.SaveSimFolder("D:\\Games\\FSX");
  EXPECT_STREQ(library.SelectVersion(2), "D:\\Games\\FSX");
  EXPECT_EQ(ReadFileOrFail(settings),
            "; my notes\r\n[GENERAL]\r\nLastUsedVer=FSX\r\nTheme = dark   \r\nFSXDir=D:\\Games\\FSX\r\n");

  // Present but empty: no registry look-up.
  ASSERT_TRUE(WritePrivateProfileStringA("GENERAL", "FSXDir", "", settings.c_str()));
  EXPECT_STREQ(library.SelectVersion(2), "");
}

TEST_F(SettingsWinTest, ARegistryPathTooLongForTheReadGivesTheEmptyFolder) {
  reg.SetString(RegView::k32, kFsxKey, "SetupPath", "C:\\" + std::string(256, 'x'));  // 260 bytes with terminator
  const char* folder = library.SelectVersion(2);
  EXPECT_STREQ(folder, "");
  // Compares addresses, not text: the empty result must not point into s_simFolder.
  EXPECT_NE(folder, s_simFolder);
}

TEST_F(SettingsWinTest, AReadOnlySettingsFileIsLeftAsItIs) {
  reg.SetString(RegView::k32, kFsxKey, "SetupPath", Folder("FSX"));
  dir.Write("theirs.cfg", "[GENERAL]\r\nLastUsedVer=fs9\r\n");
  ASSERT_TRUE(::CopyFileA((dir / "theirs.cfg").c_str(), settings.c_str(), TRUE));
  ASSERT_TRUE(::SetFileAttributesA(settings.c_str(), FILE_ATTRIBUTE_READONLY));
  library.SelectVersion(2);
  EXPECT_EQ(ReadFileOrFail(settings), "[GENERAL]\r\nLastUsedVer=fs9\r\n");
  // The selection of version 2 could not be stored, so the file's "fs9" still reads back as 1.
  EXPECT_EQ(library.ReadLastVersion(), 1);
}

}  // namespace
