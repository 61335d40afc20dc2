#include "platform/files/path_case.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <memory>
#include <string>

#include "platform/files/files.h"
#include "platform/files/folder_memo.h"
#include "platform/profile/profile.h"
#include "tests/support/sys_faults.h"
#include "tests/support/temp_dir.h"

namespace {

// Opens a folder memo for its lifetime, or nothing.
class MemoScope {
 public:
  explicit MemoScope(bool open) : m_open(open) {
    if (m_open) BeginFolderListingMemo();
  }
  ~MemoScope() {
    if (m_open) EndFolderListingMemo();
  }
  MemoScope(const MemoScope&) = delete;
  MemoScope& operator=(const MemoScope&) = delete;

 private:
  bool m_open;
};

}  // namespace

TEST(ResolvePathCase, FindsEachComponentWithoutRegardToCase) {
  TempDir dir;
  dir.Write("Aircraft/B737/Panel/Panel.CFG", "x");
  struct Case {
    const char* asked;
    const char* found;
  } cases[] = {
      {"Aircraft/B737/Panel/Panel.CFG", "Aircraft/B737/Panel/Panel.CFG"},  // as spelled
      {"aircraft/b737/panel/panel.cfg", "Aircraft/B737/Panel/Panel.CFG"},
      {"AIRCRAFT/b737/PANEL/panel.cfg", "Aircraft/B737/Panel/Panel.CFG"},
      // The rest of the path is kept from the first component that matches nothing.
      {"aircraft/b737/panel/panel.bak", "Aircraft/B737/Panel/panel.bak"},
      {"aircraft/missing/panel/panel.cfg", "Aircraft/missing/panel/panel.cfg"},
      // Empty components and "." are kept as they stand.
      {"aircraft//b737/./panel.cfg", "Aircraft//B737/./panel.cfg"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolvePathCase(dir / c.asked), dir / c.found) << c.asked;
  }
}

// Of several entries that match, the name as asked wins, then the name with
// its first letter capitalised, then the byte-wise smallest. The capitalised
// name is tested without listing the folder; a listing kept by a memo gives
// the same answers.
TEST(ResolvePathCase, PrefersTheNameAsAskedThenCapitalisedThenTheSmallest) {
  TempDir dir;
  dir.Write("a/panel.cfg", "lower");
  dir.Write("a/Panel.cfg", "mixed");
  dir.Write("a/PANEL.CFG", "upper");
  dir.Write("b/Aircraft.cfg", "capitalised");
  dir.Write("b/AIRCRAFT.CFG", "smallest");
  dir.Write("b/aircraft.CFG", "other");
  dir.Write("c/PANEL/panel.cfg", "smallest");
  dir.Write("c/Panel/panel.cfg", "capitalised");
  dir.Write("c/PANEL.VC/Panel.cfg", "only");
  struct Case {
    const char* asked;
    const char* found;
  } cases[] = {
      {"a/Panel.cfg", "a/Panel.cfg"},        // as asked
      {"a/pANEL.cfg", "a/PANEL.CFG"},        // "PANEL.cfg" is not there: the smallest
      {"b/aircraft.cfg", "b/Aircraft.cfg"},  // capitalised, though not the smallest
      {"b/AIRCRAFT.cfg", "b/AIRCRAFT.CFG"},  // asked capitalised already: the smallest
      {"b/aircraft.Cfg", "b/AIRCRAFT.CFG"},
      // The same for folders on the way.
      {"c/panel/panel.cfg", "c/Panel/panel.cfg"},
      {"c/panel", "c/Panel"},
      {"c/panel.vc/panel.cfg", "c/PANEL.VC/Panel.cfg"},
      {"c/panel/missing.cfg", "c/Panel/missing.cfg"},
  };
  for (const bool memo : {false, true}) {
    MemoScope scope(memo);
    // In the memo, both folders are listed and kept first.
    if (memo) {
      EXPECT_EQ(ResolvePathCase(dir / "a/none"), dir / "a/none");
      EXPECT_EQ(ResolvePathCase(dir / "b/none"), dir / "b/none");
      EXPECT_EQ(ResolvePathCase(dir / "c/none"), dir / "c/none");
    }
    for (const Case& c : cases) EXPECT_EQ(ResolvePathCase(dir / c.asked), dir / c.found) << c.asked << " memo " << memo;
  }
  SysFaults sys;
  EXPECT_EQ(ResolvePathCase(dir / "b/aircraft.cfg"), dir / "b/Aircraft.cfg");
  EXPECT_EQ(ResolvePathCase(dir / "c/panel/panel.cfg"), dir / "c/Panel/panel.cfg");
  EXPECT_EQ(sys.Count(SysCallKind::kGetdents), 0);
}

// The variant for a path known to be missing as spelled says whether what it
// found exists, and gives the same path as the full resolution.
TEST(ResolvePathCase, MissingPathVariantTellsWhetherItFoundTheEntry) {
  TempDir dir;
  dir.Write("Aircraft/B737/Panel/Panel.CFG", "x");
  dir.Write("Aircraft/B737/PANEL.VC/panel.cfg", "x");
  // A link to a folder is walked through; a dangling one leads nowhere.
  ASSERT_EQ(::symlink("B737", (dir / "Aircraft/Alias").c_str()), 0);
  ASSERT_EQ(::symlink("Nowhere", (dir / "Aircraft/Gone").c_str()), 0);
  struct Case {
    const char* asked;
    const char* resolved;
    bool found;
  } cases[] = {
      {"Aircraft/B737/Panel/panel.cfg", "Aircraft/B737/Panel/Panel.CFG", true},  // only the last name differs
      {"Aircraft/B737/Panel/panel.bak", "Aircraft/B737/Panel/panel.bak", false},
      {"aircraft/b737/panel/panel.cfg", "Aircraft/B737/Panel/Panel.CFG", true},
      {"aircraft/b737/panel", "Aircraft/B737/Panel", true},
      // A folder missing as spelled: there capitalised, in another case, or
      // not at all; and one whose own folder is missing as spelled too.
      {"Aircraft/B737/panel/panel.cfg", "Aircraft/B737/Panel/Panel.CFG", true},
      {"Aircraft/B737/panel/panel.bak", "Aircraft/B737/Panel/panel.bak", false},
      {"Aircraft/B737/panel.vc/panel.cfg", "Aircraft/B737/PANEL.VC/panel.cfg", true},
      {"Aircraft/B737/panel.ifr/panel.cfg", "Aircraft/B737/panel.ifr/panel.cfg", false},
      {"Aircraft/b737/panel/panel.cfg", "Aircraft/B737/Panel/Panel.CFG", true},
      {"aircraft/missing/panel.cfg", "Aircraft/missing/panel.cfg", false},
      {"Aircraft/B737/Panel/Panel.CFG/x", "Aircraft/B737/Panel/Panel.CFG/x", false},  // a file as a folder
      {"aircraft/b737/panel/panel.cfg/", "Aircraft/B737/Panel/Panel.CFG/", true},
      {"aircraft/alias/panel/panel.cfg", "Aircraft/Alias/Panel/Panel.CFG", true},
      {"aircraft/gone/panel.cfg", "Aircraft/Gone/panel.cfg", false},
  };
  // A folder memo, which answers from the listings it keeps, gives the same
  // answers, also with every case asked in one memo.
  for (const bool memo : {false, true}) {
    MemoScope scope(memo);
    for (const Case& c : cases) {
      bool found = !c.found;
      EXPECT_EQ(ResolveMissingPathCase(dir / c.asked, &found), dir / c.resolved) << c.asked << " memo " << memo;
      EXPECT_EQ(found, c.found) << c.asked << " memo " << memo;
      EXPECT_EQ(ResolvePathCase(dir / c.asked), dir / c.resolved) << c.asked << " memo " << memo;
    }
  }
}

// What a scan asks of one aircraft folder: its aircraft.cfg and a few panel
// files, several spelled in another case or missing. In a snapshot scope the
// folder is listed once, and every answer is the same as without the scope.
TEST(FolderMemo, ASnapshotListsAnAircraftFolderOnce) {
  TempDir dir;
  dir.Write("B737/Aircraft.cfg", "[fltsim.0]\ntitle=Boeing\n");
  dir.Write("B737/Panel/panel.cfg", "x");
  dir.Write("B737/Panel.IFR/Panel.CFG", "x");
  const std::string cfg = dir / "B737/aircraft.cfg";
  const char* const panels[] = {"panel/panel.cfg", "panel.2D/panel.cfg", "panel.ifr/panel.cfg", "panel.vc/panel.cfg"};
  const int expected[] = {0, -1, 0, -1};

  for (const bool snapshot : {false, true}) {
    SysFaults sys;
    {
      std::unique_ptr<ProfileSnapshotScope> scope(snapshot ? new ProfileSnapshotScope : nullptr);
      char title[32];
      GetPrivateProfileStringA("fltsim.0", "title", "", title, sizeof title, cfg.c_str());
      EXPECT_STREQ(title, "Boeing");
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(_access((dir / "B737/" + panels[i]).c_str(), 0), expected[i]) << panels[i] << " " << snapshot;
      }
    }
    // Each listing is read to its end with one more getdents call.
    const int listings = sys.Count(SysCallKind::kGetdents) / 2;
    if (snapshot) {
      EXPECT_EQ(listings, 2) << "B737 once, and Panel.IFR for its panel.cfg";
    } else {
      EXPECT_GT(listings, 2);
    }
  }
}

// An aircraft folder from an older package, every name in capitals: in a
// snapshot, the aircraft folder is listed for its AIRCRAFT.CFG, and a panel
// file in capitals in a panel folder is then found without listing that
// folder. The answers are those of the resolution without the snapshot.
TEST(FolderMemo, ASnapshotFindsAPanelFileInCapitalsWithoutAListing) {
  TempDir dir;
  dir.Write("B737/AIRCRAFT.CFG", "[fltsim.0]\ntitle=Boeing\n");
  dir.Write("B737/PANEL/PANEL.CFG", "x");
  dir.Write("B737/PANEL.IFR/PANEL.CFG", "smallest");
  dir.Write("B737/PANEL.IFR/pANEL.cfg", "x");
  dir.Write("B737/PANEL.VC/pANEL.cfg", "listed");
  const std::string cfg = dir / "B737/aircraft.cfg";
  const char* const panels[] = {"panel/panel.cfg", "panel.ifr/panel.cfg", "panel.vc/panel.cfg"};
  std::string unscoped[3];
  for (int i = 0; i < 3; ++i) unscoped[i] = ResolvePathCase(dir / "B737/" + panels[i]);
  EXPECT_EQ(unscoped[0], dir / "B737/PANEL/PANEL.CFG");
  EXPECT_EQ(unscoped[1], dir / "B737/PANEL.IFR/PANEL.CFG");
  EXPECT_EQ(unscoped[2], dir / "B737/PANEL.VC/pANEL.cfg");

  SysFaults sys;
  ProfileSnapshotScope scope;
  char title[32];
  GetPrivateProfileStringA("fltsim.0", "title", "", title, sizeof title, cfg.c_str());
  EXPECT_STREQ(title, "Boeing");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(_access((dir / "B737/" + panels[i]).c_str(), 0), 0) << panels[i];
    EXPECT_EQ(ResolvePathCase(dir / "B737/" + panels[i]), unscoped[i]) << panels[i];
  }
  // Each listing is read to its end with one more getdents call.
  EXPECT_EQ(sys.Count(SysCallKind::kGetdents) / 2, 2) << "B737, and PANEL.VC for its pANEL.cfg";
}

// A write resolves the letter case of its file from the folder as it is now:
// a file another program made after a snapshot listed the folder is written
// into, not doubled by a second file in another case.
TEST(FolderMemo, AWriteInASnapshotSeesFilesMadeSinceTheListing) {
  TempDir dir;
  dir.Write("B737/aircraft.CFG", "[fltsim.0]\ntitle=Boeing\n");  // found by a listing only
  ProfileSnapshotScope scope;
  EXPECT_EQ(_access((dir / "B737/aircraft.cfg").c_str(), 0), 0);  // lists B737
  dir.Write("B737/Notes.cfg", "[a]\nb=old\n");                    // another program's file
  ASSERT_TRUE(WritePrivateProfileStringA("a", "b", "new", (dir / "B737/notes.cfg").c_str()));
  EXPECT_EQ(ReadFileOrFail(dir / "B737/Notes.cfg"), "[a]\nb=new\n");
  EXPECT_FALSE(FileExists(dir / "B737/notes.cfg"));
}

// A listing cut short by a failed read is reported and never kept: the next
// look-up in the same memo lists the folder again and finds the file.
TEST(FolderMemo, AListingThatFailedIsNotKept) {
  TempDir dir;
  dir.Write("B737/Panel.CFG", "x");
  const std::string asked = dir / "B737/panel.cfg";
  MemoScope scope(true);
  SysFaults sys;
  sys.FailNth(SysCallKind::kGetdents, 1, EIO);
  int error = 0;
  bool found = true;
  EXPECT_EQ(ResolveMissingPathCase(asked, &found, &error), asked);
  EXPECT_TRUE(sys.Fired());
  EXPECT_EQ(error, EIO);
  EXPECT_FALSE(found);
  sys.Reset();
  EXPECT_EQ(ResolveMissingPathCase(asked, &found, &error), dir / "B737/Panel.CFG");
  EXPECT_EQ(error, 0);
  EXPECT_TRUE(found);
  EXPECT_GT(sys.Count(SysCallKind::kGetdents), 0);
}

// A write inside a snapshot, with a listing of its folder kept, into a file
// spelled in another case that is a link to the real file: whichever call of
// the write fails, the real file is whole (old or new), the link stays a
// link, and no second file appears under the spelling asked for.
TEST(FolderMemo, AWriteInASnapshotFailingAnywhereLosesNothing) {
  const std::string oldText = "[a]\nb=old\n";
  const std::string newText = "[a]\nb=new\n";
  for (int k = 0; k < static_cast<int>(SysCallKind::kCount); ++k) {
    for (int nth = 1;; ++nth) {
      SCOPED_TRACE(std::string(SysCallName(SysCallKind(k))) + " #" + std::to_string(nth));
      TempDir dir;
      dir.Write("B737/aircraft.CFG", "[fltsim.0]\ntitle=Boeing\n");  // found by a listing only
      dir.Write("B737/real.cfg", oldText);
      ASSERT_EQ(::symlink("real.cfg", (dir / "B737/Notes.cfg").c_str()), 0);
      BOOL written = FALSE;
      bool fired = false;
      {
        ProfileSnapshotScope scope;
        ASSERT_EQ(_access((dir / "B737/aircraft.cfg").c_str(), 0), 0);  // lists B737
        SysFaults sys;
        sys.FailNth(SysCallKind(k), nth, EIO);
        written = WritePrivateProfileStringA("a", "b", "new", (dir / "B737/notes.cfg").c_str());
        fired = sys.Fired();
      }
      const std::string now = ReadFileOrFail(dir / "B737/real.cfg");
      // A failed flush of the folder after the rename leaves the new text in
      // place and is still reported: the disk did not confirm it.
      if (written) {
        EXPECT_EQ(now, newText);
      } else {
        EXPECT_TRUE(now == oldText || (now == newText && k == static_cast<int>(SysCallKind::kFsyncFolder))) << now;
      }
      struct stat st;
      ASSERT_EQ(::lstat((dir / "B737/Notes.cfg").c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode));
      EXPECT_FALSE(FileExists(dir / "B737/notes.cfg"));
      if (!fired) {
        EXPECT_EQ(written, TRUE);
        break;
      }
    }
  }
}

// A memo never hides what this thread wrote: a write drops the kept names.
TEST(FolderMemo, AWriteInTheScopeIsSeenByLaterLookUps) {
  TempDir dir;
  dir.Write("B737/aircraft.CFG", "[fltsim.0]\ntitle=Boeing\n");  // found by a listing only
  ProfileSnapshotScope scope;
  EXPECT_EQ(_access((dir / "B737/aircraft.cfg").c_str(), 0), 0);  // lists B737
  EXPECT_EQ(_access((dir / "B737/notes.cfg").c_str(), 0), -1);
  ASSERT_TRUE(WritePrivateProfileStringA("a", "b", "c", (dir / "B737/Notes.cfg").c_str()));
  EXPECT_EQ(_access((dir / "B737/notes.cfg").c_str(), 0), 0);
}

// A scan reads the folder "." of the root it enumerates: the look-up of its
// aircraft.cfg in another letter case answers from the listing the open search
// took, without listing the root again, and finds what a listing finds. Once
// the search is closed, the folder is listed again.
TEST(FolderMemo, AnOpenSearchOfTheFolderAnswersWithoutAListing) {
  for (const bool searchOpen : {true, false}) {
    SCOPED_TRACE(searchOpen ? "search open" : "no search");
    // A folder of its own each time: a spelling resolved once is remembered.
    TempDir dir;
    dir.Write("Aircraft/AIRCRAFT.CFG", "[fltsim.0]\ntitle=Root\n");
    dir.Write("Aircraft/B737/aircraft.cfg", "[fltsim.0]\ntitle=Boeing\n");
    const std::string cfg = dir / "Aircraft/./aircraft.cfg";
    WIN32_FIND_DATAA data;
    HANDLE search = INVALID_HANDLE_VALUE;
    if (searchOpen) {
      search = FindFirstFileA((dir / "Aircraft/*").c_str(), &data);
      ASSERT_NE(search, INVALID_HANDLE_VALUE);
    }
    SysFaults sys;
    {
      ProfileSnapshotScope scope;
      char title[32];
      GetPrivateProfileStringA("fltsim.0", "title", "", title, sizeof title, cfg.c_str());
      EXPECT_STREQ(title, "Root");
    }
    EXPECT_EQ(sys.Count(SysCallKind::kGetdents) > 0, !searchOpen);
    if (searchOpen) FindClose(search);
  }
}

// After a write or copy through this layer, in a memo or before it, the
// look-ups see the folder as it is now, not as an open search listed it.
TEST(FolderMemo, AnOpenSearchDoesNotHideWhatWasWrittenSince) {
  TempDir dir;
  dir.Write("Aircraft/B737/aircraft.cfg", "[fltsim.0]\ntitle=Boeing\n");
  dir.Write("Aircraft/Source.cfg", "[a]\nb=copied\n");
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((dir / "Aircraft/*").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  ASSERT_TRUE(WritePrivateProfileStringA("a", "b", "before", (dir / "Aircraft/EARLY.CFG").c_str()));
  {
    ProfileSnapshotScope scope;
    char value[32];
    GetPrivateProfileStringA("a", "b", "", value, sizeof value, (dir / "Aircraft/./early.cfg").c_str());
    EXPECT_STREQ(value, "before");
    ASSERT_TRUE(WritePrivateProfileStringA("a", "b", "written", (dir / "Aircraft/./NOTES.CFG").c_str()));
    GetPrivateProfileStringA("a", "b", "", value, sizeof value, (dir / "Aircraft/./notes.cfg").c_str());
    EXPECT_STREQ(value, "written");
    ASSERT_TRUE(CopyFileA((dir / "Aircraft/Source.cfg").c_str(), (dir / "Aircraft/COPY.CFG").c_str(), TRUE));
    GetPrivateProfileStringA("a", "b", "", value, sizeof value, (dir / "Aircraft/./copy.cfg").c_str());
    EXPECT_STREQ(value, "copied");
  }
  FindClose(search);
}
