#include "platform/files/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "tests/support/temp_dir.h"

namespace {

int CountEntries(const std::string& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

mode_t ModeOf(const std::string& path) {
  struct stat st;
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 07777;
}

}  // namespace

TEST(ReplaceFileAtomically, ReplacesContentKeepsModeAndLeavesNoTemporaryFile) {
  TempDir dir;
  const std::string file = dir.Write("panel.cfg", "old");
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  ASSERT_TRUE(ReplaceFileAtomically(file, std::string("new\0bytes\xe9", 10)));
  EXPECT_EQ(ReadFileOrFail(file), std::string("new\0bytes\xe9", 10));
  EXPECT_EQ(ModeOf(file), 0640u);
  EXPECT_EQ(CountEntries(dir.path()), 1);
}

TEST(ReplaceFileAtomically, CreatesANewFileWithTheUsualMode) {
  TempDir dir;
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(ReplaceFileAtomically(dir / "new.cfg", "x"));
  ::umask(mask);
  EXPECT_EQ(ReadFileOrFail(dir / "new.cfg"), "x");
  EXPECT_EQ(ModeOf(dir / "new.cfg"), 0644u);
}

TEST(ReplaceFileAtomically, RefusesAFileWithoutWriteBitsEvenForRoot) {
  TempDir dir;
  const std::string file = dir.Write("ro.cfg", "keep");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  const FileResult r = ReplaceFileAtomically(file, "lost");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, EACCES);
  EXPECT_EQ(ReadFileOrFail(file), "keep");
  EXPECT_EQ(CountEntries(dir.path()), 1);
}

TEST(ReplaceFileAtomically, FollowsASymbolicLinkAndKeepsIt) {
  TempDir dir;
  const std::string real = dir.Write("real/panel.cfg", "old");
  ASSERT_EQ(::symlink("real/panel.cfg", (dir / "link.cfg").c_str()), 0);
  ASSERT_TRUE(ReplaceFileAtomically(dir / "link.cfg", "new"));
  EXPECT_EQ(ReadFileOrFail(real), "new");
  struct stat st;
  ASSERT_EQ(::lstat((dir / "link.cfg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(ReplaceFileAtomically, FailsInAMissingFolder) {
  TempDir dir;
  const FileResult r = ReplaceFileAtomically(dir / "missing/panel.cfg", "x");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, ENOENT);
}

TEST(ReadWholeFile, ReadsEveryByteAndReportsAMissingFile) {
  TempDir dir;
  std::string big(300000, 'a');
  big[123456] = '\0';
  const std::string file = dir.Write("big", big);
  std::string out;
  ASSERT_TRUE(ReadWholeFile(file, &out));
  EXPECT_EQ(out, big);
  const FileResult missing = ReadWholeFile(dir / "none", &out);
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ(missing.error, ENOENT);
}

TEST(ReadWholeFile, RefusesANamedPipeInsteadOfWaitingOnIt) {
  TempDir dir;
  const std::string fifo = dir / "panel.cfg";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  std::string out;
  const FileResult r = ReadWholeFile(fifo, &out);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, EINVAL);
}
