/*
 * Checks how CAircraftLibrary remembers the last simulator version and finds its folder, against a
 * made-up user with a home folder, a Wine prefix and a registry file. Each test writes a settings
 * file or registry text, calls SelectVersion and compares the returned folder, the stored version
 * and the file on disk. The order under test is settings file first, registry second, empty string
 * when neither gives a usable folder. SelectVersion also writes to the settings file, so the order
 * of calls matters when file contents are compared.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "library/aircraft_library.h"
#include "platform/profile/profile.h"
#include "tests/support/fake_user.h"

namespace {

// Written without the Wow6432Node part; SetUp inserts that for FSX only, so the fixture covers
// both places a value can be in.
const char* const kFs9Key = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\9.0";
const char* const kFsxKey = "Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0";

// `text` in the registry file's quoting: '\' and '"' escaped.
std::string RegQuote(const std::string& text) {
  // The result includes the surrounding quotes: C:\FS9 becomes "C:\\FS9".
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// One key of a registry file with its string values.
std::string RegKey(const std::string& key, const std::vector<std::pair<std::string, std::string>>& values) {
  std::string out = "[";
  // Only backslashes are doubled in a key name: Software\Microsoft is written as
  // [Software\\Microsoft].
  for (char c : key) out += (c == '\\') ? std::string("\\\\") : std::string(1, c);
  out += "] 1700000000\n#time=1da0b0c0d0e0f00\n";
  for (const auto& [name, value] : values) out += RegQuote(name) + "=" + RegQuote(value) + "\n";
  return out + "\n";
}

// Reads through the profile call, not the library, so a test sees what is really in the file. A
// missing key gives "-NOTD-" and an empty one gives "", which keeps the two apart.
std::string Setting(const std::string& file, const char* key) {
  char value[MAX_PATH];
  GetPrivateProfileStringA("GENERAL", key, "-NOTD-", value, sizeof value, file.c_str());
  return value;
}

// A user with FS2004 and FSX installed in the Wine prefix, each with its
// registry value, and no settings file yet.
class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs9 = user.MakeOnC("Program Files/Microsoft Games/Flight Simulator 9");
    fsx = user.MakeOnC("Program Files/Microsoft Games/Microsoft Flight Simulator X");
    // The two values differ on purpose: FS2004's has no trailing separator and FSX's has one, and
    // the tests expect each to come back that way. Adding 9 to kFsxKey skips "Software\", so the
    // rest of the key can follow Wow6432Node.
    user.WriteSystemReg(RegKey(kFs9Key, {{"EXE Path", "C:\\Program Files\\Microsoft Games\\Flight Simulator 9"}}) +
                        RegKey(std::string("Software\\Wow6432Node\\") + (kFsxKey + 9),
                               {{"SetupPath", "C:\\Program Files\\Microsoft Games\\Microsoft Flight Simulator X\\"}}));
  }

  void WriteSettings(const std::string& content) const { user.dir.Write("home/.config/Gaugefit.cfg", content); }

  // Declared before the library, so the user's environment is set up first and outlives it.
  FakeUser user;
  CAircraftLibrary library;
  std::string fs9;
  std::string fsx;
};

TEST_F(SettingsTest, FirstRunRecordsTheVersionAndFindsTheRegistryFolder) {
  // Asking for the last version must not create the file; only a selection does.
  EXPECT_EQ(library.ReadLastVersion(), 0);
  EXPECT_FALSE(FileExists(user.SettingsFile()));

  const char* folder = library.SelectVersion(1);
  EXPECT_STREQ(folder, fs9.c_str());
  EXPECT_EQ(library.GetVersion(), 1);
  ASSERT_TRUE(FileExists(user.SettingsFile()));
  EXPECT_EQ(Setting(user.SettingsFile(), "LastUsedVer"), "fs9");
  EXPECT_EQ(Setting(user.SettingsFile(), "fs9Dir"), "-NOTD-");  // nothing chosen by hand
  EXPECT_EQ(library.ReadLastVersion(), 1);

  // FSX's value, a 32-bit program's view in a 64-bit prefix, ends in a separator.
  EXPECT_EQ(std::string(library.SelectVersion(2)), fsx + "/");
  EXPECT_EQ(Setting(user.SettingsFile(), "LastUsedVer"), "FSX");
  EXPECT_EQ(library.ReadLastVersion(), 2);
}

// Section, key and value match without regard to case, but the value must match as a whole: "fsx2"
// gives 0. "P3D" and "Unknown" are names SelectVersion itself writes, yet they read back as 0, so
// such a choice is recorded but not restored.
TEST_F(SettingsTest, ReadLastVersionKnowsOnlyFs9AndFsx) {
  struct Case {
    const char* content;
    int version;
  } cases[] = {
      {"[GENERAL]\nLastUsedVer=fs9\n", 1},
      {"[GENERAL]\nLastUsedVer=FS9\n", 1},
      {"[GENERAL]\nLastUsedVer=fsx\n", 2},
      {"[general]\nlastusedver=FsX\n", 2},
      {"[GENERAL]\nLastUsedVer=P3D\n", 0},
      {"[GENERAL]\nLastUsedVer=Unknown\n", 0},
      {"[GENERAL]\nLastUsedVer=\n", 0},
      {"[GENERAL]\nLastUsedVer=-NOTD-\n", 0},
      {"[GENERAL]\nLastUsedVer=fsx2\n", 0},
      {"[OTHER]\nLastUsedVer=fsx\n", 0},
      {"", 0},
  };
  for (const Case& c : cases) {
    WriteSettings(c.content);
    EXPECT_EQ(library.ReadLastVersion(), c.version) << c.content;
  }
}

// The name is recorded even when no folder can be found: 3 writes "P3D" and returns "". Numbers
// without a name, such as 7 and -1, write "Unknown", while GetVersion still returns the number as
// given.
TEST_F(SettingsTest, SelectVersionWritesItsNameAndResolvesOnlyFs2004AndFsx) {
  struct Case {
    SimVersion version;
    const char* name;
    std::string folder;
  } cases[] = {
      {0, "Unknown", ""}, {1, "fs9", fs9},    {2, "FSX", fsx + "/"},
      {3, "P3D", ""},     {7, "Unknown", ""}, {-1, "Unknown", ""},
  };
  for (const Case& c : cases) {
    // A folder returned before stays readable and unchanged when a later
    // call finds none.
    const char* earlier = library.SelectVersion(1);
    const char* folder = library.SelectVersion(c.version);
    EXPECT_EQ(std::string(folder), c.folder) << c.version;
    // Checked only when the later call found nothing. After a successful one, such as version 2,
    // the test leaves open what the earlier pointer reads.
    if (c.folder.empty()) {
      EXPECT_EQ(std::string(earlier), fs9) << c.version;
    }
    EXPECT_EQ(library.GetVersion(), c.version);
    EXPECT_EQ(Setting(user.SettingsFile(), "LastUsedVer"), c.name) << c.version;
  }
}

// A key that is present ends the search even when its value is empty; only a missing key or
// "-NOTD-" leads on to the registry.
TEST_F(SettingsTest, AFolderInTheSettingsFileComesBeforeTheRegistry) {
  struct Case {
    const char* what;
    std::string content;
    SimVersion version;
    std::string folder;
  } cases[] = {
      {"chosen FSX folder", "[GENERAL]\nFSXDir=/games/FSX\n", 2, "/games/FSX"},
      {"trailing separator kept", "[GENERAL]\nFSXDir=/games/FSX/\n", 2, "/games/FSX/"},
      {"chosen FS2004 folder", "[GENERAL]\nfs9Dir=/games/FS9/\nFSXDir=/games/FSX\n", 1, "/games/FS9/"},
      {"present but empty: no registry look-up", "[GENERAL]\nFSXDir=\n", 2, ""},
      {"\"-NOTD-\" counts as missing", "[GENERAL]\nFSXDir=-NOTD-\n", 2, fsx + "/"},
      {"the other simulator's key does not count", "[GENERAL]\nfs9Dir=/games/FS9\n", 2, fsx + "/"},
      {"key in another section", "[OTHER]\nfs9Dir=/games/FS9\n", 1, fs9},
  };
  for (const Case& c : cases) {
    WriteSettings(c.content);
    EXPECT_EQ(std::string(library.SelectVersion(c.version)), c.folder) << c.what;
    // Works on the version just selected. By now SelectVersion has written LastUsedVer to the
    // file, so this also shows that the folder key survived that write.
    EXPECT_EQ(std::string(library.ResolveSimFolder()), c.folder) << c.what;
  }
}

TEST_F(SettingsTest, ASavedFolderIsWhatTheNextSelectionReturns) {
  // SaveSimFolder takes no version: it stores under the key of the one selected last, so a
  // selection must come first.
  library.SelectVersion(2);
  EXPECT_TRUE(library.SaveSimFolder("/home/pilot/FSX").ok);
  // The test never creates this folder; a path from the settings file comes back as stored,
  // without a check that it exists.
  EXPECT_STREQ(library.SelectVersion(2), "/home/pilot/FSX");
  EXPECT_EQ(Setting(user.SettingsFile(), "FSXDir"), "/home/pilot/FSX");
  EXPECT_EQ(Setting(user.SettingsFile(), "fs9Dir"), "-NOTD-");

  library.SelectVersion(1);
  EXPECT_TRUE(library.SaveSimFolder("/home/pilot/FS9/").ok);
  EXPECT_STREQ(library.SelectVersion(1), "/home/pilot/FS9/");
  // Saving the FS2004 folder has left the FSX one in place, since each version has its own key.
  EXPECT_STREQ(library.SelectVersion(2), "/home/pilot/FSX");

  // No folder key for any other version: the file stays as it was.
  const std::string before = ReadFileOrFail(user.SettingsFile());
  for (SimVersion other : {0, 3}) {
    library.SelectVersion(other);
    // Read after SelectVersion, which changes LastUsedVer itself, so the comparison below shows
    // the effect of SaveSimFolder alone.
    const std::string selected = ReadFileOrFail(user.SettingsFile());
    EXPECT_TRUE(library.SaveSimFolder("/somewhere").ok) << other;
    EXPECT_EQ(ReadFileOrFail(user.SettingsFile()), selected) << other;
  }
  EXPECT_EQ(before.find("/somewhere"), std::string::npos);
}

TEST_F(SettingsTest, RegistryFoldersThatCannotBeUsedGiveTheEmptyFolder) {
  // 3 + 120 + 1 + 120 = 244 characters, 245 with the terminator. Splitting it in two keeps each
  // name under the usual 255-byte limit, so only the total length is at issue.
  const std::string deep = "C:\\" + std::string(120, 'd') + "\\" + std::string(120, 'e');  // 245 bytes
  struct Case {
    const char* what;
    std::string path;
  } cases[] = {
      {"259 bytes of data with the terminator is too long", "C:\\" + std::string(256, 'x')},
      {"longer than this machine's path buffer once translated", deep},
      {"relative path", "Program Files\\FSX"},
      {"network path", "\\\\server\\games\\FSX"},
      {"drive without a mapping", "Q:\\FSX"},
  };
  // Fetched before the loop, because each case replaces the whole registry file and the FS2004 key
  // goes with it.
  const char* earlier = library.SelectVersion(1);
  for (const Case& c : cases) {
    user.WriteSystemReg(RegKey(kFsxKey, {{"SetupPath", c.path}}));
    EXPECT_STREQ(library.SelectVersion(2), "") << c.what;
    EXPECT_EQ(std::string(earlier), fs9) << "a refused value overwrote the folder found before: " << c.what;
  }
  user.WriteSystemReg("");
  EXPECT_STREQ(library.SelectVersion(2), "");  // no value at all
}

TEST_F(SettingsTest, RegistryValuesAreFoundTheWayWineStoresThem) {
  const std::string d = user.dir.MakeDir("disk2/Flight Simulator X");
  // Wine maps drive letters through links in dosdevices, so D:\Flight Simulator X now leads to the
  // folder made above.
  ASSERT_EQ(::symlink((user.dir / "disk2").c_str(), (user.prefix + "/dosdevices/d:").c_str()), 0);
  // The bytes are the UTF-8 form of U+00E9 and U+4E2D, which the last case spells as the registry
  // escapes \xe9 and \x4e2d.
  const std::string accented = user.MakeOnC("Jeux/Caf\xC3\xA9 \xE4\xB8\xAD");
  const std::string wowKey =
      "[Software\\\\Wow6432Node\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\10.0] 1\n";
  const std::string plainKey = "[Software\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\10.0] 1\n";
  // The registry text is written out raw, so a case controls key order, letter case and escapes
  // exactly. In the first one the plain key comes first in the file and still loses to the 32-bit
  // view. Expected folders are spelled as on disk, not as in the registry: C:\PROGRAM FILES must
  // come back as "Program Files".
  struct Case {
    const char* what;
    std::string hive;
    std::string folder;
  } cases[] = {
      {"32-bit view preferred over the plain key",
       plainKey + "\"SetupPath\"=\"D:\\\\Flight Simulator X\"\n" + wowKey +
           "\"SetupPath\"=\"C:\\\\Program Files\\\\Microsoft Games\\\\Microsoft Flight Simulator X\"\n",
       fsx},
      {"plain key of a 32-bit prefix", plainKey + "\"SetupPath\"=\"D:\\\\Flight Simulator X\\\\\"\n", d + "/"},
      {"names without regard to case",
       "[SOFTWARE\\\\microsoft\\\\Microsoft Games\\\\FLIGHT SIMULATOR\\\\10.0] 1\n"
       "\"setuppath\"=\"C:\\\\PROGRAM FILES\\\\MICROSOFT GAMES\\\\microsoft flight simulator x\\\\\"\n",
       fsx + "/"},
      {"escapes decoded", plainKey + "\"SetupPath\"=\"c:\\\\jeux\\\\caf\\xe9 \\x4e2d\"\n", accented},
  };
  for (const Case& c : cases) {
    user.WriteSystemReg(c.hive);
    EXPECT_EQ(std::string(library.SelectVersion(2)), c.folder) << c.what;
  }
}

TEST_F(SettingsTest, TheWinePrefixDefaultsToHomeDotWine) {
  user.prefixVar.Unset();
  const std::string fs9Home = user.dir.MakeDir("home/.wine/drive_c/FS9");
  user.dir.Write("home/.wine/system.reg", "WINE REGISTRY Version 2\n" + RegKey(kFs9Key, {{"EXE Path", "C:\\FS9"}}));
  EXPECT_STREQ(library.SelectVersion(1), fs9Home.c_str());
  // A relative prefix is passed over, so the result is the same as with the variable unset.
  user.prefixVar.Set("relative/prefix");
  EXPECT_STREQ(library.SelectVersion(1), fs9Home.c_str());
}

TEST_F(SettingsTest, KeepsEveryOtherByteOfTheUsersFile) {
  const std::string theirs =
      "; my notes\r\n"
      "[GENERAL]\r\n"
      "LastUsedVer=fs9\r\n"
      "fs9Dir=/games/FS9\r\n"
      "Theme = dark   \r\n"
      "\r\n"
      "[Other]\r\n"
      "x=1\r\n";
  WriteSettings(theirs);
  // The file's fs9Dir does not count for FSX, so the folder comes from the registry.
  EXPECT_STREQ(library.SelectVersion(2), (fsx + "/").c_str());
  std::string expected = theirs;
  // 15 is the length of "LastUsedVer=fs9". The CRLF after it, the blanks around "Theme" and its
  // value, and the comment line must all come through unchanged.
  expected.replace(expected.find("LastUsedVer=fs9"), 15, "LastUsedVer=FSX");
  EXPECT_EQ(ReadFileOrFail(user.SettingsFile()), expected);

  // Selecting the same version again leaves the file as it is.
  library.SelectVersion(2);
  EXPECT_EQ(ReadFileOrFail(user.SettingsFile()), expected);
}

TEST_F(SettingsTest, TheSettingsFileFollowsTheXdgConfigFolder) {
  // A relative XDG_CONFIG_HOME does not count; a missing ~/.config is made private.
  std::filesystem::remove_all(user.home + "/.config");
  user.xdgVar.Set("relative");
  library.SelectVersion(2);
  ASSERT_TRUE(FileExists(user.SettingsFile()));
  struct stat st;
  ASSERT_EQ(::stat((user.home + "/.config").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_STREQ(GetSettingsPath(), user.SettingsFile().c_str());

  const std::string config = user.dir / "xdg/config";
  user.xdgVar.Set(config);
  library.SelectVersion(1);
  EXPECT_EQ(Setting(config + "/Gaugefit.cfg", "LastUsedVer"), "fs9");
  // The file under the home folder still says FSX: once XDG_CONFIG_HOME is absolute, only the new
  // place is written.
  EXPECT_EQ(Setting(user.SettingsFile(), "LastUsedVer"), "FSX");
}

TEST_F(SettingsTest, WithoutASettingsPathNothingIsWrittenOrFound) {
  // The folder itself fits, but not with "/Gaugefit.cfg" after it.
  std::string longFolder = user.dir.path() + "/";
  // Pads the path to MAX_PATH - 5 characters. "/Gaugefit.cfg" adds 13, which makes MAX_PATH + 8,
  // too long for the buffer.
  longFolder += std::string(MAX_PATH - 5 - longFolder.size(), 'c');
  // The padding is a single folder name, so it must also stay within the usual 255-byte limit for
  // names.
  ASSERT_LE(longFolder.size() - user.dir.path().size() - 1, 255u);
  struct Case {
    const char* what;
    bool home;
    std::string xdg;  // "": unset
  } cases[] = {
      {"neither HOME nor XDG_CONFIG_HOME", false, ""},
      {"XDG_CONFIG_HOME too long for the file's path", true, longFolder},
  };
  for (const Case& c : cases) {
    if (c.home) {
      // Set again in each case, because the case before may have unset it.
      user.homeVar.Set(user.home);
    } else {
      user.homeVar.Unset();
    }
    if (c.xdg.empty()) {
      user.xdgVar.Unset();
    } else {
      user.xdgVar.Set(c.xdg);
    }
    EXPECT_EQ(GetSettingsPath(), nullptr) << c.what;
    EXPECT_EQ(library.ReadLastVersion(), 0) << c.what;
    // The registry names FSX, but without a settings file it is not asked.
    EXPECT_STREQ(library.SelectVersion(2), "") << c.what;
    // The choice still holds in memory, although it could not be written down.
    EXPECT_EQ(library.GetVersion(), 2) << c.what;
    EXPECT_STREQ(library.ResolveSimFolder(), "") << c.what;
    // Having nowhere to save is not reported as an error; the checks after the loop show that
    // nothing was written.
    EXPECT_TRUE(library.SaveSimFolder("/games/FSX").ok) << c.what;
  }
  EXPECT_FALSE(FileExists(user.SettingsFile()));
  EXPECT_FALSE(FileExists(longFolder + "/Gaugefit.cfg"));
  // Walks the whole temporary tree, to catch a settings file written anywhere other than the two
  // places checked above.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(user.dir.path())) {
    EXPECT_NE(entry.path().filename(), "Gaugefit.cfg") << entry.path();
  }
}

}  // namespace
