#include "platform/files/folder_walk.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/files/sys_calls.h"
#include "tests/support/temp_dir.h"

namespace {

// What a status call or a read-only open of `path` answers: 0, or the errno.
struct Answers {
  int lstat, stat, open;
  bool operator==(const Answers& o) const { return lstat == o.lstat && stat == o.stat && open == o.open; }
};

Answers Ask(const std::string& path) {
  struct stat st;
  Answers a{};
  a.lstat = Sys().lstat(path.c_str(), &st) == 0 ? 0 : errno;
  a.stat = Sys().stat(path.c_str(), &st) == 0 ? 0 : errno;
  const int fd = Sys().open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
  a.open = fd >= 0 ? 0 : errno;
  if (fd >= 0) Sys().close(fd);
  return a;
}

}  // namespace

// Inside a scope, the calls give the answers they give without it, for
// every kind of path inside and outside the scope's folder.
TEST(FolderWalkScope, AnswersAsTheWholePathDoes) {
  TempDir dir;
  dir.Write("root/a/file.cfg", "x");
  dir.Write("outside.cfg", "y");
  dir.MakeDir("root/empty");
  ASSERT_EQ(::symlink("a/file.cfg", (dir / "root/link.cfg").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (dir / "root/dangling").c_str()), 0);
  ASSERT_EQ(::symlink("../outside.cfg", (dir / "root/up.cfg").c_str()), 0);
  const std::string root = dir / "root";
  const char* const asked[] = {"root/a/file.cfg",
                               "root/a/missing.cfg",
                               "root/missing/file.cfg",
                               "root/link.cfg",
                               "root/dangling",
                               "root/up.cfg",
                               "root/a/../a/file.cfg",
                               "root/../outside.cfg",
                               "root/a/file.cfg/x",
                               "root",
                               "root/",
                               "root//a/file.cfg",
                               "root/empty",
                               "outside.cfg",
                               "rootx/a/file.cfg"};
  for (const char* path : asked) {
    const Answers without = Ask(dir / path);
    const FolderWalkScope walk(root.c_str());
    EXPECT_EQ(Ask(dir / path), without) << path;
  }
}

// The folder is the one opened when the scope began: reads inside it walk
// from there even after it is renamed. Writes, and calls after the scope,
// walk the whole path.
TEST(FolderWalkScope, WalksFromTheFolderAsOpenedAndOnlyToRead) {
  TempDir dir;
  dir.Write("root/a/file.cfg", "x");
  const std::string path = dir / "root/a/file.cfg";
  struct stat st;
  {
    const FolderWalkScope walk((dir / "root").c_str());
    ASSERT_EQ(::rename((dir / "root").c_str(), (dir / "moved").c_str()), 0);
    EXPECT_EQ(Sys().lstat(path.c_str(), &st), 0);
    const int fd = Sys().open(path.c_str(), O_RDONLY | O_CLOEXEC, 0);
    EXPECT_GE(fd, 0);
    if (fd >= 0) Sys().close(fd);
    const int created = Sys().open((dir / "root/a/new.cfg").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    EXPECT_EQ(created, -1);
    EXPECT_EQ(errno, ENOENT);
  }
  EXPECT_EQ(Sys().lstat(path.c_str(), &st), -1);
  EXPECT_EQ(errno, ENOENT);
}

// Scopes nest: the innermost counts, and the outer one counts again after it.
TEST(FolderWalkScope, ScopesNest) {
  TempDir dir;
  dir.Write("outer/inner/file.cfg", "x");
  const std::string path = dir / "outer/inner/file.cfg";
  struct stat st;
  const FolderWalkScope outer((dir / "outer").c_str());
  ASSERT_EQ(::rename((dir / "outer").c_str(), (dir / "outer2").c_str()), 0);
  {
    // Opened by its path, which is gone: this scope walks whole paths.
    const FolderWalkScope inner((dir / "outer/inner").c_str());
    EXPECT_EQ(Sys().lstat(path.c_str(), &st), -1);
  }
  EXPECT_EQ(Sys().lstat(path.c_str(), &st), 0);
}
