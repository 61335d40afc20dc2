/*
 * Exercises replacing a file whole, reading one whole, and asking beforehand whether a replacement
 * would be refused. The tests work on real files in a temporary folder and compare the returned
 * result with what the disk then holds: content, mode, owner, and the number of entries, which
 * gives away a leftover temporary file. Errors that a disk does not give on demand are injected
 * through SysFaults, armed just before the call under test. Checks that need root, inode flags or
 * user attributes are skipped where those are not to be had.
 */
#include "platform/files/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/files/files.h"
#include "tests/support/sys_faults.h"
#include "tests/support/temp_dir.h"

namespace {

// The iterator leaves out "." and ".." but returns hidden names, so a forgotten temporary file
// with a leading dot raises the count.
int CountEntries(const std::string& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// Follows links. The mask 07777 drops the file type but keeps the set-ID and sticky bits along
// with the permissions.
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
  // The length is given because a plain literal would end at the zero byte, after "new": 3
  // letters, the zero, 5 letters and \xe9 make 10 bytes.
  ASSERT_TRUE(ReplaceFileAtomically(file, std::string("new\0bytes\xe9", 10)));
  EXPECT_EQ(ReadFileOrFail(file), std::string("new\0bytes\xe9", 10));
  EXPECT_EQ(ModeOf(file), 0640u);
  EXPECT_EQ(CountEntries(dir.path()), 1);
}

TEST(ReplaceFileAtomically, CreatesANewFileWithTheUsualMode) {
  TempDir dir;
  // The umask belongs to the whole process, so it is fixed here to make the result predictable and
  // put back afterwards: 0666 without 022 is 0644.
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
  // The kernel lets root write in spite of the mode, and a rename needs write permission only on
  // the folder, so this error has to come from looking at the mode bits themselves.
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
  // lstat looks at the link itself; stat would follow it and could not tell a kept link from a
  // regular file put in its place.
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
  // A zero byte in the middle shows that the content is handled by length and not as a C string.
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
  // Opening a pipe for reading normally blocks until a writer comes, and none ever does here, so a
  // reader that waited would hang the test instead of failing it.
  const FileResult r = ReadWholeFile(fifo, &out);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, EINVAL);
}

namespace {

// Sets inode flags (immutable, append-only) on a file or folder for the
// length of a test, and clears them again so that the folder can be removed.
class InodeFlags {
 public:
  // The new flags are added to those already set, and the old word is kept for the destructor. Any
  // step that fails leaves ok() false, which the caller must check before relying on the flags.
  InodeFlags(const std::string& path, int flags) : m_path(path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    int old = 0;
    m_ok = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &old) == 0;
    int set = old | flags;
    m_ok = m_ok && ::ioctl(fd, FS_IOC_SETFLAGS, &set) == 0;
    m_old = old;
    if (fd >= 0) ::close(fd);
  }
  // Opens the path afresh, so the file or folder must still be there under the same name when the
  // object goes out of scope.
  ~InodeFlags() {
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd >= 0) {
      ::ioctl(fd, FS_IOC_SETFLAGS, &m_old);
      ::close(fd);
    }
  }
  bool ok() const { return m_ok; }

 private:
  std::string m_path;
  int m_old = 0;
  bool m_ok = false;
};

}  // namespace

TEST(CheckFileReplaceable, RefusesWhatAReplacementWouldBeRefusedAndChangesNothing) {
  TempDir dir;
  const std::string file = dir.Write("a/panel.cfg", "keep");
  EXPECT_TRUE(CheckFileReplaceable(file.c_str()).ok);
  EXPECT_TRUE(CheckFileReplaceable((dir / "A/PANEL.CFG").c_str()).ok);  // letter case resolved
  EXPECT_TRUE(CheckFileReplaceable((dir / "a/new.cfg").c_str()).ok);    // would be created
  EXPECT_EQ(CheckFileReplaceable((dir / "a").c_str()).error, EISDIR);
  EXPECT_EQ(CheckFileReplaceable((dir / "missing/panel.cfg").c_str()).error, ENOENT);

  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  EXPECT_EQ(CheckFileReplaceable(file.c_str()).error, EACCES);
  // Write permission has to be back before the flag cases, or EACCES from the mode could hide the
  // EPERM they look for.
  ASSERT_EQ(::chmod(file.c_str(), 0644), 0);

  // The folder's flags count as much as the file's, since a replacement by rename changes entries
  // in the folder and not only the file.
  struct FlagCase {
    const char* what;
    std::string path;
    int flags;
  } cases[] = {
      {"immutable file", file, FS_IMMUTABLE_FL},
      {"append-only file", file, FS_APPEND_FL},
      {"immutable folder", dir / "a", FS_IMMUTABLE_FL},
      {"append-only folder", dir / "a", FS_APPEND_FL},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Lives for one pass of the loop, so its flags are cleared before the next case sets its own
    // and before the temporary folder is removed.
    InodeFlags flags(c.path, c.flags);
    if (!flags.ok()) GTEST_SKIP() << "this file system or user cannot set inode flags";
    EXPECT_EQ(CheckFileReplaceable(file.c_str()).error, EPERM);
    // The writer itself refuses it the same way, before writing anything.
    const FileResult r = ReplaceFileAtomically(file, "lost");
    EXPECT_EQ(r.error, EPERM);
  }
  EXPECT_EQ(ReadFileOrFail(file), "keep");
  EXPECT_EQ(CountEntries(dir / "a"), 1);
}

TEST(ReplaceFileAtomically, AFailedFlushOfTheFolderAfterTheRenameIsReported) {
  TempDir dir;
  const std::string file = dir.Write("panel.cfg", "old");
  SysFaults faults;
  faults.FailNth(SysCallKind::kFsyncFolder, 1, EIO);
  const FileResult r = ReplaceFileAtomically(file, "new");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, EIO);
  // The rename had already happened when the flush failed, so the result is an error with the new
  // content in place; this field lets a caller tell that from a failure that left the old file.
  EXPECT_TRUE(r.replaced);
  EXPECT_EQ(ReadFileOrFail(file), "new");

  faults.FailNth(SysCallKind::kFsyncFolder, 1, EIO);
  // Cleared so that an EIO left from the earlier failure cannot satisfy the check below.
  errno = 0;
  EXPECT_FALSE(CopyFileA(file.c_str(), (dir / "panel.bak").c_str(), FALSE));
  EXPECT_EQ(errno, EIO);
}

TEST(ReplaceFileAtomically, AFailedLookAtTheTargetIsNotANewFile) {
  TempDir dir;
  const std::string big(100000, 'k');
  const std::string file = dir.Write("panel.cfg", big);
  SysFaults faults;
  // Four calls with four errors each give 16 runs. None of these errors says that the file is
  // absent, so each must be passed on unchanged, EINTR included, with the old content intact.
  for (const SysCallKind kind :
       {SysCallKind::kLstat, SysCallKind::kOpen, SysCallKind::kGetFlags, SysCallKind::kAccess}) {
    for (const int error : {EIO, ENOMEM, ESTALE, EINTR}) {
      SCOPED_TRACE(std::string(SysCallName(kind)) + " " + std::strerror(error));
      faults.FailNth(kind, 1, error);
      const FileResult r = ReplaceFileAtomically(file, "short");
      EXPECT_TRUE(faults.Fired());
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.error, error);
      EXPECT_EQ(ReadFileOrFail(file), big);
      EXPECT_EQ(CountEntries(dir.path()), 1);
    }
  }
}

TEST(ReplaceFileAtomically, RemovesOnlyStaleTemporaryFilesOfOursWhoseProcessIsGone) {
  TempDir dir;
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  // The child must be reaped: until then it remains as a zombie and its process id still counts as
  // in use.
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string dead = std::to_string(gone);
  const std::string self = std::to_string(::getpid());

  const std::string file = dir.Write("panel.cfg", "old");
  // Two of these belong to other targets than panel.cfg, so one replacement is expected to clear
  // the stale files of the whole folder.
  const std::vector<std::string> stale = {".panel.cfg.tmp" + dead + "-0", ".panel.bak.tmp" + dead + "-12",
                                          ".copy.tmp" + dead + "-3"};
  // The entry at index 7, the other user's file, is picked out by position further down; a name
  // inserted before it would shift that.
  std::vector<std::string> kept = {
      ".panel.cfg.tmp" + self + "-0",       // a write of this process under way
      ".panel.cfg.tmp1-0",                  // a live process (init)
      ".panel.cfg.tmp" + dead + "-0x",      // not our form
      ".panel.cfg.tmp" + dead,              // not our form
      "panel.cfg.tmp" + dead + "-0",        // not hidden: not ours
      ".panel.cfg.tmp0-0",                  // no such process id
      ".panel.cfg.tmp99999999999-0",        // too long to be a process id
      ".other-user.cfg.tmp" + dead + "-1",  // another user's file
      ".link.cfg.tmp" + dead + "-1",        // a link
      ".folder.tmp" + dead + "-1",          // a folder
      "panel.bak",
  };
  for (const std::string& name : stale) dir.Write(name, "stale");
  for (const std::string& name : kept) {
    if (name.rfind(".link", 0) == 0) {
      ASSERT_EQ(::symlink("panel.cfg", (dir / name).c_str()), 0);
    } else if (name.rfind(".folder", 0) == 0) {
      dir.MakeDir(name);
    } else {
      dir.Write(name, "kept");
    }
  }
  // Only root can give a file to another user. Otherwise the file would be our own and rightly
  // removed, so it is taken off both the disk and the expected list.
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown((dir / kept[7]).c_str(), 1000, 1000), 0);
  }
  if (!root) {
    ::unlink((dir / kept[7]).c_str());
    kept.erase(kept.begin() + 7);
  }

  ASSERT_TRUE(ReplaceFileAtomically(file, "new"));
  kept.push_back("panel.cfg");
  // Directory order is unspecified, so both lists are sorted. Comparing them whole catches a stale
  // file left, a kept one lost and a new temporary file alike.
  std::sort(kept.begin(), kept.end());
  std::vector<std::string> now;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) now.push_back(e.path().filename().string());
  std::sort(now.begin(), now.end());
  EXPECT_EQ(now, kept);
}

TEST(ReplaceFileAtomically, KeepsOwnerGroupAndAttributesAndDropsSetIdBitsOnlyWithTheOwner) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give the file another owner";
  TempDir dir;
  const std::string file = dir.Write("tool", "old");
  ASSERT_EQ(::chown(file.c_str(), 1000, 1000), 0);
  // Set after chown, because changing the owner of an executable file clears its set-user-ID bit.
  ASSERT_EQ(::chmod(file.c_str(), 04755), 0);
  if (::setxattr(file.c_str(), "user.DOSATTRIB", "0x21", 4, 0) != 0) GTEST_SKIP() << "no user attributes here";

  ASSERT_TRUE(ReplaceFileAtomically(file, "new"));
  struct stat st;
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 1000u);
  EXPECT_EQ(st.st_gid, 1000u);
  EXPECT_EQ(st.st_mode & 07777, 04755u);
  // The attribute is stored as 4 bytes without a terminator; the zeroed buffer supplies the one
  // that the string comparison needs.
  char value[16] = {};
  EXPECT_EQ(::getxattr(file.c_str(), "user.DOSATTRIB", value, sizeof value), 4);
  EXPECT_STREQ(value, "0x21");

  // When the owner cannot be given back, the file is ours and loses its
  // set-user-ID bit: it must not run as someone else with our content.
  SysFaults faults;
  faults.FailNth(SysCallKind::kFchown, 1, EPERM);
  ASSERT_TRUE(ReplaceFileAtomically(file, "newer"));
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0755u);
  EXPECT_EQ(ReadFileOrFail(file), "newer");
}

TEST(ReadWholeFile, RefusesAFileOverTheLimitWithoutReadingIt) {
  TempDir dir;
  const std::string huge = dir.Write("huge.cfg", "");
  ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(kMaxWholeFileBytes) + 1), 0);  // sparse
  // Starts non-empty so that the check below proves that a refusal clears the output.
  std::string out = "x";
  FileResult r = ReadWholeFile(huge, &out, kMaxWholeFileBytes);
  EXPECT_EQ(r.error, EFBIG);
  EXPECT_TRUE(out.empty());
  // The limit itself is still accepted: only one byte more is refused.
  ASSERT_EQ(::truncate(huge.c_str(), static_cast<off_t>(kMaxWholeFileBytes)), 0);
  r = ReadWholeFile(huge, &out, kMaxWholeFileBytes);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(out.size(), kMaxWholeFileBytes);
}
