/*
 * Tests the Linux versions of the Windows shell calls: the application-data folder, registry
 * values read from a Wine prefix's system.reg, the choice of the prefix, and the translation of
 * Windows paths into local ones. Each test builds a FakeUser, whose temporary folders and
 * environment variables stand for a user's home and prefix, then changes a variable, hive or link
 * and calls the function. Buffers are often filled with a marker character beforehand, so that a
 * terminator or an untouched buffer can be told from chance content.
 */
#include "platform/shell/shell.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/shell/wine_prefix.h"
#include "tests/support/fake_user.h"

namespace {

// The buffer starts full of 'x', so an empty string returned on failure shows that the call itself
// wrote the terminator. The status goes out through the pointer, so callers check it after the
// call.
std::string AppData(HRESULT* result) {
  char path[MAX_PATH];
  std::memset(path, 'x', sizeof path);
  *result = SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_DEFAULT, path);
  return path;
}

// Resolves symbolic links, because a translated path is compared as text and the temporary folder
// may itself be reached through a link. If that fails, the test is marked failed and the path is
// used as given. realpath allocates its result here, hence the free, which accepts null.
std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  EXPECT_NE(real, nullptr) << path;
  const std::string result = real != nullptr ? real : path;
  std::free(real);
  return result;
}

// Gives 0 when the path cannot be examined, which never equals the expected 0700, so a missing
// folder fails the check too.
mode_t ModeOf(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 0;
  return st.st_mode & 07777;
}

TEST(AppDataFolder, IsTheXdgConfigFolder) {
  FakeUser user;
  const std::string custom = user.dir.MakeDir("custom");
  struct Case {
    // Keeps an unset variable apart from one set to an empty string; both must lead to the folder
    // below the home.
    bool set;
    std::string xdg;
    std::string expected;
  } cases[] = {
      {false, "", user.home + "/.config"},
      {true, "", user.home + "/.config"},
      {true, "relative/config", user.home + "/.config"},  // only an absolute path counts
      {true, custom, custom},
      {true, custom + "//", custom},
  };
  // The same user serves all cases, so each one must set or unset the variable and not inherit the
  // previous state.
  for (const Case& c : cases) {
    if (c.set) {
      user.xdgVar.Set(c.xdg);
    } else {
      user.xdgVar.Unset();
    }
    HRESULT result = E_FAIL;
    EXPECT_EQ(AppData(&result), c.expected) << (c.set ? c.xdg : "(unset)");
    EXPECT_EQ(result, S_OK);
  }
}

TEST(AppDataFolder, CreatesAMissingFolderAndItsParentsPrivate) {
  FakeUser user;
  // None of the three levels exists yet, so the call has to create them all, and each must be open
  // to its owner only.
  const std::string wanted = user.dir / "new/deeper/config";
  user.xdgVar.Set(wanted);
  HRESULT result = E_FAIL;
  EXPECT_EQ(AppData(&result), wanted);
  EXPECT_EQ(result, S_OK);
  EXPECT_EQ(ModeOf(wanted), 0700u);
  EXPECT_EQ(ModeOf(user.dir / "new/deeper"), 0700u);
  EXPECT_EQ(ModeOf(user.dir / "new"), 0700u);

  // $HOME/.config as well.
  user.xdgVar.Unset();
  // A new home without a .config folder, to check that the default location is created with the
  // same mode.
  const std::string bareHome = user.dir.MakeDir("bare");
  user.homeVar.Set(bareHome);
  EXPECT_EQ(AppData(&result), bareHome + "/.config");
  EXPECT_EQ(ModeOf(bareHome + "/.config"), 0700u);
}

TEST(AppDataFolder, FailsWithAnEmptyPathWhenThereIsNone) {
  FakeUser user;
  // A plain file in the path makes it impossible to create "afile/config".
  user.dir.Write("afile", "not a folder");
  // The last name alone has MAX_PATH characters, so the whole path cannot fit the caller's buffer.
  const std::string tooLong = user.dir.path() + "/" + std::string(MAX_PATH, 'a');
  struct Case {
    const char* what;
    const char* home;  // null: unset
    // Unlike the first test, this table has no case for a set but empty variable, so "" can stand
    // for unset.
    std::string xdg;   // "": unset
  } cases[] = {
      {"no HOME, no XDG_CONFIG_HOME", nullptr, ""},
      {"relative HOME", "home", ""},
      {"relative HOME, relative XDG_CONFIG_HOME", "home", "cfg"},
      {"a file where the folder should be", user.home.c_str(), user.dir / "afile/config"},
      {"a path longer than MAX_PATH", user.home.c_str(), tooLong},
  };
  for (const Case& c : cases) {
    if (c.home == nullptr) {
      user.homeVar.Unset();
    } else {
      user.homeVar.Set(c.home);
    }
    if (c.xdg.empty()) {
      user.xdgVar.Unset();
    } else {
      user.xdgVar.Set(c.xdg);
    }
    HRESULT result = S_OK;
    // The caller gets an empty string, neither a shortened path nor the old buffer content.
    EXPECT_EQ(AppData(&result), "") << c.what;
    EXPECT_NE(result, S_OK) << c.what;
  }
  // Nothing may be left on disk under the refused path.
  EXPECT_FALSE(FileExists(tooLong));
}

TEST(AppDataFolder, TakesTheLongestPathThatFits) {
  FakeUser user;
  std::string wanted = user.dir.path() + "/";
  // Pads the path to 259 characters, which with the terminator fills a buffer of MAX_PATH, 260,
  // exactly.
  wanted += std::string(MAX_PATH - 1 - wanted.size(), 'b');  // 259 characters
  ASSERT_LE(wanted.size() - user.dir.path().size() - 1, 255u) << "the temporary folder is too deep for this test";
  user.xdgVar.Set(wanted);
  HRESULT result = E_FAIL;
  EXPECT_EQ(AppData(&result), wanted);
  EXPECT_EQ(result, S_OK);
  // One character more needs 261 bytes and must be refused as a whole.
  user.xdgVar.Set(wanted + "b");
  EXPECT_EQ(AppData(&result), "");
  EXPECT_NE(result, S_OK);
}

// Names the plain key. Callers never spell out Wow6432Node; the look-up adds that view itself.
const char* const kFsxKey = "SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0";

// The 32-bit view wins whatever the order of the sections in the file. If that view lacks the key
// or only the value, the plain key answers.
TEST(RegistryValue, ComesFromThePrefixHivePreferringThe32BitView) {
  FakeUser user;
  struct Case {
    const char* what;
    std::string hive;
    const char* expected;  // null: not found
  } cases[] = {
      {"plain key only",
       "[Software\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\10.0] 1\n\"SetupPath\"=\"C:\\\\Plain\\\\\"\n",
       "C:\\Plain\\"},
      {"32-bit view only",
       "[Software\\\\Wow6432Node\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\10.0] 1\n"
       "\"SetupPath\"=\"C:\\\\Wow\\\\\"\n",
       "C:\\Wow\\"},
      {"both, plain key written first",
       "[Software\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\10.0] 1\n\"SetupPath\"=\"C:\\\\Plain\\\\\"\n"
       "[Software\\\\Wow6432Node\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\10.0] 1\n"
       "\"SetupPath\"=\"C:\\\\Wow\\\\\"\n",
       "C:\\Wow\\"},
      {"other case in key and value names",
       "[software\\\\microsoft\\\\MICROSOFT GAMES\\\\flight simulator\\\\10.0] 1\n\"SETUPPATH\"=\"C:\\\\Case\"\n",
       "C:\\Case"},
      {"32-bit view without the value",
       "[Software\\\\Wow6432Node\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\10.0] 1\n\"Other\"=\"x\"\n"
       "[Software\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\10.0] 1\n\"SetupPath\"=\"C:\\\\Plain\"\n",
       "C:\\Plain"},
      {"no such key", "[Software\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\9.0] 1\n\"SetupPath\"=\"x\"\n",
       nullptr},
  };
  for (const Case& c : cases) {
    // Replaces the hive for each case. The new content counts at once because every look-up reads
    // the file again.
    user.WriteSystemReg(c.hive);
    char data[259];
    DWORD size = sizeof data;
    DWORD type = REG_NONE;
    const LONG status = SHGetValueA(HKEY_LOCAL_MACHINE, kFsxKey, "SetupPath", &type, data, &size);
    if (c.expected == nullptr) {
      EXPECT_EQ(status, ERROR_FILE_NOT_FOUND) << c.what;
      // Without a value there is no data to compare, and the buffer was never initialised.
      continue;
    }
    ASSERT_EQ(status, ERROR_SUCCESS) << c.what;
    EXPECT_STREQ(data, c.expected) << c.what;
    // The size includes the terminator: "C:\Plain\" has 9 characters and reports 10.
    EXPECT_EQ(size, std::strlen(c.expected) + 1) << c.what;
    EXPECT_EQ(type, REG_SZ) << c.what;
  }
}

// Sections as Wine 8.0 wrote them into system.reg of a 64-bit prefix, after
// a 64-bit program stored each value through the 32-bit view with
// RegSetValueExA (the UTF-16 ones with RegSetValueExW and an odd byte count).
// The expected results are what the Windows side's SHGetValueA gave for the
// same values under Wine, into the program's 259-byte buffer.
const char* const kWineWritten =
    R"([Software\\Wow6432Node\\Microsoft\\Microsoft Games\\Flight Simulator\\t-binary] 1797435901
#time=1dd8d746933a53c
"EXE Path"=hex:43,3a,5c,62,69,6e,5c,00

[Software\\Wow6432Node\\Microsoft\\Microsoft Games\\Flight Simulator\\t-binary-no-terminator] 1797435901
#time=1dd8d746933aef6
"EXE Path"=hex:43,3a,5c,62,69,6e,6e,6f,74,65,72,6d,5c

[Software\\Wow6432Node\\Microsoft\\Microsoft Games\\Flight Simulator\\t-dword] 1797435901
#time=1dd8d746933b1c6
"EXE Path"=dword:005c3a43

[Software\\Wow6432Node\\Microsoft\\Microsoft Games\\Flight Simulator\\t-qword] 1797435901
#time=1dd8d746933b81a
"EXE Path"=hex(b):43,3a,5c,71,00,00,00,00

[Software\\Wow6432Node\\Microsoft\\Microsoft Games\\Flight Simulator\\t-none] 1797435901
#time=1dd8d746933c102
"EXE Path"=hex(0):43,3a,5c,6e,6f,6e,65,5c,00

[Software\\Wow6432Node\\Microsoft\\Microsoft Games\\Flight Simulator\\t-multi] 1797435901
#time=1dd8d7469339e5c
"EXE Path"=str(7):"C:\\m1\\\0C:\\m2\\\0"

[Software\\Wow6432Node\\Microsoft\\Microsoft Games\\Flight Simulator\\t-no-data] 1797435901
#time=1dd8d7469338b24
"EXE Path"=hex(1):

[Software\\Wow6432Node\\Microsoft\\Microsoft Games\\Flight Simulator\\t-extra-after] 1797435901
#time=1dd8d746933906a
"EXE Path"="C:\\first\\\0C:\\second\\"

[Software\\Wow6432Node\\Microsoft\\Microsoft Games\\Flight Simulator\\t-wide-odd] 1797435901
#time=1dd8d7469341396
"EXE Path"=hex(1):43,00,3a,00,5c,00,6f,00,64,00,64,00,5c,00,00,00,00

[Software\\Wow6432Node\\Microsoft\\Microsoft Games\\Flight Simulator\\t-wide-odd-no-terminator] 1797435901
#time=1dd8d74693419c2
"EXE Path"=hex(1):43,00,3a,00,5c,00,6f,00,64,00,64,00,5c

[Software\\Wow6432Node\\Microsoft\\Microsoft Games\\Flight Simulator\\t-latin] 1797435901
#time=1dd8d7469334682
"EXE Path"="C:\\Caf\xe9\\\x00dcber\\"

[Software\\Wow6432Node\\Microsoft\\Microsoft Games\\Flight Simulator\\t-controls] 1797435901
#time=1dd8d7469333804
"EXE Path"="C:\\a\tb\nc\rd\eef\\"
)";

// Every type goes through the same call, and the data must match byte for byte. A terminator is
// added only where the data does not already end in one as the type needs: "t-binary" keeps its 8
// bytes, while the 13 bytes of "t-binary-no-terminator" become 14.
TEST(RegistryValue, ReadsWhatWineWroteWhateverTheType) {
  FakeUser user;
  user.WriteSystemReg(kWineWritten);
  struct Case {
    const char* key;
    DWORD type;
    // The dword 005c3a43 lies in memory as 43 3a 5c 00, which is "C:\" with its terminator.
    // "t-wide-odd" has 17 bytes: eight UTF-16 units, the last one NUL, and a stray byte that is
    // dropped, which leaves 8 bytes. "t-wide-odd-no-terminator" has 13: six units and half a
    // backslash, so the text ends after "odd" and a terminator makes 7.
    std::string bytes;  // what lands in the buffer, terminators included
  } cases[] = {
      // The data of every type is returned, as the Windows side returns it.
      {"t-binary", REG_BINARY, std::string("C:\\bin\\\0", 8)},
      {"t-dword", REG_DWORD, std::string("C:\\\0", 4)},
      {"t-qword", 11, std::string("C:\\q\0\0\0\0", 8)},
      {"t-none", REG_NONE, std::string("C:\\none\\\0", 9)},
      {"t-multi", REG_MULTI_SZ, std::string("C:\\m1\\\0C:\\m2\\\0\0", 15)},
      {"t-extra-after", REG_SZ, std::string("C:\\first\\\0C:\\second\\\0", 21)},
      // UTF-16 stored as bytes: an odd last byte is no character.
      {"t-wide-odd", REG_SZ, std::string("C:\\odd\\\0", 8)},
      {"t-latin", REG_SZ,
       "C:\\Caf\xC3\xA9\\\xC3\x9C"
       "ber\\" +
           std::string(1, '\0')},
      {"t-controls", REG_SZ,
       std::string("C:\\a\tb\nc\rd\x1B"
                   "ef\\\0",
                   15)},
      // Where the Windows side leaves the buffer without a terminator, the
      // text ends with the data here.
      {"t-binary-no-terminator", REG_BINARY, std::string("C:\\binnoterm\\\0", 14)},
      {"t-wide-odd-no-terminator", REG_SZ, std::string("C:\\odd\0", 7)},
      {"t-no-data", REG_SZ, std::string("\0", 1)},
  };
  for (const Case& c : cases) {
    // Asks for the plain key although the hive has these sections only below Wow6432Node, so each
    // case also passes through the 32-bit view.
    const std::string key = std::string("SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\") + c.key;
    char data[259];
    std::memset(data, '#', sizeof data);
    // Capacity on the way in, number of bytes stored on the way out, so it is set anew for every
    // call.
    DWORD size = sizeof data;
    // A value no case expects, so a type that was not filled in shows up.
    DWORD type = 99;
    ASSERT_EQ(SHGetValueA(HKEY_LOCAL_MACHINE, key.c_str(), "EXE Path", &type, data, &size), ERROR_SUCCESS) << c.key;
    EXPECT_EQ(type, c.type) << c.key;
    // Must hold before the next line, which builds a string from that many bytes of the buffer.
    ASSERT_EQ(size, c.bytes.size()) << c.key;
    // Compares by length, since several cases have NUL bytes in the middle.
    EXPECT_EQ(std::string(data, size), c.bytes) << c.key;
  }
}

TEST(RegistryValue, TooLongDataFailsAndLeavesTheBufferAlone) {
  FakeUser user;
  const std::string path258 = "C:\\" + std::string(255, 'p');  // 258 characters, 259 bytes with the terminator
  // "Fits" needs 259 bytes with its terminator, the whole buffer; "Long" has one character more
  // and needs 260. The type pointer is null in both look-ups, as a caller may not want the type.
  user.WriteSystemReg("[Software\\\\A] 1\n\"Fits\"=\"C:\\\\" + std::string(255, 'p') + "\"\n\"Long\"=\"C:\\\\" +
                      std::string(256, 'p') + "\"\n");
  char data[259];
  DWORD size = sizeof data;
  ASSERT_EQ(SHGetValueA(HKEY_LOCAL_MACHINE, "Software\\A", "Fits", nullptr, data, &size), ERROR_SUCCESS);
  EXPECT_EQ(std::string(data), path258);

  std::memset(data, '#', sizeof data);
  // The call before stored the used size here, so the capacity has to be restored.
  size = sizeof data;
  EXPECT_EQ(SHGetValueA(HKEY_LOCAL_MACHINE, "Software\\A", "Long", nullptr, data, &size), ERROR_MORE_DATA);
  // On ERROR_MORE_DATA the size tells how much room the value would have needed.
  EXPECT_EQ(size, 260u);
  // No part of the value may be stored, because a cut path could name another folder.
  EXPECT_EQ(std::string(data, sizeof data), std::string(sizeof data, '#'));
}

TEST(RegistryValue, FailsWithoutAPrefixOrHive) {
  FakeUser user;
  char data[259];
  DWORD size = sizeof data;
  // No hive has been written for this user yet.
  EXPECT_EQ(SHGetValueA(HKEY_LOCAL_MACHINE, kFsxKey, "SetupPath", nullptr, data, &size), ERROR_FILE_NOT_FOUND);
  // From here on a hive exists, so the second failure can only come from the missing prefix.
  user.WriteSystemReg("[Software\\\\A] 1\n\"V\"=\"x\"\n");
  user.prefixVar.Unset();
  // HOME has to go as well, since the prefix otherwise falls back to .wine below it.
  user.homeVar.Unset();
  EXPECT_EQ(SHGetValueA(HKEY_LOCAL_MACHINE, "Software\\A", "V", nullptr, data, &size), ERROR_FILE_NOT_FOUND);
}

// The hive is read whole at every look-up, on the dialog's thread: a damaged
// or planted system.reg of gigabytes would stall the start for as long as it
// takes to read and hold it. One over the size limit is refused unread.
TEST(RegistryValue, AHiveOverTheSizeLimitIsRefusedUnread) {
  FakeUser user;
  user.WriteSystemReg("[Software\\\\A] 1\n\"V\"=\"x\"\n");
  const std::string hive = user.prefix + "/system.reg";
  // The limit itself is still accepted; one byte more is refused.
  for (const std::size_t bytes : {kMaxWholeFileBytes, kMaxWholeFileBytes + 1}) {
    SCOPED_TRACE(bytes);
    // The added part reads as zero bytes, so the accepted case also shows that NULs after the last
    // section do not disturb the look-up.
    ASSERT_EQ(::truncate(hive.c_str(), static_cast<off_t>(bytes)), 0);  // padded with a hole
    char data[259] = {};
    DWORD size = sizeof data;
    const LONG result = SHGetValueA(HKEY_LOCAL_MACHINE, "Software\\A", "V", nullptr, data, &size);
    if (bytes <= kMaxWholeFileBytes) {
      EXPECT_EQ(result, ERROR_SUCCESS);
      EXPECT_STREQ(data, "x");
    } else {
      // The caller sees the same status as for a missing hive and needs no separate handling.
      EXPECT_EQ(result, ERROR_FILE_NOT_FOUND);
    }
  }
}

TEST(WinePrefix, IsWineprefixWhenAbsoluteElseHomeDotWine) {
  FakeUser user;
  std::string prefix;
  ASSERT_TRUE(GetWinePrefix(&prefix));
  EXPECT_EQ(prefix, user.prefix);
  // A relative WINEPREFIX is passed over as if it were unset, not resolved against the current
  // folder.
  user.prefixVar.Set("relative/prefix");
  ASSERT_TRUE(GetWinePrefix(&prefix));
  EXPECT_EQ(prefix, user.home + "/.wine");
  user.prefixVar.Unset();
  ASSERT_TRUE(GetWinePrefix(&prefix));
  EXPECT_EQ(prefix, user.home + "/.wine");
  // With a relative HOME neither source is usable, so the function reports failure.
  user.homeVar.Set("home");
  EXPECT_FALSE(GetWinePrefix(&prefix));
}

TEST(WinePathToLocal, GoesThroughTheDriveMappingsWithoutRegardToCase) {
  FakeUser user;
  // The expected paths are resolved because the drive entries are links and the translation gives
  // the folder they lead to.
  const std::string c = RealPath(user.prefix + "/drive_c");
  user.MakeOnC("Program Files/Microsoft Games/Flight Simulator 9");
  const std::string games = RealPath(user.dir.MakeDir("mnt/Games/FSX"));
  // The link is named with a capital D, while one case asks for "d:", so the drive letter has to
  // match without regard to case too. It leads to mnt/Games, so "d:\fsx\" becomes the FSX folder
  // inside it.
  ASSERT_EQ(::symlink((user.dir / "mnt/Games").c_str(), (user.prefix + "/dosdevices/D:").c_str()), 0);
  struct Case {
    const char* windows;
    // Parts that exist take their spelling from the disk; a part that does not, such as "Not
    // Installed", is kept as written. A trailing backslash stays as a slash.
    std::string local;  // "": no translation
  } cases[] = {
      {"C:\\Program Files\\Microsoft Games\\Flight Simulator 9",
       c + "/Program Files/Microsoft Games/Flight Simulator 9"},
      {"c:\\PROGRAM FILES\\microsoft games\\FLIGHT SIMULATOR 9\\",
       c + "/Program Files/Microsoft Games/Flight Simulator 9/"},
      {"C:/Program Files/", c + "/Program Files/"},
      {"C:\\", c + "/"},
      {"C:\\Program Files\\Not Installed\\", c + "/Program Files/Not Installed/"},
      {"d:\\fsx\\", games + "/"},
      {"D:\\FSX", games},
      {"E:\\Games", ""},               // no such drive
      {"Program Files\\Game", ""},     // relative
      {"C:Program Files", ""},         // relative to the drive's current folder
      {"\\\\server\\share\\FSX", ""},  // UNC
      {"\\Program Files", ""},
      {"", ""},
  };
  for (const Case& k : cases) {
    char out[MAX_PATH];
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(WinePathToLocal(k.windows, out, sizeof out), !k.local.empty()) << k.windows;
    // Holds for refused paths as well: the buffer must then contain an empty string and not the
    // 'x' filling.
    EXPECT_EQ(std::string(out), k.local) << k.windows;
  }
}

TEST(WinePathToLocal, UsesDriveCWithoutADosdevicesEntryAndNeverCuts) {
  FakeUser user;
  // With the link gone, C: has to be found through the prefix's drive_c folder.
  ASSERT_EQ(::unlink((user.prefix + "/dosdevices/c:").c_str()), 0);
  const std::string local = user.MakeOnC("FS9");
  char out[MAX_PATH];
  ASSERT_TRUE(WinePathToLocal("C:\\fs9", out, sizeof out));
  EXPECT_EQ(std::string(out), local);

  // Exactly fitting, then one byte short.
  std::vector<char> exact(local.size() + 1);
  // The size of the path plus one for the terminator is just enough.
  EXPECT_TRUE(WinePathToLocal("C:\\fs9", exact.data(), exact.size()));
  EXPECT_EQ(std::string(exact.data()), local);
  // Has no room for the terminator. The 'x' filling proves that the call wrote the NUL checked
  // below.
  std::vector<char> small(local.size(), 'x');
  EXPECT_FALSE(WinePathToLocal("C:\\fs9", small.data(), small.size()));
  EXPECT_EQ(small[0], '\0');

  // A drive entry that points nowhere is no drive.
  ASSERT_EQ(::symlink("../missing", (user.prefix + "/dosdevices/c:").c_str()), 0);
  // The drive_c folder is still there, but it stands in only for a missing entry, not for a broken
  // one.
  EXPECT_FALSE(WinePathToLocal("C:\\fs9", out, sizeof out));
}

}  // namespace
