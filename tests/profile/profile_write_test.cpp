#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/files/file_status.h"
#include "platform/profile/profile.h"
#include "tests/profile/profile_test_util.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::string_literals;

struct Entry {
  std::string section;
  std::string key;
  std::string value;
  // What a read gives back, when not the value itself.
  const char* readsAs = nullptr;
};

struct WriteCase {
  const char* name;
  bool exists;  // false: the file is missing before the writes
  std::string before;
  std::vector<Entry> writes;
  std::string after;
};

std::string ReadBack(const std::string& path, const Entry& e) {
  char buf[260];
  GetPrivateProfileStringA(e.section.c_str(), e.key.c_str(), "-NOTD-", buf, sizeof buf, path.c_str());
  return buf;
}

// The same read on a new thread, whose cache is empty: what a fresh process
// would read from the file.
std::string FreshReadBack(const std::string& path, const Entry& e) {
  std::string value;
  std::thread([&] { value = ReadBack(path, e); }).join();
  return value;
}

int CountEntries(const std::string& folder) {
  int n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

std::vector<WriteCase> WriteCases() {
  const std::string panelBefore =
      "// Panel of the Cub\r\n"
      "[Window Titles]\r\n"
      "Window00=Main Panel\r\n"
      "Window01=GPS\r\n"
      "\r\n"
      "//--------------------------------------------------------\r\n"
      "[Window00]\r\n"
      "file=panel.bmp\r\n"
      "\r\n"
      "[Vcockpit01]\r\n"
      "gauge00=Cub!Airspeed, 10,10,60,60";  // no final line end
  return {
      {"CRLF: value replaced in place",
       true,
       "[General]\r\ntitle=Old\r\nx=1\r\n",
       {{"general", "TITLE", "New"}},
       "[General]\r\ntitle=New\r\nx=1\r\n"},
      {"spacing and key spelling kept",
       true,
       "[GENERAL]\n\tLastUsedVer\t=\tfs9\t\n",
       {{"GENERAL", "lastusedver", "FSX"}},
       "[GENERAL]\n\tLastUsedVer\t=\tFSX\t\n"},
      {"quoted old value replaced inside its quotes",
       true,
       "[A]\nk='old'\nj=\"x\"\n",
       {{"A", "k", "new"}, {"A", "j", " a\" "}},
       "[A]\nk='new'\nj=\" a\" \"\n"},
      {"empty old value filled", true, "[A]\nk =\t\nj=2\n", {{"A", "k", "v"}}, "[A]\nk =v\t\nj=2\n"},
      {"new key after the last key line, before comments of the next section",
       true,
       "[A]\nk=1\n\n// next\n[B]\nj=2\n",
       {{"A", "n", "v"}},
       "[A]\nk=1\nn=v\n\n// next\n[B]\nj=2\n"},
      {"new key right after a header without keys",
       true,
       "[A]\n; comment\n\n[B]\n",
       {{"A", "k", "v"}},
       "[A]\nk=v\n; comment\n\n[B]\n"},
      {"semicolon key line is a comment for placement",
       true,
       "[A]\nk=1\n;old=2\n[B]\n",
       {{"A", "n", "v"}},
       "[A]\nk=1\nn=v\n;old=2\n[B]\n"},
      {"new section appended, CRLF", true, "[A]\r\nk=1\r\n", {{"B", "x", "1"}}, "[A]\r\nk=1\r\n[B]\r\nx=1\r\n"},
      {"no final line end: new section", true, "[A]\nk=1", {{"B", "x", "1"}}, "[A]\nk=1\n[B]\nx=1\n"},
      {"no final line end: new key", true, "[A]\nk=1", {{"A", "j", "2"}}, "[A]\nk=1\nj=2\n"},
      {"no final line end: existing key", true, "[A]\nk=1", {{"A", "k", "2"}}, "[A]\nk=2"},
      {"header as last line without line end", true, "[A]", {{"A", "k", "v"}}, "[A]\nk=v\n"},
      {"empty last section without line end",
       true,
       "[A]\r\nk=1\r\n[B]",
       {{"B", "x", "v"}, {"A", "j", "2"}},
       "[A]\r\nk=1\r\nj=2\r\n[B]\r\nx=v\r\n"},
      {"mixed line ends: each line keeps its own, new lines take the first",
       true,
       "[A]\r\nk=1\n[B]\rj=2\r\n",
       {{"A", "n", "v"}, {"C", "c", "3"}},
       "[A]\r\nk=1\nn=v\r\n[B]\rj=2\r\n[C]\r\nc=3\r\n"},
      {"LF first, CRLF later", true, "[A]\nk=1\r\n", {{"B", "x", "1"}}, "[A]\nk=1\r\n[B]\nx=1\n"},
      {"CR only", true, "[A]\rk=1\r", {{"A", "j", "2"}}, "[A]\rk=1\rj=2\r"},
      {"UTF-8 BOM kept",
       true,
       "\xEF\xBB\xBF[A]\nk=1\n",
       {{"A", "k", "\xC3\xA9"}, {"B", "x", "1"}},
       "\xEF\xBB\xBF[A]\nk=\xC3\xA9\n[B]\nx=1\n"},
      {"Windows-1252 bytes kept",
       true,
       "[A]\n; \xA9 1999\nk=1\n",
       {{"A", "k", "Caf\xE9"}},
       "[A]\n; \xA9 1999\nk=Caf\xE9\n"},
      {"repeated key and section: the first is written",
       true,
       "[A]\nk=1\nk=2\n[B]\n[a]\nk=3\n",
       {{"A", "k", "9"}, {"a", "n", "v"}},
       "[A]\nk=9\nk=2\nn=v\n[B]\n[a]\nk=3\n"},
      {"names trimmed", true, "[A]\nk=1\n", {{" A\t", "\tj ", "2"}}, "[A]\nk=1\nj=2\n"},
      {"value a read would alter is quoted",
       true,
       "[A]\n",
       {{"A", "k", " x "}, {"A", "q", "\"q\""}},
       "[A]\nk=\" x \"\nq=\"\"q\"\"\n"},
      {"new file", false, "", {{"GENERAL", "LastUsedVer", "fs9"}}, "[GENERAL]\nLastUsedVer=fs9\n"},
      {"empty file", true, "", {{"A", "k", "v"}}, "[A]\nk=v\n"},
      {"keys of a new section in the order written",
       false,
       "",
       {{"W", "b", "1"}, {"W", "a", "2"}, {"w", "c", "3"}},
       "[W]\nb=1\na=2\nc=3\n"},
      {"gauge window into a hand-edited panel",
       true,
       panelBefore,
       {{"Window Titles", "Window02", "Nimbex"},
        {"Window02", "size_mm", "400,400"},
        {"Window02", "visible", "0"},
        {"Window02", "Gauge00", "Nimbex!Rectangular Green, 0, 0, 400, 359"}},
       "// Panel of the Cub\r\n"
       "[Window Titles]\r\n"
       "Window00=Main Panel\r\n"
       "Window01=GPS\r\n"
       "Window02=Nimbex\r\n"
       "\r\n"
       "//--------------------------------------------------------\r\n"
       "[Window00]\r\n"
       "file=panel.bmp\r\n"
       "\r\n"
       "[Vcockpit01]\r\n"
       "gauge00=Cub!Airspeed, 10,10,60,60\r\n"
       "[Window02]\r\n"
       "size_mm=400,400\r\n"
       "visible=0\r\n"
       "Gauge00=Nimbex!Rectangular Green, 0, 0, 400, 359\r\n"},
      {"UTF-16 LE kept, edited as text",
       true,
       Utf16File(u"[A]\r\n; \u00a9 \xD800 odd\r\nk=\u00e9\r\n\r\n[B]\r\n", false),
       {{"A", "k", "\xE2\x82\xAC"}, {"A", "n", "v"}, {"C", "x", "\xC3\xA9"}},
       Utf16File(u"[A]\r\n; \u00a9 \xD800 odd\r\nk=\u20ac\r\nn=v\r\n\r\n[B]\r\n[C]\r\nx=\u00e9\r\n", false)},
      {"UTF-16 odd last byte kept",
       true,
       Utf16File(u"[A]\nk=1\n", false) + "Z",
       {{"A", "k", "22"}},
       Utf16File(u"[A]\nk=22\n", false) + "Z"},
      {"UTF-16 BE kept", true, Utf16File(u"[A]\nk=1\n", true), {{"A", "k", "2"}}, Utf16File(u"[A]\nk=2\n", true)},
      {"Ctrl-Z at an end of the value is quoted", true, "[A]\n", {{"A", "k", "v\x1A"}}, "[A]\nk=\"v\x1A\"\n"},
      {"a key with the bytes of a byte-order mark after the start",
       true,
       "k=0\n[A]\n",
       {{"A", "\xFF\xFEk", "v"}, {"", "\xEF\xBB\xBFj", "w"}},
       "k=0\n\xEF\xBB\xBFj=w\n[A]\n\xFF\xFEk=v\n"},
      // A header "[]" would never be read as the section "": the lines before
      // the first header are that section, even when there are none.
      {"a key of the section \"\" goes before the first header",
       true,
       "[A]\nk=1\n",
       {{"", "k", "v"}},
       "k=v\n[A]\nk=1\n"},
      {"a key of the section \"\" in a new file", false, "", {{"", "k", "v"}}, "k=v\n"},
      {"vertical tab at an end of the value is quoted", true, "[A]\n", {{"A", "k", "\vv"}}, "[A]\nk=\"\vv\"\n"},
      {"a line without '=' that hides the key gets the value",
       true,
       "[A]\nk \t\nk=1\n",
       {{"A", "k", "2"}},
       "[A]\nk=2 \t\nk=1\n"},
      {"a value cut by a NUL is replaced", true, "[A]\nk=1\0x\n"s, {{"A", "k", "2"}}, "[A]\nk=2\0x\n"s},
      {"a quoted value cut by a NUL keeps its quotes",
       true,
       "[A]\nk=\"1\"\0x\n"s,
       {{"A", "k", " 2 "}},
       "[A]\nk=\" 2 \"\0x\n"s},
  };
}

// Each case is run as successive single writes and as one batch; both must
// give the same bytes, and every value must read back as written.
TEST(ProfileWrite, ChangesOnlyWhatItMust) {
  for (const WriteCase& c : WriteCases()) {
    SCOPED_TRACE(c.name);
    {
      TempDir dir;
      const std::string path = dir / "case.cfg";
      if (c.exists) dir.Write("case.cfg", c.before);
      for (const Entry& e : c.writes) {
        EXPECT_EQ(WritePrivateProfileStringA(e.section.c_str(), e.key.c_str(), e.value.c_str(), path.c_str()), TRUE);
        // A read right after the write answers what a fresh read answers.
        EXPECT_EQ(ReadBack(path, e), e.readsAs != nullptr ? e.readsAs : e.value);
        EXPECT_EQ(FreshReadBack(path, e), ReadBack(path, e));
      }
      EXPECT_EQ(ReadFileOrFail(path), c.after);
      EXPECT_EQ(CountEntries(dir.path()), 1);
    }
    {
      TempDir dir;
      const std::string path = dir / "case.cfg";
      if (c.exists) dir.Write("case.cfg", c.before);
      std::vector<ProfileWrite> batch;
      for (const Entry& e : c.writes) batch.push_back({e.section.c_str(), e.key.c_str(), e.value.c_str()});
      const FileResult r = WritePrivateProfileStrings(path.c_str(), batch.data(), batch.size());
      EXPECT_TRUE(r.ok) << r.error;
      EXPECT_EQ(ReadFileOrFail(path), c.after);
    }
  }
}

// Reads before a write may have indexed a section's key lines only in part:
// a new key still goes after the section's last key line.
TEST(ProfileWrite, NewKeyGoesAfterTheLastKeyWhateverWasReadBefore) {
  const std::string before = "[A]\nk1=1\nk2=2\n;k9=note\n\n[B]\nx=1\n";
  const std::string after = "[A]\nk1=1\nk2=2\nnew=v\n;k9=note\n\n[B]\nx=1\n";
  const std::vector<std::vector<Entry>> readsFirst = {
      {},
      {{"A", "k1", "1"}},
      {{"A", "k1", "1"}, {"B", "x", "1"}},
      {{"A", "k1", "1"}, {"B", "x", "1"}, {"A", "k2", "2"}},
  };
  for (const std::vector<Entry>& reads : readsFirst) {
    SCOPED_TRACE(reads.size());
    TempDir dir;
    const std::string path = dir.Write("case.cfg", before);
    std::thread([&] {
      for (const Entry& e : reads) EXPECT_EQ(ReadBack(path, e), e.value);
      EXPECT_EQ(WritePrivateProfileStringA("A", "new", "v", path.c_str()), TRUE);
    }).join();
    EXPECT_EQ(ReadFileOrFail(path), after);
  }
}

FileStamp StampOf(const std::string& path) {
  FileStatus status;
  EXPECT_EQ(StatFile(path.c_str(), &status), 0);
  return status.stamp;
}

TEST(ProfileWrite, ValueAlreadyThereLeavesTheFileUntouched) {
  TempDir dir;
  const std::string path = dir.Write("s.cfg", "[GENERAL]\r\nLastUsedVer = \"fs9\"\r\n");
  const FileStamp before = StampOf(path);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // so that any rewrite would show in the times
  EXPECT_EQ(WritePrivateProfileStringA("general", "LASTUSEDVER", "fs9", path.c_str()), TRUE);
  const ProfileWrite batch[] = {{"GENERAL", "LastUsedVer", "FSX"}, {"GENERAL", "LastUsedVer", "fs9"}};
  EXPECT_TRUE(WritePrivateProfileStrings(path.c_str(), batch, 2).ok);
  // Same file, same size, same modification and change times.
  EXPECT_TRUE(SameFileStamp(StampOf(path), before));
  EXPECT_EQ(ReadFileOrFail(path), "[GENERAL]\r\nLastUsedVer = \"fs9\"\r\n");
}

TEST(ProfileWrite, ReadOnlyFileIsRefusedForEveryUser) {
  TempDir dir;
  const std::string path = dir.Write("panel.cfg", "[Window Titles]\nWindow00=Main\n");
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  errno = 0;
  EXPECT_EQ(WritePrivateProfileStringA("Window Titles", "Window01", "Nimbex", path.c_str()), FALSE);
  EXPECT_EQ(errno, EACCES);
  const ProfileWrite batch[] = {{"Window Titles", "Window00", "Other"}, {"Window01", "visible", "1"}};
  const FileResult r = WritePrivateProfileStrings(path.c_str(), batch, 2);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, EACCES);
  EXPECT_EQ(ReadFileOrFail(path), "[Window Titles]\nWindow00=Main\n");
  EXPECT_EQ(CountEntries(dir.path()), 1);
  // The refused values are not seen by a read either.
  char buf[99];
  GetPrivateProfileStringA("Window Titles", "Window01", "-NOTD-", buf, sizeof buf, path.c_str());
  EXPECT_STREQ(buf, "-NOTD-");
}

TEST(ProfileWrite, MissingFolderOrFolderInTheWayFails) {
  TempDir dir;
  errno = 0;
  EXPECT_EQ(WritePrivateProfileStringA("S", "k", "v", (dir / "nofolder/s.cfg").c_str()), FALSE);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(FileExists(dir / "nofolder"));
  dir.MakeDir("panel.cfg");
  const ProfileWrite batch[] = {{"S", "k", "v"}};
  const FileResult r = WritePrivateProfileStrings((dir / "panel.cfg").c_str(), batch, 1);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, EISDIR);
}

TEST(ProfileWrite, RefusedWriteInABatchWritesNothing) {
  TempDir dir;
  const std::string path = dir.Write("s.cfg", "[S]\nk=1\n");
  const std::vector<std::vector<ProfileWrite>> batches = {
      {{"S", "k", "2"}, {"S", "j", "line\nbreak"}},
      {{"S", "k", "2"}, {"S\r\n[T]", "j", "1"}},
      {{"S", "k", "2"}, {"S", "a=b", "1"}},
      {{"S", "k", "2"}, {"S", "[T]", "1"}},
      {{"S", "k", "2"}, {"S", nullptr, "1"}},
      {{"S", "k", "2"}, {"S", "j", nullptr}},
      {{nullptr, "k", "2"}},
  };
  for (const auto& batch : batches) {
    const FileResult r = WritePrivateProfileStrings(path.c_str(), batch.data(), batch.size());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, EINVAL);
  }
  EXPECT_EQ(WritePrivateProfileStringA("S", "k", nullptr, path.c_str()), FALSE);
  EXPECT_EQ(WritePrivateProfileStringA("S", nullptr, "v", path.c_str()), FALSE);
  EXPECT_EQ(WritePrivateProfileStringA("S", "k", "a\rb", path.c_str()), FALSE);
  EXPECT_EQ(ReadFileOrFail(path), "[S]\nk=1\n");
  EXPECT_EQ(WritePrivateProfileStringA("S", "k", "v", (dir / "new.cfg").c_str()), TRUE);
  EXPECT_EQ(WritePrivateProfileStringA("S", "k", "a\nb", (dir / "other.cfg").c_str()), FALSE);
  EXPECT_FALSE(FileExists(dir / "other.cfg"));
}

TEST(ProfileWrite, NeverGivesAFileAByteOrderMark) {
  // A new key of the section "" goes to the very start of a file whose first
  // lines hold no key. Starting with a byte-order mark, it would make the
  // file read as UTF-16 (every key gone) or lose its first bytes.
  const std::string before = "; top\n[S]\nk=1\n";
  for (const char* key : {"\xFF\xFEk", "\xFE\xFFk", "\xEF\xBB\xBFk", "\xFF\xFE"}) {
    SCOPED_TRACE(key);
    TempDir dir;
    const std::string path = dir.Write("s.cfg", before);
    errno = 0;
    EXPECT_EQ(WritePrivateProfileStringA("", key, "v", path.c_str()), FALSE);
    EXPECT_EQ(errno, EINVAL);
    const ProfileWrite batch[] = {{"S", "j", "2"}, {"", key, "v"}};
    EXPECT_EQ(WritePrivateProfileStrings(path.c_str(), batch, 2).error, EINVAL);
    EXPECT_EQ(ReadFileOrFail(path), before);
    EXPECT_EQ(ReadBack(path, {"S", "k", ""}), "1");
  }
}

TEST(ProfileWrite, TextThatAUtf16FileCannotHoldIsRefused) {
  // A UTF-16 file holds characters: bytes that are no UTF-8 would be stored
  // as other characters and read back changed, so the write is refused.
  const std::string before = Utf16File(u"[A]\nk=1\n", false);
  const ProfileWrite refused[] = {{"A", "k", "Caf\xE9"}, {"A", "\xFF\xFEx", "v"}, {"\xE9", "k", "v"}};
  for (const ProfileWrite& w : refused) {
    SCOPED_TRACE(w.value);
    TempDir dir;
    const std::string path = dir.Write("u.cfg", before);
    errno = 0;
    EXPECT_EQ(WritePrivateProfileStringA(w.section, w.key, w.value, path.c_str()), FALSE);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(ReadFileOrFail(path), before);
    // In a batch, the refusal of one write keeps every other out too.
    const ProfileWrite batch[] = {{"A", "n", "2"}, w};
    EXPECT_EQ(WritePrivateProfileStrings(path.c_str(), batch, 2).error, EINVAL);
    EXPECT_EQ(ReadFileOrFail(path), before);
  }
}

TEST(ProfileWrite, FileNamesMatchWithoutRegardToCase) {
  TempDir dir;
  const std::string real = dir.Write("Aircraft/Cub/Panel/Panel.cfg", "[Window Titles]\nWindow00=Main\n");
  EXPECT_EQ(
      WritePrivateProfileStringA("Window Titles", "Window01", "Nimbex", (dir / "aircraft/cub/panel/panel.cfg").c_str()),
      TRUE);
  EXPECT_EQ(ReadFileOrFail(real), "[Window Titles]\nWindow00=Main\nWindow01=Nimbex\n");
  EXPECT_EQ(CountEntries(dir / "Aircraft/Cub/Panel"), 1);
  // A new file goes into the folder found, under its own spelling.
  EXPECT_EQ(WritePrivateProfileStringA("GENERAL", "LastUsedVer", "FSX", (dir / "AIRCRAFT/Gaugefit.cfg").c_str()), TRUE);
  EXPECT_EQ(ReadFileOrFail(dir / "Aircraft/Gaugefit.cfg"), "[GENERAL]\nLastUsedVer=FSX\n");
}

#ifndef _WIN32
TEST(ProfileWrite, SymbolicLinkIsFollowedAndKept) {
  TempDir dir;
  const std::string real = dir.Write("real/s.cfg", "[S]\nk=1\n");
  ASSERT_EQ(::symlink(real.c_str(), (dir / "link.cfg").c_str()), 0);
  EXPECT_EQ(WritePrivateProfileStringA("S", "k", "2", (dir / "link.cfg").c_str()), TRUE);
  struct stat st {};
  ASSERT_EQ(::lstat((dir / "link.cfg").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(ReadFileOrFail(real), "[S]\nk=2\n");
}

#endif

}  // namespace
