#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/profile/profile.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Title(const std::string& path) {
  char buf[99];
  GetPrivateProfileStringA("fltsim.0", "title", "-NOTD-", buf, sizeof buf, path.c_str());
  return buf;
}

std::string Cfg(const std::string& title) { return "[fltsim.0]\r\ntitle=" + title + "\r\n"; }

}  // namespace

// Reads in a snapshot take the files read ahead (in their capitalised
// spelling too), as they were when read ahead; reads outside a snapshot,
// and any read once the scope has ended, see the files as they are.
TEST(ProfileReadAhead, SnapshotReadsTakeWhatWasReadAheadWhileTheScopeLives) {
  TempDir dir;
  dir.Write("a/aircraft.cfg", Cfg("a old"));
  dir.Write("b/Aircraft.cfg", Cfg("b old"));
  dir.Write("d/aircraft.cfg", Cfg("d old"));
  dir.MakeDir("c");
  const std::string a = dir / "a/aircraft.cfg", b = dir / "b/aircraft.cfg", c = dir / "c/aircraft.cfg",
                    d = dir / "d/aircraft.cfg";
  {
    const char* paths[] = {a.c_str(), b.c_str(), c.c_str(), d.c_str()};
    const ProfileReadAheadScope ahead(paths, 4);
    dir.Write("a/aircraft.cfg", Cfg("a new"));
    dir.Write("b/Aircraft.cfg", Cfg("b new"));
    dir.Write("d/aircraft.cfg", Cfg("d new"));
    EXPECT_EQ(Title(a), "a new");  // outside a snapshot: checked on disk
    const std::size_t parses = ProfileParseCountForThisThread();
    {
      const ProfileSnapshotScope snapshot;
      EXPECT_EQ(Title(a), "a old");
      EXPECT_EQ(Title(a), "a old");
      EXPECT_EQ(Title(b), "b old");
      EXPECT_EQ(Title(c), "-NOTD-");
    }
    EXPECT_EQ(ProfileParseCountForThisThread() - parses, 2u);
    {
      // A new snapshot does not take a file read ahead twice.
      const ProfileSnapshotScope snapshot;
      EXPECT_EQ(Title(a), "a new");
    }
  }
  const ProfileSnapshotScope snapshot;
  EXPECT_EQ(Title(d), "d new");  // read ahead, never taken, forgotten
  EXPECT_EQ(Title(b), "b new");
}

// A write by the thread that read ahead is seen by its later reads, even in a
// snapshot and while the scope lives.
TEST(ProfileReadAhead, AWriteOfThisThreadIsSeenByItsLaterReads) {
  TempDir dir;
  const std::string a = dir.Write("aircraft.cfg", Cfg("old"));
  const char* paths[] = {a.c_str()};
  const ProfileReadAheadScope ahead(paths, 1);
  ASSERT_TRUE(WritePrivateProfileStringA("fltsim.0", "title", "written", a.c_str()));
  const ProfileSnapshotScope snapshot;
  EXPECT_EQ(Title(a), "written");
}

// The files a scan reads ahead, one to a snapshot, do not push the files read
// before out of the cache: once its snapshot has ended, such a file's entry
// is the one reused.
TEST(ProfileReadAhead, FilesReadAheadDoNotPushOthersOutOfTheCache) {
  TempDir dir;
  std::vector<std::string> kept;
  for (const char* name : {"p1.cfg", "p2.cfg", "p3.cfg"}) kept.push_back(dir.Write(name, Cfg(name)));
  for (const std::string& path : kept) EXPECT_EQ(Title(path), path.substr(path.rfind('/') + 1));

  std::vector<std::string> scanned;
  for (int i = 0; i < 6; ++i) scanned.push_back(dir.Write("s" + std::to_string(i) + "/aircraft.cfg", Cfg("s")));
  std::vector<const char*> paths;
  for (const std::string& path : scanned) paths.push_back(path.c_str());
  {
    const ProfileReadAheadScope ahead(paths.data(), paths.size());
    for (const std::string& path : scanned) {
      const ProfileSnapshotScope snapshot;
      EXPECT_EQ(Title(path), "s");
    }
  }
  // Still cached: read again without a parse.
  const std::size_t parses = ProfileParseCountForThisThread();
  for (const std::string& path : kept) EXPECT_EQ(Title(path), path.substr(path.rfind('/') + 1));
  EXPECT_EQ(ProfileParseCountForThisThread(), parses);
}
