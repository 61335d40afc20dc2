// The atomic replacement on Windows, against real attributes and real
// handles held by "another program" (another handle in this process: Windows
// checks sharing per handle, not per process).
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "platform/files/atomic_file.h"
#include "platform/win_types.h"
#include "tests/support/temp_dir.h"

namespace {

DWORD Attributes(const std::string& path) { return ::GetFileAttributesA(path.c_str()); }

// Names in `folder` other than "." and "..".
std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  const HANDLE h = ::FindFirstFileA((folder + "\\*").c_str(), &data);
  if (h == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = data.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (::FindNextFileA(h, &data));
  ::FindClose(h);
  return names;
}

struct Handle {
  HANDLE h;
  ~Handle() {
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
};

TEST(AtomicFileWin, ReplacesContentAndKeepsAttributes) {
  TempDir dir;
  const std::string path = dir.Write("panel.cfg", "old content\r\n");
  ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));

  const FileResult r = ReplaceFileAtomically(path, "new\r\ncontent\r\n");
  ASSERT_TRUE(r.ok) << r.error;
  EXPECT_EQ(ReadFileOrFail(path), "new\r\ncontent\r\n");
  EXPECT_EQ(Attributes(path), static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"panel.cfg"});

  // A new file, and a path written with backslashes.
  const std::string fresh = dir.path() + "\\sub";
  ASSERT_TRUE(::CreateDirectoryA(fresh.c_str(), nullptr));
  ASSERT_TRUE(ReplaceFileAtomically(fresh + "\\new.cfg", "x").ok);
  EXPECT_EQ(ReadFileOrFail(fresh + "\\new.cfg"), "x");
  EXPECT_EQ(Names(fresh), std::vector<std::string>{"new.cfg"});
}

TEST(AtomicFileWin, RefusesReadOnlyFileAndFolder) {
  TempDir dir;
  const std::string path = dir.Write("panel.cfg", "keep me");
  ASSERT_TRUE(::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
  FileResult r = ReplaceFileAtomically(path, "lost");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, EACCES);
  EXPECT_EQ(ReadFileOrFail(path), "keep me");
  EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"panel.cfg"});

  dir.MakeDir("folder");
  r = ReplaceFileAtomically(dir / "folder", "x");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, EISDIR);
}

// Another handle open on the target refuses the replacement, whatever it
// shares: Windows does not move a file over one that is open. The target
// keeps every byte and no temporary file stays; a writer is told apart.
TEST(AtomicFileWin, FileHeldOpenByAnotherHandle) {
  struct Case {
    const char* what;
    DWORD access;
    DWORD share;
    int error;
  };
  const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const Case cases[] = {
      {"writer sharing everything", GENERIC_WRITE, all, EBUSY},
      {"writer sharing nothing", GENERIC_WRITE, 0, EBUSY},
      {"reader and writer", GENERIC_READ | GENERIC_WRITE, all, EBUSY},
      {"reader sharing everything", GENERIC_READ, all, 0},
      {"reader not sharing deletion", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.Write("panel.cfg", "original");
    {
      Handle other{::CreateFileA(path.c_str(), c.access, c.share, nullptr, OPEN_EXISTING, 0, nullptr)};
      ASSERT_NE(other.h, INVALID_HANDLE_VALUE);
      const FileResult r = ReplaceFileAtomically(path, "replacement");
      EXPECT_FALSE(r.ok);
      EXPECT_NE(r.error, 0);
      if (c.error != 0) {
        EXPECT_EQ(r.error, c.error);
      }
    }
    EXPECT_EQ(ReadFileOrFail(path), "original");
    EXPECT_EQ(Names(dir.path()), std::vector<std::string>{"panel.cfg"});
  }
}

TEST(AtomicFileWin, ReadWholeFile) {
  TempDir dir;
  const std::string path = dir.Write("aircraft.cfg", std::string("a\0b\r\n", 5));
  std::string out;
  {
    // Another program writing it does not keep us from reading.
    Handle writer{::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr)};
    ASSERT_NE(writer.h, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(ReadWholeFile(path, &out).ok);
  }
  EXPECT_EQ(out, std::string("a\0b\r\n", 5));

  FileResult r = ReadWholeFile(dir / "missing.cfg", &out);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, ENOENT);
  r = ReadWholeFile(dir.path(), &out);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, EISDIR);
}

}  // namespace
