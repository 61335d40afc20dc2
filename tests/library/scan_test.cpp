#include <gtest/gtest.h>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "library/aircraft_library.h"
#include "platform/files/files.h"
#ifndef _WIN32
#include "platform/files/sys_calls.h"
#endif
#include "platform/profile/profile.h"
#include "tests/support/aircraft_cfg.h"
#include "tests/support/env.h"
#ifndef _WIN32
#include "tests/support/open_watch.h"
#endif
#include "tests/support/temp_dir.h"

namespace {

struct Found {
  std::string title, manufacturer, type, variation, folder, panel;
  bool operator==(const Found& o) const {
    return title == o.title && manufacturer == o.manufacturer && type == o.type && variation == o.variation &&
           folder == o.folder && panel == o.panel;
  }
};

std::ostream& operator<<(std::ostream& os, const Found& f) {
  return os << "{" << f.title << "|" << f.manufacturer << "|" << f.type << "|" << f.variation << "|" << f.folder << "|"
            << f.panel << "}";
}

std::vector<Found> Entries(const CAircraftLibrary& lib) {
  std::vector<Found> out;
  for (int i = 0; i < lib.GetCount(); ++i) {
    const AircraftEntry* e = lib.GetEntry(i);
    out.push_back({e->title, e->manufacturer, e->type, e->variation, e->folder, e->panel});
  }
  return out;
}

std::vector<std::string> Titles(const CAircraftLibrary& lib) {
  std::vector<std::string> out;
  for (const Found& f : Entries(lib)) out.push_back(f.title);
  return out;
}

// The titles in byte order, for tests where the listing order is not the point.
std::vector<std::string> SortedTitles(const CAircraftLibrary& lib) {
  std::vector<std::string> titles = Titles(lib);
  std::sort(titles.begin(), titles.end());
  return titles;
}

// A complete [fltsim.N] section without a panel key.
std::string Section(int n, const std::string& title) { return FltsimSection(n, {title, "Maker", "Model", title, ""}); }

// Folder names under `root` in the order the enumeration gives them.
std::vector<std::string> EnumerationOrder(const std::string& root) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE h = FindFirstFileA((root + "/*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  do names.push_back(data.cFileName);
  while (FindNextFileA(h, &data));
  FindClose(h);
  return names;
}

class ScanTest : public ::testing::Test {
 protected:
  TempDir dir;
  CAircraftLibrary lib;
  std::string sim = dir.MakeDir("Sim");
  std::string root = dir.MakeDir("Sim/Aircraft");

  void SetUp() override { lib.SetVersion(kSimFs2004); }

  // Writes root/name/aircraft.cfg and a panel.cfg in each of `panelFolders`.
  std::string Aircraft(const std::string& name, const std::string& cfg,
                       const std::vector<std::string>& panelFolders = {"panel"}) {
    for (const std::string& p : panelFolders)
      dir.Write("Sim/Aircraft/" + name + "/" + p + "/panel.cfg", "[Window Titles]\n");
    return dir.Write("Sim/Aircraft/" + name + "/aircraft.cfg", cfg);
  }
};

}  // namespace

TEST(AircraftLibrary, NewLibraryIsEmpty) {
  CAircraftLibrary lib;
  EXPECT_EQ(lib.GetCount(), 0);
  EXPECT_EQ(lib.GetVersion(), kSimNone);
  EXPECT_FALSE(lib.IsFull());
}

TEST_F(ScanTest, SectionsOfOneAircraftCfg) {
  const std::string a = NativePath(root + "/A");
  struct Case {
    const char* what;
    std::string cfg;
    std::vector<std::string> panelFolders;
    std::vector<Found> expected;
  } cases[] = {
      {"sections run without a gap: fltsim.3 after a missing 2 is never read",
       Section(0, "zero") + Section(1, "one") + Section(3, "three"),
       {"panel"},
       {{"zero", "Maker", "Model", "zero", a, ""}, {"one", "Maker", "Model", "one", a, ""}}},
      {"a section without its panel file is refused, the next one read",
       "[fltsim.0]\ntitle=no panel\npanel=9\nui_manufacturer=M\nui_type=T\nui_variation=V\n" + Section(1, "one"),
       {"panel"},
       {{"one", "Maker", "Model", "one", a, ""}}},
      {"panel=1 uses panel.1/panel.cfg",
       "[fltsim.0]\ntitle=t\npanel=1\nui_manufacturer=M\nui_type=T\nui_variation=V\n",
       {"panel.1"},
       {{"t", "M", "T", "V", a, "1"}}},
      {"panel= empty and panel missing both use panel/panel.cfg",
       "[fltsim.0]\ntitle=empty\npanel=\nui_manufacturer=M\nui_type=T\nui_variation=V\n" + Section(1, "none"),
       {"panel"},
       {{"empty", "M", "T", "V", a, ""}, {"none", "Maker", "Model", "none", a, ""}}},
      {"present but empty keys are accepted",
       "[fltsim.0]\ntitle=\nui_manufacturer=\nui_type=\nui_variation=\n",
       {"panel"},
       {{"", "", "", "", a, ""}}},
      {"a missing display key refuses the section only",
       "[fltsim.0]\ntitle=t0\nui_manufacturer=M\nui_variation=V\n"
       "[fltsim.1]\ntitle=t1\nui_type=T\nui_variation=V\n"
       "[fltsim.2]\ntitle=t2\nui_manufacturer=M\nui_type=T\n" +
           Section(3, "three"),
       {"panel"},
       {{"three", "Maker", "Model", "three", a, ""}}},
      {"a stored -NOTD- title ends the reading",
       Section(0, "zero") + Section(1, "-NOTD-") + Section(2, "two"),
       {"panel"},
       {{"zero", "Maker", "Model", "zero", a, ""}}},
      {"a stored -NOTD- display key counts as missing",
       "[fltsim.0]\ntitle=t\nui_manufacturer=-NOTD-\nui_type=T\nui_variation=V\n",
       {"panel"},
       {}},
      {"section and key names ignore letter case",
       "[FLTSIM.0]\nTITLE=upper\nUi_Manufacturer=M\nUI_TYPE=T\nui_Variation=V\nPanel=Vc\n",
       {"Panel.VC"},
       {{"upper", "M", "T", "V", a, "Vc"}}},
      {"no aircraft.cfg section at all", "[General]\natc_type=x\n", {"panel"}, {}},
  };
  for (const Case& c : cases) {
    TempDir fresh;
    CAircraftLibrary one;
    one.SetVersion(kSimFs2004);
    const std::string froot = fresh.MakeDir("Sim/Aircraft");
    for (const std::string& p : c.panelFolders) fresh.Write("Sim/Aircraft/A/" + p + "/panel.cfg", "x");
    fresh.Write("Sim/Aircraft/A/aircraft.cfg", c.cfg);
    one.Scan(NativePath(fresh.path() + "/Sim").c_str());
    std::vector<Found> expected = c.expected;
    for (Found& f : expected) f.folder = NativePath(froot + "/A");
    EXPECT_EQ(Entries(one), expected) << c.what;
  }
}

TEST_F(ScanTest, FileNamesIgnoreLetterCase) {
  dir.Write("Sim/Aircraft/B737/Panel/PANEL.cfg", "x");
  dir.Write("Sim/Aircraft/B737/Aircraft.CFG", Section(0, "b737"));
  lib.Scan(sim.c_str());
  EXPECT_EQ(Titles(lib), (std::vector<std::string>{"b737"}));
}

TEST_F(ScanTest, EntriesFollowEnumerationThenSectionOrder) {
  for (const char* name : {"Cessna", "Boeing", "Airbus", "Douglas", "Extra"}) {
    Aircraft(name, Section(0, std::string(name) + "0") + Section(1, std::string(name) + "1"));
  }
  std::vector<std::string> expected;
  for (const std::string& name : EnumerationOrder(root)) {
    if (name == "." || name == "..") continue;
    expected.push_back(name + "0");
    expected.push_back(name + "1");
  }
  lib.Scan(sim.c_str());
  EXPECT_EQ(Titles(lib), expected);
  lib.Scan(sim.c_str());  // the same folders give the same entries in the same order
  EXPECT_EQ(Titles(lib), expected);
}

// A value with a NUL byte in it ends at the NUL, as the profile read hands
// it over, and the fields after it keep their places: also for folders read
// ahead of the table by the second thread.
TEST_F(ScanTest, ANulByteInAValueEndsThatFieldOnly) {
  using namespace std::string_literals;
  const std::string cfg =
      "[fltsim.0]\ntitle=T\0tail\npanel=vc\0x\nui_manufacturer=M\0aker\n"
      "ui_type=\0Type\nui_variation=V\0\n"s +
      Section(1, "next");
  // A first scan of longer values leaves longer texts in the table's records.
  const std::string longer(40, 'L');
  for (int i = 0; i < 12; ++i) {
    Aircraft("A" + std::to_string(i), FltsimSection(0, {longer, longer, longer, longer, "vc"}) + Section(1, longer),
             {"panel", "panel.vc"});
  }
  lib.Scan(sim.c_str());
  ASSERT_EQ(lib.GetCount(), 24);
  std::vector<Found> expected;
  for (int i = 0; i < 12; ++i) Aircraft("A" + std::to_string(i), cfg, {"panel", "panel.vc"});
  for (const std::string& name : EnumerationOrder(root)) {
    if (name == "." || name == "..") continue;
    const std::string folder = NativePath(root + "/" + name);
    expected.push_back({"T", "M", "", "V", folder, "vc"});
    expected.push_back({"next", "Maker", "Model", "next", folder, ""});
  }
  lib.Scan(sim.c_str());
  EXPECT_EQ(Entries(lib), expected);
}

TEST_F(ScanTest, ASmallerRescanCountsOnlyItsOwnRecords) {
  Aircraft("A", Section(0, "a0") + Section(1, "a1") + Section(2, "a2"));
  lib.Scan(sim.c_str());
  ASSERT_EQ(lib.GetCount(), 3);
  Aircraft("A", Section(0, "new"));
  lib.Scan(sim.c_str());
  EXPECT_EQ(lib.GetCount(), 1);
  EXPECT_EQ(Titles(lib), (std::vector<std::string>{"new"}));
}

#ifndef _WIN32
// The words the Windows side shows for these folders when run on them: only
// the hidden and system bits are taken from stored DOS attributes, and a
// link to a folder is a reparse point.
TEST_F(ScanTest, OnlyPlainFoldersAreRead) {
  Aircraft("plain", Section(0, "plain"));
  Aircraft("locked", Section(0, "locked"));
  ASSERT_EQ(::chmod((root + "/locked").c_str(), 0555), 0);  // read-only: 0x11
  Aircraft(".hidden", Section(0, "hidden"));                // hidden: 0x12
  dir.Write("Sim/Aircraft/file", "not a folder");
  Aircraft("../Elsewhere", Section(0, "linked"));
  ASSERT_EQ(::symlink("../Elsewhere", (root + "/linked").c_str()), 0);  // 0x410
  lib.Scan(sim.c_str());
  EXPECT_EQ(Titles(lib), (std::vector<std::string>{"plain"}));
}

#endif

TEST_F(ScanTest, FoldersWithoutAReadableAircraftCfgAddNothing) {
  // Each has a panel file, so only the missing or unreadable aircraft.cfg
  // keeps it out; the complete aircraft around them are read as usual.
  Aircraft("A-first", Section(0, "first"));
  dir.Write("Sim/Aircraft/NoCfg/panel/panel.cfg", "x");
  dir.Write("Sim/Aircraft/NoCfg/aircraft.bak", Section(0, "backup"));
  dir.Write("Sim/Aircraft/CfgIsAFolder/panel/panel.cfg", "x");
  dir.Write("Sim/Aircraft/CfgIsAFolder/aircraft.cfg/inner.cfg", Section(0, "inner"));
#ifndef _WIN32
  dir.Write("Sim/Aircraft/DanglingCfg/panel/panel.cfg", "x");
  dir.MakeDir("Sim/Aircraft/DanglingCfg");
  ASSERT_EQ(::symlink("nowhere.cfg", (root + "/DanglingCfg/aircraft.cfg").c_str()), 0);
#endif
  dir.Write("Sim/Aircraft/EmptyCfg/panel/panel.cfg", "x");
  dir.Write("Sim/Aircraft/EmptyCfg/aircraft.cfg", "");
  Aircraft("Z-last", Section(0, "last"));
  lib.Scan(sim.c_str());
  EXPECT_EQ(SortedTitles(lib), (std::vector<std::string>{"first", "last"}));
}

#ifndef _WIN32
// An aircraft.cfg that is a link is read when it leads to a file. One that
// leads to a pipe, a device or a folder adds nothing, and what it leads to
// is never opened: opening a device can act on it (a serial line, a
// watchdog), and a link in an add-on's folder must not make the scan do that.
TEST_F(ScanTest, AnAircraftCfgLinkedToAnythingButAFileIsNeverOpened) {
  const std::string pipe = dir / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  const std::string real = dir.Write("real.cfg", Section(0, "linked"));
  dir.MakeDir("elsewhere");
  Aircraft("A-first", Section(0, "first"));
  struct {
    const char* folder;
    std::string target;
  } links[] = {{"B-file", real}, {"C-pipe", pipe}, {"D-folder", dir / "elsewhere"}, {"E-devnull", "/dev/null"}};
  for (const auto& l : links) {
    dir.Write(std::string("Sim/Aircraft/") + l.folder + "/panel/panel.cfg", "x");
    ASSERT_EQ(::symlink(l.target.c_str(), (root + "/" + l.folder + "/aircraft.cfg").c_str()), 0);
  }
  Aircraft("Z-last", Section(0, "last"));
  OpenWatch pipeOpens(pipe);
  ASSERT_TRUE(pipeOpens.Watching());
  lib.Scan(sim.c_str());
  EXPECT_EQ(SortedTitles(lib), (std::vector<std::string>{"first", "last", "linked"}));
  EXPECT_EQ(pipeOpens.Opens(), 0);
}

// The panel test counts a link as what it leads to, and only a file or a
// folder as a panel file, as the Windows side does on these folders.
TEST_F(ScanTest, APanelFileThatIsNoFileRefusesTheSection) {
  const struct {
    const char* name;
    bool accepted;
  } cases[] = {{"link-to-file", true}, {"dangling-link", false}, {"link-loop", false}, {"fifo", false}};
  for (const auto& c : cases) {
    Aircraft(c.name, Section(0, c.name), {});
    dir.MakeDir(std::string("Sim/Aircraft/") + c.name + "/panel");
  }
  dir.Write("Sim/Aircraft/link-to-file/panel/real.cfg", "[Window Titles]\n");
  ASSERT_EQ(::symlink("real.cfg", (root + "/link-to-file/panel/panel.cfg").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere.cfg", (root + "/dangling-link/panel/panel.cfg").c_str()), 0);
  ASSERT_EQ(::symlink("panel.cfg", (root + "/link-loop/panel/panel.cfg").c_str()), 0);
  ASSERT_EQ(::mkfifo((root + "/fifo/panel/panel.cfg").c_str(), 0644), 0);
  lib.Scan(sim.c_str());
  std::vector<std::string> expected;
  for (const auto& c : cases) {
    if (c.accepted) expected.emplace_back(c.name);
  }
  EXPECT_EQ(Titles(lib), expected);
}

TEST_F(ScanTest, StoredAttributesSkipOnlyHiddenAndSystemFolders) {
  const std::pair<std::string, std::string> stored[] = {
      {"archive", "0x20"}, {"compressed", "0x800"}, {"readonly", "0x1"}, {"notindexed", "0x2000"},
      {"hidden", "0x2"},   {"system", "0x4"},       {"both", "0x26"},
  };
  for (const auto& [name, value] : stored) {
    Aircraft(name, Section(0, name));
    const std::string path = root + "/" + name;
    if (::setxattr(path.c_str(), "user.DOSATTRIB", value.data(), value.size(), 0) != 0) {
      GTEST_SKIP() << "user.* extended attributes unsupported here: " << std::strerror(errno);
    }
  }
  lib.Scan(sim.c_str());
  EXPECT_EQ(SortedTitles(lib), (std::vector<std::string>{"archive", "compressed", "notindexed", "readonly"}));
}

#else
// The real attribute words of Windows: a folder is read only when its word is
// exactly "directory" (or "directory, compressed", which SetFileAttributesA
// cannot set); any other bit keeps it out. What the system reports for each
// folder decides (Wine keeps only some of these bits on folders), and the
// hidden and system bits, which both systems keep, must be among them.
TEST_F(ScanTest, OnlyPlainFoldersAreRead) {
  struct Case {
    const char* name;
    DWORD extra;
  } cases[] = {
      {"plain", 0},
      {"readonly", FILE_ATTRIBUTE_READONLY},
      {"hidden", FILE_ATTRIBUTE_HIDDEN},
      {"system", FILE_ATTRIBUTE_SYSTEM},
      {"archive", FILE_ATTRIBUTE_ARCHIVE},
      {"notindexed", FILE_ATTRIBUTE_NOT_CONTENT_INDEXED},
  };
  for (const Case& c : cases) {
    Aircraft(c.name, Section(0, c.name));
    ASSERT_TRUE(::SetFileAttributesA((root + "\\" + c.name).c_str(), c.extra == 0 ? FILE_ATTRIBUTE_NORMAL : c.extra));
  }
  dir.Write("Sim/Aircraft/file", "not a folder");
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    const DWORD word = ::GetFileAttributesA((root + "\\" + c.name).c_str());
    if (c.extra == FILE_ATTRIBUTE_HIDDEN || c.extra == FILE_ATTRIBUTE_SYSTEM) {
      EXPECT_EQ(word, FILE_ATTRIBUTE_DIRECTORY | c.extra) << c.name;
    }
    if (word == FILE_ATTRIBUTE_DIRECTORY) expected.push_back(c.name);
  }
  ASSERT_EQ(expected.front(), "plain");
  lib.Scan(sim.c_str());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(SortedTitles(lib), expected);
  for (const Case& c : cases) {
    ::SetFileAttributesA((root + "\\" + c.name).c_str(), FILE_ATTRIBUTE_NORMAL);
  }
}
#endif

TEST_F(ScanTest, DotAndDotDotAreCandidates) {
  // An aircraft.cfg lying directly in the root is read through ".", one in the
  // simulator folder above it through "..".
  dir.Write("Sim/Aircraft/panel/panel.cfg", "x");
  dir.Write("Sim/Aircraft/aircraft.cfg", Section(0, "in root"));
  lib.Scan(sim.c_str());
  ASSERT_EQ(Entries(lib), (std::vector<Found>{{"in root", "Maker", "Model", "in root", NativePath(root + "/."), ""}}));

  dir.Write("Sim/panel/panel.cfg", "x");
  dir.Write("Sim/aircraft.cfg", Section(0, "above root"));
  lib.Scan(sim.c_str());
  EXPECT_EQ(SortedTitles(lib), (std::vector<std::string>{"above root", "in root"}));
}

TEST_F(ScanTest, AnAircraftCfgInTheRootIsFoundInAnyLetterCase) {
  // The root's "." is looked into while the scan's own listing of the root is
  // open; a file there in capitals, and its panel folder, are found all the same.
  Aircraft("A", Section(0, "in folder"));
  dir.Write("Sim/Aircraft/PANEL/PANEL.CFG", "x");
  dir.Write("Sim/Aircraft/AIRCRAFT.CFG", Section(0, "in root"));
  lib.Scan(sim.c_str());
  EXPECT_EQ(SortedTitles(lib), (std::vector<std::string>{"in folder", "in root"}));
}

TEST_F(ScanTest, RootsPerVersionAndTrailingSeparator) {
  Aircraft("A", Section(0, "fs9"));
  dir.Write("Sim/SimObjects/Airplanes/B/panel/panel.cfg", "x");
  dir.Write("Sim/SimObjects/Airplanes/B/aircraft.cfg", Section(0, "fsx"));

  const std::string withSlash = sim + "/";
  lib.Scan(withSlash.c_str());
  EXPECT_EQ(Entries(lib),
            (std::vector<Found>{{"fs9", "Maker", "Model", "fs9", withSlash + NativePath("/Aircraft/A"), ""}}));

  for (SimVersion v : {kSimFsx, kSimP3d}) {
    lib.SetVersion(v);
    lib.Scan(sim.c_str());
    EXPECT_EQ(Entries(lib),
              (std::vector<Found>{{"fsx", "Maker", "Model", "fsx", sim + NativePath("/SimObjects/Airplanes/B"), ""}}));
  }
  for (SimVersion v : {kSimNone, 4, -1}) {
    lib.SetVersion(v);
    lib.Scan(sim.c_str());
    EXPECT_EQ(lib.GetCount(), 0) << v;
  }
}

TEST_F(ScanTest, MissingRootGivesNoEntries) {
  Aircraft("A", Section(0, "a"));
  lib.Scan(sim.c_str());
  ASSERT_EQ(lib.GetCount(), 1);
  lib.Scan((dir.path() + "/Elsewhere").c_str());
  EXPECT_EQ(lib.GetCount(), 0);
}

TEST_F(ScanTest, StopEndsTheScanBetweenFolders) {
  Aircraft("A", Section(0, "a"));
  std::atomic<bool> stop{true};
  lib.Scan(sim.c_str(), &stop);
  EXPECT_EQ(lib.GetCount(), 0);
  stop = false;
  lib.Scan(sim.c_str(), &stop);
  EXPECT_EQ(lib.GetCount(), 1);
}

#ifndef _WIN32
// The stop request of StopIsSeenInsideALargeAircraftCfg is made from inside
// the scan: by the file layer, on its Nth look-up of a path.
std::atomic<bool>* g_stopOnLookup = nullptr;
std::atomic<int> g_lookups{0};
SysCalls g_realCalls;
constexpr int kStopOnLookup = 100;

TEST_F(ScanTest, StopIsSeenInsideALargeAircraftCfg) {
  // One complete section, then 50,000 whose panel folders do not exist (each
  // costs look-ups on disk), then a last complete one.
  constexpr int kSections = 50000;
  std::string cfg = Section(0, "first");
  for (int n = 1; n <= kSections; ++n) {
    cfg += "[fltsim." + std::to_string(n) + "]\ntitle=t\npanel=p" + std::to_string(n) + "\n";
  }
  cfg += Section(kSections + 1, "last");
  Aircraft("Big", cfg);

  // The stop is asked for while the big file is being read: at the 100th
  // look-up of a path, well inside its 50,000 panel tests.
  std::atomic<bool> stop{false};
  g_stopOnLookup = &stop;
  g_lookups = 0;
  g_realCalls = Sys();
  SysCalls calls = g_realCalls;
  calls.stat = [](const char* path, struct stat* st) {
    if (++g_lookups == kStopOnLookup) g_stopOnLookup->store(true, std::memory_order_release);
    return g_realCalls.stat(path, st);
  };
  SwapSysCalls(calls);
  std::thread scanner([&] { lib.Scan(sim.c_str(), &stop); });
  scanner.join();
  SwapSysCalls(g_realCalls);

  ASSERT_TRUE(stop.load());
  // The scan ended inside the file: soon after the request, and the last
  // section was never read.
  EXPECT_LT(g_lookups.load(), 10 * kStopOnLookup);
  const std::vector<std::string> titles = Titles(lib);
  EXPECT_EQ(std::count(titles.begin(), titles.end(), "last"), 0);
}
#endif

TEST_F(ScanTest, PanelValuesThatCannotBeKeptOrPointElsewhereRefuseTheSection) {
  const std::string fits(49, 'p');
  const std::string tooLong(50, 'p');
  // Each refused value has a panel.cfg where a path built from it would lead,
  // so only the refusal keeps it out.
  dir.Write("Sim/Aircraft/Escape/panel.cfg", "outside the aircraft");
  struct Case {
    std::string value;
    std::string panelFolder;  // where a panel.cfg is laid out for it
    bool accepted;
  } cases[] = {
      {fits, "panel." + fits, true},
      {tooLong, "panel." + tooLong, false},
      {"./../../Escape", "panel..", false},  // "panel../../../Escape" leaves the folder
      {"sub/dir", "panel.sub/dir", false},
      {"sub\\dir", "panel.sub\\dir", false},
      {".", "panel..", false},
      {"..", "panel...", false},
  };
  for (const Case& c : cases) {
    TempDir fresh;
    CAircraftLibrary one;
    one.SetVersion(kSimFs2004);
    fresh.Write("Sim/Aircraft/Escape/panel.cfg", "outside");
#ifdef _WIN32
    // Windows drops trailing dots from a name: "panel.." cannot be made, and
    // a path through it leads to "panel", which the next section has.
    if (c.panelFolder.back() != '.') fresh.Write("Sim/Aircraft/A/" + c.panelFolder + "/panel.cfg", "x");
#else
    fresh.Write("Sim/Aircraft/A/" + c.panelFolder + "/panel.cfg", "x");
#endif
    fresh.Write("Sim/Aircraft/A/panel/panel.cfg", "x");  // for the complete section after it
    fresh.Write("Sim/Aircraft/A/aircraft.cfg", "[fltsim.0]\ntitle=t\npanel=" + c.value +
                                                   "\nui_manufacturer=M\nui_type=T\nui_variation=V\n" +
                                                   Section(1, "next"));
    one.Scan(NativePath(fresh.path() + "/Sim").c_str());
    std::vector<std::string> expected = {"next"};
    if (c.accepted) expected.insert(expected.begin(), "t");
    EXPECT_EQ(Titles(one), expected) << c.value;
    if (c.accepted) {
      EXPECT_EQ(one.GetEntry(0)->panel, c.value);
    }
  }
}

TEST_F(ScanTest, LongValuesArriveCutAndLongPathsSkipTheirFolder) {
  // A value longer than a read holds arrives cut to 98 characters.
  Aircraft("A", Section(0, std::string(200, 't')));
  // Folder names whose paths cannot be built whole: the aircraft.cfg path, or
  // only the panel file path, would exceed 259 characters.
  const std::size_t cfgRoom = 259 - (root.size() + 1) - std::strlen("/aircraft.cfg");
  const std::string noCfgPath(cfgRoom + 1, 'c');
  const std::string noPanelPath(cfgRoom, 'p');  // "panel/panel.cfg" is 3 longer than "aircraft.cfg"
  ASSERT_LE(noCfgPath.size(), 255u) << "temporary folder path too long for this test";
  Aircraft(noCfgPath, Section(0, "cfg path too long"));
  Aircraft(noPanelPath, Section(0, "panel path too long"));
  lib.Scan(sim.c_str());
  ASSERT_EQ(Titles(lib), (std::vector<std::string>{std::string(98, 't')}));
  EXPECT_EQ(std::string(lib.GetEntry(0)->variation), std::string(98, 't'));
}

TEST_F(ScanTest, TableFullStopsAddingAndSaysSo) {
  // Exactly as many variations as the table holds, all in one aircraft.cfg:
  // its sections are read in order, each looked up among ten thousand.
  std::string cfg;
  for (int n = 0; n < kMaxAircraft; ++n) cfg += Section(n, "t" + std::to_string(n));
  Aircraft("F", cfg);
  lib.Scan(sim.c_str());
  ASSERT_EQ(lib.GetCount(), kMaxAircraft);
  EXPECT_FALSE(lib.IsFull());

  // One more variation has no room: the scan stops adding and says so.
  Aircraft("More", Section(0, "m0") + Section(1, "m1"));
  lib.Scan(sim.c_str());
  EXPECT_EQ(lib.GetCount(), kMaxAircraft);
  EXPECT_TRUE(lib.IsFull());

  std::remove((root + "/More/aircraft.cfg").c_str());
  lib.Scan(sim.c_str());
  EXPECT_EQ(lib.GetCount(), kMaxAircraft);
  EXPECT_FALSE(lib.IsFull());  // each scan says it anew
}

TEST_F(ScanTest, EachAircraftCfgIsParsedOnce) {
  for (int i = 0; i < 5; ++i) {
    Aircraft("A" + std::to_string(i), Section(0, "x") + Section(1, "y") + Section(2, "z") +
                                          "[fltsim.3]\ntitle=w\npanel=missing\nui_manufacturer=M\n");
  }
  const std::size_t before = ProfileParseCountForAllThreads();
  lib.Scan(sim.c_str());
  EXPECT_EQ(lib.GetCount(), 15);
  EXPECT_EQ(ProfileParseCountForAllThreads() - before, 5u);
}

TEST_F(ScanTest, AReaderDuringTheScanSeesOnlyCompleteEntries) {
  constexpr int kFolders = 150;
  constexpr int kSections = 12;
  for (int f = 0; f < kFolders; ++f) {
    std::string cfg;
    for (int n = 0; n < kSections; ++n) {
      const std::string id = std::to_string(f) + "-" + std::to_string(n);
      cfg += "[fltsim." + std::to_string(n) + "]\ntitle=id" + id + "\nui_manufacturer=m" + id + "\nui_type=t" + id +
             "\nui_variation=v" + id + "\n";
    }
    Aircraft("F" + std::to_string(f), cfg);
  }
  std::atomic<bool> started{false};
  std::atomic<bool> done{false};
  std::atomic<int> checkedDuringScan{0};
  int checked = 0;
  int bad = 0;
  // The reader reads while the scan runs, and once more after it ended, so
  // it checks entries however the two threads happen to be scheduled.
  std::thread reader([&] {
    started = true;
    for (bool last = false; !last;) {
      last = done.load();
      for (int i = 0; i < lib.GetCount(); ++i) {
        const AircraftEntry* e = lib.GetEntry(i);
        const std::string title = e->title;
        const std::string id = title.size() > 2 ? title.substr(2) : std::string();
        if (title.rfind("id", 0) != 0 || e->manufacturer != "m" + id || e->type != "t" + id ||
            e->variation != "v" + id ||
            std::string(e->folder) != NativePath(root + "/F" + id.substr(0, id.find('-')))) {
          ++bad;
        }
        ++checked;
        checkedDuringScan.store(checked);
      }
    }
  });
  // On a fast machine a scan can end before the reader first looks: scan
  // again (each scan refills the table from the start) until the reader has
  // looked at entries while one was running.
  while (!started.load()) std::this_thread::yield();
  for (int attempt = 0; attempt < 50 && checkedDuringScan.load() == 0; ++attempt) lib.Scan(sim.c_str());
  done = true;
  reader.join();
  EXPECT_EQ(lib.GetCount(), kFolders * kSections);
  EXPECT_EQ(bad, 0);
  EXPECT_GE(checked, kFolders * kSections);  // the last pass alone reads them all
}
