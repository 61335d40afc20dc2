/*
 * Checks when a profile read can be answered from a cached parse and when it has to look at the
 * file again. The tests write a generated aircraft.cfg or a small settings file, read it through
 * GetPrivateProfileStringA, and change it either behind the cache with ReplaceFileAtomically or
 * through WritePrivateProfileStringA. Parses are measured as differences of a per-thread running
 * count, so the baseline has to be taken on the reading thread just before the reads it covers.
 * The last test runs readers and writers side by side on separate files.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/profile/profile.h"
#include "tests/support/temp_dir.h"

namespace {

// A missing key comes back as "-NOTD-", which keeps it distinct from a key stored with an empty
// value. Values longer than 98 characters would be cut.
std::string Read(const std::string& path, const std::string& section, const std::string& key) {
  char buf[99];
  GetPrivateProfileStringA(section.c_str(), key.c_str(), "-NOTD-", buf, sizeof buf, path.c_str());
  return buf;
}

// The tag goes into the titles only, so two tags of equal length give files of equal size with
// different content. The text ends in a line end, so a section appended later starts on its own
// line.
std::string AircraftCfg(const std::string& tag) {
  std::string text = "[General]\r\natc_type=Cub\r\n";
  for (int n = 0; n < 20; ++n) {
    const std::string num = std::to_string(n);
    text += "\r\n[fltsim." + num + "]\r\ntitle=Cub " + num + tag + "\r\nui_manufacturer=Piper\r\n" +
            "ui_type=J-3\r\nui_variation=V" + num + "\r\npanel=\r\n";
  }
  return text;
}

// Makes 81 reads, counting the one for the absent fltsim.20: a failed look-up must not cause a
// second parse either.
TEST(ProfileCache, ManyReadsOfAnUnchangedFileParseItOnce) {
  TempDir dir;
  const std::string path = dir.Write("aircraft.cfg", AircraftCfg("a"));
  const std::size_t before = ProfileParseCountForThisThread();
  for (int n = 0; n < 20; ++n) {
    const std::string section = "FLTSIM." + std::to_string(n);
    EXPECT_EQ(Read(path, section, "title"), "Cub " + std::to_string(n) + "a");
    EXPECT_EQ(Read(path, section, "ui_manufacturer"), "Piper");
    EXPECT_EQ(Read(path, section, "ui_variation"), "V" + std::to_string(n));
    EXPECT_EQ(Read(path, section, "panel"), "");
  }
  EXPECT_EQ(Read(path, "fltsim.20", "title"), "-NOTD-");
  EXPECT_EQ(ProfileParseCountForThisThread() - before, 1u);
}

TEST(ProfileCache, ReplacementOfTheSameSizeWithinTheSameSecondIsSeen) {
  TempDir dir;
  const std::string path = dir.Write("aircraft.cfg", AircraftCfg("a"));
  EXPECT_EQ(Read(path, "fltsim.3", "title"), "Cub 3a");
  struct stat st1 {};
  ASSERT_EQ(::stat(path.c_str(), &st1), 0);
  // Another program replaces the file: same size, at once.
  ASSERT_TRUE(ReplaceFileAtomically(path, AircraftCfg("b")));
  struct stat st2 {};
  ASSERT_EQ(::stat(path.c_str(), &st2), 0);
  ASSERT_EQ(st1.st_size, st2.st_size);
  // Taken after the replacement, so the one parse allowed is that of the new content; the fltsim.4
  // read must reuse it.
  const std::size_t before = ProfileParseCountForThisThread();
  EXPECT_EQ(Read(path, "fltsim.3", "title"), "Cub 3b");
  EXPECT_EQ(Read(path, "fltsim.4", "title"), "Cub 4b");
  EXPECT_EQ(ProfileParseCountForThisThread() - before, 1u);
}

TEST(ProfileCache, ReadsAfterWritesSeeTheWrittenValueWithoutAnotherParse) {
  TempDir dir;
  const std::string path = dir / "Gaugefit.cfg";
  // Reads the file before it exists, so the first write below must also replace a remembered
  // "missing" answer.
  EXPECT_EQ(Read(path, "GENERAL", "FSXDir"), "-NOTD-");
  for (int i = 0; i < 5; ++i) {
    const std::string folder = "/sims/FSX " + std::to_string(i) + "/";
    ASSERT_EQ(WritePrivateProfileStringA("GENERAL", "FSXDir", folder.c_str(), path.c_str()), TRUE);
    // Counted from after the write: only the two reads must be free of parsing.
    const std::size_t before = ProfileParseCountForThisThread();
    EXPECT_EQ(Read(path, "GENERAL", "FSXDir"), folder);
    EXPECT_EQ(Read(path, "general", "fsxdir"), folder);
    EXPECT_EQ(ProfileParseCountForThisThread(), before);
  }
  EXPECT_EQ(ReadFileOrFail(path), "[GENERAL]\nFSXDir=/sims/FSX 4/\n");
}

TEST(ProfileCache, SnapshotScopeChecksEachFileOnceAndSeesItsOwnWrites) {
  TempDir dir;
  const std::string path = dir.Write("aircraft.cfg", AircraftCfg("a"));
  const std::string other = dir.Write("other/aircraft.cfg", AircraftCfg("o"));
  {
    ProfileSnapshotScope snapshot;
    const std::size_t before = ProfileParseCountForThisThread();
    EXPECT_EQ(Read(path, "fltsim.1", "title"), "Cub 1a");
    EXPECT_EQ(Read(other, "fltsim.1", "title"), "Cub 1o");
    // Another program replaces the file: the scope keeps what it read.
    ASSERT_TRUE(ReplaceFileAtomically(path, AircraftCfg("b")));
    EXPECT_EQ(Read(path, "fltsim.2", "title"), "Cub 2a");
    EXPECT_EQ(ProfileParseCountForThisThread() - before, 2u);
    // A write checks the file on disk, and this thread's reads see it.
    ASSERT_EQ(WritePrivateProfileStringA("fltsim.0", "ui_type", "J-3C", path.c_str()), TRUE);
    EXPECT_EQ(Read(path, "fltsim.0", "ui_type"), "J-3C");
    // The write was applied to the replaced file, so the scope now shows its "b" titles instead of
    // the "a" text it held before.
    EXPECT_EQ(Read(path, "fltsim.2", "title"), "Cub 2b");
  }
  // Out of the scope every read checks the file again.
  ASSERT_TRUE(ReplaceFileAtomically(path, AircraftCfg("c")));
  EXPECT_EQ(Read(path, "fltsim.2", "title"), "Cub 2c");
}

TEST(ProfileCache, ThreadsOnDifferentFilesDoNotDisturbEachOther) {
  TempDir dir;
  constexpr int kThreads = 4;
  constexpr int kIterations = 300;
  std::vector<std::string> paths;
  for (int t = 0; t < kThreads; ++t) {
    paths.push_back(dir.Write("t" + std::to_string(t) + "/aircraft.cfg", AircraftCfg("-" + std::to_string(t))));
  }
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value because the loop goes on changing it; paths is shared but no longer
    // modified once threads start.
    threads.emplace_back([&, t] {
      const std::string& path = paths[static_cast<std::size_t>(t)];
      const std::string tag = "-" + std::to_string(t);
      for (int i = 0; i < kIterations; ++i) {
        const std::string n = std::to_string(i % 20);
        if (Read(path, "fltsim." + n, "title") != "Cub " + n + tag) ++failures;
        if (t % 2 == 0) {
          // Writers: each iteration sets a counter and reads it back.
          const std::string value = std::to_string(t) + ":" + std::to_string(i);
          if (WritePrivateProfileStringA("Gaugefit", "Counter", value.c_str(), path.c_str()) != TRUE) ++failures;
          if (Read(path, "GAUGEFIT", "counter") != value) ++failures;
        }
      }
    });
  }
  // Joining first makes the failure count final and the files complete before they are compared.
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(failures.load(), 0);
  for (int t = 0; t < kThreads; ++t) {
    const std::string& path = paths[static_cast<std::size_t>(t)];
    std::string expected = AircraftCfg("-" + std::to_string(t));
    // Threads 0 and 2 write, so file 2 must end with Counter=2:299 after its untouched original
    // text, while files 1 and 3 stay byte for byte as created.
    if (t % 2 == 0)
      expected += "[Gaugefit]\r\nCounter=" + std::to_string(t) + ":" + std::to_string(kIterations - 1) + "\r\n";
    EXPECT_EQ(ReadFileOrFail(path), expected);
  }
}

}  // namespace
