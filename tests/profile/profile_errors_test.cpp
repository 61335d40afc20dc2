// A profile file that could not be looked at is not a missing one: writes
// fail and keep the file, and ReadProfileString reports the failure, while
// GetPrivateProfileStringA keeps answering with the default.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/files/atomic_file.h"
#include "platform/profile/profile.h"
#include "tests/support/sys_faults.h"
#include "tests/support/temp_dir.h"

namespace {

// A large panel; a write that took it for a new file would leave one key.
std::string BigPanel() {
  std::string text = "[Window Titles]\r\nWindow00=Main\r\n";
  while (text.size() < 200000) text += "// " + std::string(70, '-') + "\r\n";
  return text;
}

struct Fault {
  SysCallKind kind;
  bool spelledInOtherCase;  // the file is found by resolving its letter case
};

TEST(ProfileErrors, AWriteWhoseFileCouldNotBeLookedAtFailsAndKeepsEveryByte) {
  const Fault faults[] = {
      {SysCallKind::kStat, false}, {SysCallKind::kOpen, false}, {SysCallKind::kFstat, false},
      {SysCallKind::kRead, false}, {SysCallKind::kOpen, true},  {SysCallKind::kGetdents, true},
      {SysCallKind::kLstat, true},
  };
  SysFaults sys;
  for (const Fault& f : faults) {
    for (const int error : {EIO, ENOMEM, ESTALE, EINTR, EACCES}) {
      if (f.kind == SysCallKind::kRead && error == EINTR) continue;  // retried, rightly
      SCOPED_TRACE(std::string(SysCallName(f.kind)) + (f.spelledInOtherCase ? " (other case) " : " ") +
                   std::strerror(error));
      TempDir dir;
      const std::string panel = dir.Write("Panel/Panel.CFG", BigPanel());
      const std::string path = f.spelledInOtherCase ? dir / "panel/panel.cfg" : panel;
      sys.FailNth(f.kind, 1, error);
      errno = 0;
      const BOOL written = WritePrivateProfileStringA("Window Titles", "Window01", "Nimbex", path.c_str());
      const int writeErrno = errno;
      ASSERT_TRUE(sys.Fired());
      sys.Reset();
      EXPECT_EQ(written, FALSE);
      EXPECT_EQ(writeErrno, error);
      EXPECT_TRUE(ReadFileOrFail(panel) == BigPanel());
      EXPECT_FALSE(FileExists(dir / "panel/panel.cfg"));
    }
  }
}

TEST(ProfileErrors, ReadProfileStringTellsAMissingKeyFromAFailedRead) {
  TempDir dir;
  const std::string path = dir.Write("panel.cfg", "[Window Titles]\r\nWindow00=Main\r\nWindow01=\r\n");
  struct Case {
    const char* what;
    std::string path;
    const char* key;
    bool found;
    const char* value;
  } cases[] = {
      {"key present", path, "window00", true, "Main"},
      {"empty value", path, "Window01", true, ""},
      {"missing key", path, "Window02", false, ""},
      {"missing file", dir / "none.cfg", "Window00", false, ""},
      {"missing folder", dir / "none/panel.cfg", "Window00", false, ""},
      {"a file where a folder should be", path + "/panel.cfg", "Window00", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char value[99] = "junk";
    bool found = !c.found;
    const FileResult r = ReadProfileString("Window Titles", c.key, value, sizeof value, c.path.c_str(), &found);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(found, c.found);
    EXPECT_STREQ(value, c.value);
  }

  // A folder in the file's place, and a file that cannot be read.
  char value[99];
  bool found = true;
  EXPECT_EQ(ReadProfileString("Window Titles", "Window00", value, sizeof value, dir.path().c_str(), &found).error,
            EISDIR);
  EXPECT_FALSE(found);
  const std::string other = dir.Write("other.cfg", "[Window Titles]\r\nWindow00=Main\r\n");
  SysFaults sys;
  sys.FailNth(SysCallKind::kRead, 1, EIO);
  FileResult r = ReadProfileString("Window Titles", "Window00", value, sizeof value, other.c_str(), &found);
  EXPECT_EQ(r.error, EIO);
  EXPECT_FALSE(found);
  EXPECT_STREQ(value, "");
  // The platform call has no way to report it: it answers with the default.
  sys.FailNth(SysCallKind::kStat, 1, EIO);
  GetPrivateProfileStringA("Window Titles", "Window00", "-NOTD-", value, sizeof value, (dir / "third.cfg").c_str());
  EXPECT_STREQ(value, "-NOTD-");
}

TEST(ProfileErrors, AFileOverTheSizeLimitIsRefusedNotRead) {
  TempDir dir;
  const std::string path = dir.Write("panel.cfg", "[Window Titles]\r\n");
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kMaxWholeFileBytes) + 1), 0);  // sparse
  char value[99];
  bool found = true;
  EXPECT_EQ(ReadProfileString("Window Titles", "Window00", value, sizeof value, path.c_str(), &found).error, EFBIG);
  errno = 0;
  EXPECT_EQ(WritePrivateProfileStringA("Window Titles", "Window00", "Nimbex", path.c_str()), FALSE);
  EXPECT_EQ(errno, EFBIG);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(static_cast<std::size_t>(st.st_size), kMaxWholeFileBytes + 1);
}

}  // namespace
