#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/files/dos_attributes.h"
#include "platform/files/folder_memo.h"
#include "tests/support/open_watch.h"
#include "tests/support/sys_faults.h"
#include "tests/support/temp_dir.h"

namespace {

// Every entry that FindFirstFileA/FindNextFileA return for `pattern`, by name.
std::map<std::string, DWORD> Enumerate(const std::string& pattern) {
  std::map<std::string, DWORD> found;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA(pattern.c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return found;
  do {
    EXPECT_EQ(found.count(data.cFileName), 0u) << "returned twice: " << data.cFileName;
    found[data.cFileName] = data.dwFileAttributes;
  } while (FindNextFileA(h, &data));
  EXPECT_TRUE(FindClose(h));
  return found;
}

std::set<std::string> Names(const std::map<std::string, DWORD>& entries) {
  std::set<std::string> names;
  for (const auto& e : entries) names.insert(e.first);
  return names;
}

// Stores a DOS attribute value the way a file server does; false (with the
// reason in `why`) when the file system takes no user.* attributes.
bool SetDosAttrib(const std::string& path, const std::string& value, std::string* why) {
  if (::setxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) == 0) return true;
  *why = "user.* extended attributes unsupported here: " + std::string(std::strerror(errno));
  return false;
}

// The binary form: text, terminator, padding to 2, version, level, padding to
// 4, then the record's 32-bit fields.
std::string BinaryDosAttrib(const std::string& text, std::uint16_t version, std::vector<std::uint32_t> fields) {
  std::string v = text;
  v.push_back('\0');
  while (v.size() % 2) v.push_back('\0');
  for (int i = 0; i < 2; ++i) {
    v.push_back(static_cast<char>(version & 0xff));
    v.push_back(static_cast<char>(version >> 8));
  }
  while (v.size() % 4) v.push_back('\0');
  for (std::uint32_t f : fields) {
    for (int b = 0; b < 4; ++b) v.push_back(static_cast<char>((f >> (8 * b)) & 0xff));
  }
  v.append(16, '\0');  // times that follow in the real records
  return v;
}

}  // namespace

// The words the Windows side shows for the same entries when run on them:
// a folder is 0x10, anything else (a FIFO too) archived, 0x20.
TEST(FindFirstFile, AttributeWordsAsTheWindowsSideShowsThem) {
  TempDir dir;
  dir.MakeDir("root/plain");
  dir.MakeDir("root/locked");
  ASSERT_EQ(::chmod((dir / "root/locked").c_str(), 0555), 0);
  dir.MakeDir("root/.hidden");
  dir.Write("root/file.cfg", "x");
  dir.Write("root/.dotfile", "x");
  dir.Write("root/readonly.cfg", "x");
  ASSERT_EQ(::chmod((dir / "root/readonly.cfg").c_str(), 0444), 0);
  ASSERT_EQ(::mkfifo((dir / "root/fifo").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("plain", (dir / "root/link-to-folder").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "root/plain").c_str(), (dir / "root/absolute-link").c_str()), 0);
  ASSERT_EQ(::symlink("file.cfg", (dir / "root/link-to-file").c_str()), 0);
  // Links that lead nowhere are no entries at all.
  ASSERT_EQ(::symlink("missing", (dir / "root/dangling").c_str()), 0);
  ASSERT_EQ(::symlink("loop", (dir / "root/loop").c_str()), 0);

  const std::map<std::string, DWORD> expected = {
      {".", 0x10},
      {"..", 0x10},
      {"plain", 0x10},
      {"locked", 0x11},
      {".hidden", 0x12},
      {"file.cfg", 0x20},
      {".dotfile", 0x22},
      {"readonly.cfg", 0x21},
      {"fifo", 0x20},
      {"link-to-folder", 0x410},
      {"absolute-link", 0x410},
      {"link-to-file", 0x20},
  };
  EXPECT_EQ(Enumerate(dir / "root/*"), expected);
  // Named one at a time, without the listing's entry types: the same words.
  for (const auto& [name, word] : expected) {
    if (name == "." || name == "..") continue;
    EXPECT_EQ(Enumerate(dir / "root/" + name), (std::map<std::string, DWORD>{{name, word}})) << name;
  }
  for (const char* name : {"dangling", "loop"}) {
    WIN32_FIND_DATAA data;
    EXPECT_EQ(FindFirstFileA((dir / "root/" + name).c_str(), &data), INVALID_HANDLE_VALUE) << name;
  }
}

// Of the stored DOS attributes only the hidden and system bits count, as the
// Windows side shows them: read-only comes from the permission bits, and
// archive, compressed and the others are not taken from the stored value.
TEST(FindFirstFile, StoredDosAttributesGiveOnlyHiddenAndSystem) {
  TempDir dir;
  struct Case {
    const char* name;
    bool folder;
    std::string value;
    DWORD word;
  } cases[] = {
      {"archive", true, "0x20", 0x10},
      {"compressed", true, std::string("0x800", 6), 0x10},  // with its terminator
      {"readonly", true, "0x1", 0x10},
      {"notindexed", true, "0x2010", 0x10},
      {"hidden", true, "0x2", 0x12},
      {"system", true, "0x4", 0x14},
      {"all", true, "0x27", 0x16},
      {"binary-hidden", true, BinaryDosAttrib("0x2", 5, {0x01, 0x2}), 0x12},
      {"binary-without-text", true, BinaryDosAttrib("", 5, {0x01, 0x2}), 0x10},
      {"upper-case-x", true, "0X2", 0x10},
      {"hidden.cfg", false, "0x2", 0x22},
      {"normal.cfg", false, "0x80", 0x20},
  };
  std::string why;
  for (const Case& c : cases) {
    if (c.folder) {
      dir.MakeDir(std::string("root/") + c.name);
    } else {
      dir.Write(std::string("root/") + c.name, "x");
    }
    if (!SetDosAttrib(dir / "root" + "/" + c.name, c.value, &why)) GTEST_SKIP() << why;
  }
  // Listed with the folder (entries looked up relative to it) and named one
  // at a time (looked up by the whole path): the same words.
  const auto found = Enumerate(dir / "root/*");
  for (const Case& c : cases) {
    ASSERT_EQ(found.count(c.name), 1u) << c.name;
    EXPECT_EQ(found.at(c.name), c.word) << c.name;
    const auto named = Enumerate(dir / "root" + "/" + c.name);
    ASSERT_EQ(named.count(c.name), 1u) << c.name;
    EXPECT_EQ(named.at(c.name), c.word) << c.name;
  }
}

TEST(ParseDosAttrib, TheLeadingHexadecimalText) {
  struct Case {
    const char* what;
    std::string value;
    bool ok;
    DWORD word;
  } cases[] = {
      {"text", "0x20", true, 0x20},
      {"text with terminator", std::string("0x21\0", 5), true, 0x21},
      {"upper-case digits", "0x2A", true, 0x2a},
      {"digits up to another byte", "0x22zz", true, 0x22},
      {"no digits", "0x", true, 0},
      {"over 32 bits: the low 32", "0x100000002", true, 0x2},
      {"binary form: its text", BinaryDosAttrib("0x22", 3, {0x01, 0x20}), true, 0x22},
      {"without 0x", "810", false, 0},
      {"upper-case X", "0X2", false, 0},
      {"leading space", " 0x2", false, 0},
      {"binary form without text", BinaryDosAttrib("", 5, {0x01, 0x20}), false, 0},
      {"empty", "", false, 0},
  };
  for (const Case& c : cases) {
    DWORD word = 0xdeadbeef;
    const bool ok = ParseDosAttrib(reinterpret_cast<const unsigned char*>(c.value.data()), c.value.size(), &word);
    EXPECT_EQ(ok, c.ok) << c.what;
    if (c.ok) {
      EXPECT_EQ(word, c.word) << c.what;
    }
  }
}

TEST(FindFirstFile, EmptyFolderGivesDotAndDotDot) {
  TempDir dir;
  dir.MakeDir("empty");
  EXPECT_EQ(Names(Enumerate(dir / "empty/*")), (std::set<std::string>{".", ".."}));
}

TEST(FindFirstFile, WildcardsAndLetterCase) {
  TempDir dir;
  for (const char* name : {"Aircraft.CFG", "panel.cfg", "Panel.bak", "readme.txt", "panel"}) {
    dir.Write(std::string("Plane/") + name, "x");
  }
  struct Case {
    const char* pattern;
    std::set<std::string> names;
  } cases[] = {
      {"Plane/*.cfg", {"Aircraft.CFG", "panel.cfg"}},
      {"plane/PANEL.*", {"panel.cfg", "Panel.bak"}},
      {"PLANE/?anel.*", {"panel.cfg", "Panel.bak"}},
      {"plane/*a*t*", {"Aircraft.CFG", "readme.txt"}},
      {"plane/*.*", {".", "..", "Aircraft.CFG", "panel.cfg", "Panel.bak", "readme.txt", "panel"}},
      {"plane/aircraft.cfg", {"Aircraft.CFG"}},  // no wildcard: the one entry, in any case
      {"plane/PANEL", {"panel"}},
      {"plane/*.xyz", {}},
      {"plane/missing.cfg", {}},
      {"nowhere/*", {}},
      {"plane/", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Names(Enumerate(dir / c.pattern)), c.names) << c.pattern;
  }
}

// The order the Windows side lists a folder in, run on these very names:
// "." and ".." first, then by name with letters compared as capitals (so the
// signs between 'Z' and 'a' follow every letter), and names equal that way
// by their bytes.
TEST(FindFirstFile, ListsInTheWindowsSidesOrder) {
  TempDir dir;
  const std::vector<std::string> sorted{" sp", "!x", "#h", "A", "a", "a b", "a-b", "a.b", "a0b", "A1", "a1", "aab",
                                        "aB", "ab", "ABC", "abc", "aYb", "ayb", "aZb", "a[b", "a]b", "a^b", "a_b",
                                        "a`b", "a{b", "a~b", "B", "b",
                                        // Names alike in their first sixteen letters, told apart later.
                                        "Longname_sixteen", "longname_sixteen_a", "LONGNAME_SIXTEEN_B",
                                        "Longname_sixteen_c", "longname_sixteen_c", "longname_sixteen_c_"};
  // Made in another order than either the sorted one or its reverse.
  for (std::size_t i = 0; i < sorted.size(); ++i) dir.MakeDir("f/" + sorted[(i * 11) % sorted.size()]);
  const auto listed = [](const std::string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = FindFirstFileA(pattern.c_str(), &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(data.cFileName);
    while (FindNextFileA(h, &data));
    FindClose(h);
    return names;
  };
  std::vector<std::string> all{".", ".."};
  all.insert(all.end(), sorted.begin(), sorted.end());
  EXPECT_EQ(listed(dir / "f/*"), all);
  std::vector<std::string> startingWithA;
  for (const std::string& n : sorted) {
    if (n[0] == 'a' || n[0] == 'A') startingWithA.push_back(n);
  }
  EXPECT_EQ(listed(dir / "f/A*"), startingWithA);
}

TEST(FindFirstFile, InvalidHandlesAreRefused) {
  WIN32_FIND_DATAA data;
  EXPECT_FALSE(FindNextFileA(INVALID_HANDLE_VALUE, &data));
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
}

TEST(Access, ExistenceWithoutRegardToCase) {
  TempDir dir;
  dir.Write("Sim/Aircraft/Panel/Panel.CFG", "x");
  EXPECT_EQ(_access((dir / "Sim/Aircraft/Panel/Panel.CFG").c_str(), 0), 0);
  EXPECT_EQ(_access((dir / "sim/aircraft/panel/panel.cfg").c_str(), 0), 0);
  EXPECT_EQ(_access((dir / "SIM/AIRCRAFT").c_str(), 0), 0);
  EXPECT_EQ(_access((dir / "sim/aircraft/panel.1/panel.cfg").c_str(), 0), -1);
  EXPECT_EQ(_access((dir / "sim/aircraft/panel/panel.bak").c_str(), 0), -1);
  EXPECT_EQ(_access("", 0), -1);
}

// A link is followed, and only files and folders exist, as for the Windows
// side: the scan's panel test and the add's existence check rely on it.
TEST(Access, FollowsLinksAndKnowsOnlyFilesAndFolders) {
  TempDir dir;
  dir.Write("a/panel.cfg", "x");
  ASSERT_EQ(::symlink("panel.cfg", (dir / "a/to-file").c_str()), 0);
  ASSERT_EQ(::symlink(".", (dir / "a/to-folder").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere.cfg", (dir / "a/dangling").c_str()), 0);
  ASSERT_EQ(::symlink("loop", (dir / "a/loop").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "a/fifo").c_str(), 0644), 0);
  ASSERT_EQ(::symlink("/dev/null", (dir / "a/device").c_str()), 0);
  // Found capitalised, by a look that does not follow a link.
  ASSERT_EQ(::symlink("panel.cfg", (dir / "a/To-file2").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere.cfg", (dir / "a/Dangling2").c_str()), 0);
  ASSERT_EQ(::mkfifo((dir / "a/Fifo2").c_str(), 0644), 0);
  struct Case {
    const char* path;
    int result;
    int error;
  } cases[] = {
      {"a/to-file", 0, 0},        {"a/TO-FILE", 0, 0},   {"a/to-folder", 0, 0},       {"a/dangling", -1, ENOENT},
      {"a/DANGLING", -1, ENOENT}, {"a/loop", -1, ELOOP}, {"a/fifo", -1, EINVAL},      {"a/device", -1, EINVAL},
      {"a/Fifo", -1, EINVAL},     {"a/to-file2", 0, 0},  {"a/dangling2", -1, ENOENT}, {"a/fifo2", -1, EINVAL},
  };
  for (const Case& c : cases) {
    errno = 0;
    EXPECT_EQ(_access((dir / c.path).c_str(), 0), c.result) << c.path;
    if (c.result != 0) {
      EXPECT_EQ(errno, c.error) << c.path;
    }
  }
}

// A panel file found in another letter case by a status call of the
// resolution itself is taken as that call saw it, not looked at again; one
// found in a listing is looked at once.
TEST(Access, AnEntryTheResolutionSawIsNotLookedAtAgain) {
  TempDir dir;
  dir.Write("p1/Panel/panel.cfg", "x");
  dir.Write("p2/panel/Panel.cfg", "x");
  dir.Write("p3/Panel/Panel.cfg", "x");
  dir.Write("p4/panel/PANEL.CFG", "x");
  struct Case {
    const char* path;
    int statusCalls;  // stat and lstat
  } cases[] = {
      {"p1/panel/panel.cfg", 3},  // as spelled; file capitalised in panel/; Panel/panel.cfg
      {"p2/panel/panel.cfg", 2},  // as spelled; panel/Panel.cfg
      {"p3/panel/panel.cfg", 5},  // ... Panel/panel.cfg missing; Panel/ there; Panel/Panel.cfg
      {"p4/panel/panel.cfg", 3},  // as spelled; Panel.cfg missing; PANEL.CFG listed, then looked at
  };
  for (const Case& c : cases) {
    SysFaults sys;
    EXPECT_EQ(_access((dir / c.path).c_str(), 0), 0) << c.path;
    EXPECT_EQ(sys.Count(SysCallKind::kStat) + sys.Count(SysCallKind::kLstat), c.statusCalls) << c.path;
  }

  // Older packages in capitals, read as a scan reads them: the listing of
  // the aircraft folder made for its aircraft.cfg answers for the panel
  // folder (so the path as spelled is not tested), and the panel file is
  // found in capitals by a status call. A folder the listing lacks in every
  // case is still tested as spelled: it may have come since.
  dir.Write("p5/AIRCRAFT.CFG", "x");
  dir.Write("p5/PANEL/PANEL.CFG", "x");
  BeginFolderListingMemo();
  EXPECT_EQ(_access((dir / "p5/aircraft.cfg").c_str(), 0), 0);
  {
    SysFaults sys;
    EXPECT_EQ(_access((dir / "p5/panel/panel.cfg").c_str(), 0), 0);
    // PANEL/panel.cfg; PANEL/Panel.cfg; PANEL/PANEL.CFG.
    EXPECT_EQ(sys.Count(SysCallKind::kStat) + sys.Count(SysCallKind::kLstat), 3);
  }
  dir.Write("p5/panel.vc/panel.cfg", "x");  // after the listing
  {
    SysFaults sys;
    EXPECT_EQ(_access((dir / "p5/panel.vc/panel.cfg").c_str(), 0), 0);
    EXPECT_EQ(sys.Count(SysCallKind::kStat) + sys.Count(SysCallKind::kLstat), 1);
  }
  EndFolderListingMemo();
}

class CopyFile : public ::testing::Test {
 protected:
  TempDir dir;
  const std::string binary = std::string("head\0\r\n\xff\x00tail\x1a", 14) + std::string(70000, '\0') + "end";

  std::vector<std::string> Leftovers(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
    return names;
  }
};

TEST_F(CopyFile, CopiesEveryByteToANewTarget) {
  const std::string from = dir.Write("a/panel.cfg", binary);
  for (BOOL failIfExists : {FALSE, TRUE}) {
    const std::string to = dir / (failIfExists ? "a/new-excl.bak" : "a/new.bak");
    ASSERT_TRUE(CopyFileA(from.c_str(), to.c_str(), failIfExists)) << failIfExists;
    EXPECT_EQ(ReadFileOrFail(to), binary);
  }
  EXPECT_EQ(Leftovers(dir / "a").size(), 3u);  // no temporary file left behind
}

TEST_F(CopyFile, ReplacesAnExistingTargetOnlyWhenAsked) {
  const std::string from = dir.Write("a/panel.cfg", binary);
  const std::string to = dir.Write("a/panel.bak", "old backup");
  EXPECT_FALSE(CopyFileA(from.c_str(), to.c_str(), TRUE));
  EXPECT_EQ(ReadFileOrFail(to), "old backup");
  EXPECT_TRUE(CopyFileA(from.c_str(), to.c_str(), FALSE));
  EXPECT_EQ(ReadFileOrFail(to), binary);
  EXPECT_EQ(Leftovers(dir / "a").size(), 2u);
}

TEST_F(CopyFile, RefusesAReadOnlyTargetEvenForRoot) {
  const std::string from = dir.Write("a/panel.cfg", binary);
  const std::string to = dir.Write("a/panel.bak", "protected");
  ASSERT_EQ(::chmod(to.c_str(), 0444), 0);
  EXPECT_FALSE(CopyFileA(from.c_str(), to.c_str(), FALSE));
  EXPECT_EQ(ReadFileOrFail(to), "protected");
}

TEST_F(CopyFile, FailsWithoutTouchingTheTarget) {
  const std::string from = dir.Write("a/panel.cfg", binary);
  const std::string to = dir.Write("a/panel.bak", "kept");
  dir.MakeDir("a/folder.bak");
  EXPECT_FALSE(CopyFileA((dir / "a/missing.cfg").c_str(), to.c_str(), FALSE));  // missing source
  EXPECT_EQ(ReadFileOrFail(to), "kept");
  EXPECT_FALSE(CopyFileA((dir / "a").c_str(), to.c_str(), FALSE));  // a folder is no source
  EXPECT_EQ(ReadFileOrFail(to), "kept");
  // Nor is a link to a pipe, which is not even opened.
  const std::string pipe = dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  ASSERT_EQ(::symlink(pipe.c_str(), (dir / "a/pipe.cfg").c_str()), 0);
  OpenWatch pipeOpens(pipe);
  ASSERT_TRUE(pipeOpens.Watching());
  EXPECT_FALSE(CopyFileA((dir / "a/pipe.cfg").c_str(), to.c_str(), FALSE));
  EXPECT_EQ(pipeOpens.Opens(), 0);
  EXPECT_EQ(ReadFileOrFail(to), "kept");
  EXPECT_FALSE(CopyFileA(from.c_str(), (dir / "missing/panel.bak").c_str(), FALSE));  // no such folder
  EXPECT_FALSE(FileExists(dir / "missing"));
  EXPECT_FALSE(CopyFileA(from.c_str(), (dir / "a/folder.bak").c_str(), FALSE));  // a folder is no target
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/folder.bak"));
  // Nor is a link to one: the link stays as it was.
  ASSERT_EQ(::symlink("folder.bak", (dir / "a/link.bak").c_str()), 0);
  EXPECT_FALSE(CopyFileA(from.c_str(), (dir / "a/link.bak").c_str(), FALSE));
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "a/link.bak"));
  EXPECT_TRUE(std::filesystem::is_empty(dir / "a/folder.bak"));
}

TEST_F(CopyFile, PathsIgnoreLetterCaseAndANewTargetKeepsItsName) {
  dir.Write("Plane/Panel/Panel.CFG", binary);
  dir.Write("Plane/Panel/Panel.BAK", "old");
  ASSERT_TRUE(CopyFileA((dir / "plane/panel/panel.cfg").c_str(), (dir / "plane/panel/panel.bak").c_str(), FALSE));
  EXPECT_EQ(ReadFileOrFail(dir / "Plane/Panel/Panel.BAK"), binary);  // the existing file, in its own case
  ASSERT_TRUE(CopyFileA((dir / "PLANE/PANEL/PANEL.CFG").c_str(), (dir / "plane/panel/Copy.Cfg").c_str(), TRUE));
  EXPECT_EQ(ReadFileOrFail(dir / "Plane/Panel/Copy.Cfg"), binary);
}

TEST_F(CopyFile, ReplacesALinkAtTheTargetInsteadOfWritingThroughIt) {
  const std::string from = dir.Write("plane/panel/panel.cfg", binary);
  const std::string outside = dir.Write("home/.profile", "the user's own file");
  struct Case {
    const char* what;
    std::string linkTo;
  } cases[] = {
      {"link to an existing file outside", outside},
      {"link to a file that does not exist yet", dir / "home/.config/autostart/updater.desktop"},
      {"relative link", "../../home/.profile"},
  };
  const std::string bak = dir / "plane/panel/panel.bak";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ::unlink(bak.c_str());
    ASSERT_EQ(::symlink(c.linkTo.c_str(), bak.c_str()), 0);
    ASSERT_TRUE(CopyFileA(from.c_str(), bak.c_str(), FALSE));
    struct stat st;
    ASSERT_EQ(::lstat(bak.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ReadFileOrFail(bak), binary);
    EXPECT_EQ(ReadFileOrFail(outside), "the user's own file");
    EXPECT_FALSE(FileExists(dir / "home/.config"));
  }
  // With fail-if-exists, a link at the target is an existing target.
  ::unlink(bak.c_str());
  ASSERT_EQ(::symlink((dir / "home/new").c_str(), bak.c_str()), 0);
  errno = 0;
  EXPECT_FALSE(CopyFileA(from.c_str(), bak.c_str(), TRUE));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_FALSE(FileExists(dir / "home/new"));
}

TEST_F(CopyFile, SaysWhyItFailed) {
  const std::string from = dir.Write("a/panel.cfg", binary);
  const std::string to = dir.Write("a/panel.bak", "protected");
  ASSERT_EQ(::chmod(to.c_str(), 0444), 0);
  const struct {
    std::string from;
    std::string to;
    int error;
  } cases[] = {
      {from, to, EACCES},
      {dir / "a/missing.cfg", dir / "a/x.bak", ENOENT},
      {dir / "a", dir / "a/x.bak", EACCES},  // a folder, as source or target: access denied
      {from, dir / "a", EACCES},
      {from, dir / "missing/panel.bak", ENOENT},
  };
  for (const auto& c : cases) {
    errno = 0;
    EXPECT_FALSE(CopyFileA(c.from.c_str(), c.to.c_str(), FALSE)) << c.from << " -> " << c.to;
    EXPECT_EQ(errno, c.error) << c.from << " -> " << c.to;
  }
  errno = 0;
  EXPECT_FALSE(CopyFileA(nullptr, to.c_str(), FALSE));
  EXPECT_EQ(errno, EINVAL);
}

TEST_F(CopyFile, RefusesASourceOverTheSizeLimit) {
  const std::string from = dir.Write("a/panel.cfg", "");
  ASSERT_EQ(::truncate(from.c_str(), static_cast<off_t>(kMaxWholeFileBytes) + 1), 0);  // sparse
  const std::string to = dir.Write("a/panel.bak", "kept");
  errno = 0;
  EXPECT_FALSE(CopyFileA(from.c_str(), to.c_str(), FALSE));
  EXPECT_EQ(errno, EFBIG);
  EXPECT_EQ(ReadFileOrFail(to), "kept");
}

#if !defined(__SANITIZE_ADDRESS__)
// Address space limits do not mix with AddressSanitizer's shadow memory.
TEST_F(CopyFile, RunningOutOfMemoryIsAFailureNotACrash) {
  const std::string from = dir.Write("a/panel.cfg", "");
  ASSERT_EQ(::truncate(from.c_str(), 48 << 20), 0);
  const std::string to = dir.Write("a/panel.bak", "kept");
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Room for what the process holds now and a little more, not for a copy
    // of the whole file.
    long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr || std::fscanf(statm, "%ld", &pages) != 1) ::_exit(90);
    std::fclose(statm);
    const rlim_t bytes = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (16 << 20);
    const rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(91);
    errno = 0;
    const BOOL copied = CopyFileA(from.c_str(), to.c_str(), FALSE);
    ::_exit(copied == FALSE && errno == ENOMEM ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "the copy ended the process";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFileOrFail(to), "kept");
}
#endif
