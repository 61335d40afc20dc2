#include "platform/files/read_ahead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/files/folder_walk.h"
#include "tests/support/sys_faults.h"
#include "tests/support/temp_dir.h"

namespace {

struct Case {
  const char* path;  // in the test's folder
  ReadAheadOutcome outcome;
  std::string text;  // for kRead
};

// Lays out one file, folder, link or pipe for each case and returns the cases.
std::vector<Case> LayOut(const TempDir& dir) {
  const std::string small = "[fltsim.0]\r\ntitle=A\r\n";
  const std::string whole(kReadAheadBytes, 'x');
  dir.Write("small.cfg", small);
  dir.Write("whole.cfg", whole);
  dir.Write("larger.cfg", std::string(kReadAheadBytes + 1, 'x'));
  dir.Write("empty.cfg", "");
  dir.MakeDir("folder.cfg");
  EXPECT_EQ(::symlink("small.cfg", (dir / "link.cfg").c_str()), 0);
  EXPECT_EQ(::symlink("nowhere.cfg", (dir / "dangling.cfg").c_str()), 0);
  EXPECT_EQ(::mkfifo((dir / "pipe.cfg").c_str(), 0600), 0);
  return {
      {"small.cfg", ReadAheadOutcome::kRead, small},
      {"whole.cfg", ReadAheadOutcome::kRead, whole},
      {"missing.cfg", ReadAheadOutcome::kMissing, ""},
      {"small.cfg/under.cfg", ReadAheadOutcome::kMissing, ""},  // ENOTDIR
      // Left to the usual read, which tells what they are; a link, to
      // the usual read, which looks at what it leads to before opening it.
      {"link.cfg", ReadAheadOutcome::kNone, ""},
      {"dangling.cfg", ReadAheadOutcome::kNone, ""},
      {"larger.cfg", ReadAheadOutcome::kNone, ""},
      {"empty.cfg", ReadAheadOutcome::kNone, ""},
      {"folder.cfg", ReadAheadOutcome::kNone, ""},
      {"pipe.cfg", ReadAheadOutcome::kNone, ""},  // with no writer: must not hang
  };
}

// Reads the cases ahead in one batch and checks what each one gives, once.
void ReadAndCheck(const TempDir& dir, const std::vector<Case>& cases) {
  std::vector<std::string> paths;
  for (const Case& c : cases) paths.push_back(dir / c.path);
  std::vector<const char*> pointers;
  for (const std::string& p : paths) pointers.push_back(p.c_str());
  ReadFilesAhead(pointers.data(), pointers.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].path);
    std::string text = "before";
    EXPECT_EQ(TakeFileReadAhead(paths[i].c_str(), &text), cases[i].outcome);
    if (cases[i].outcome == ReadAheadOutcome::kRead) {
      EXPECT_EQ(text, cases[i].text);
    }
    // Taken once.
    EXPECT_EQ(TakeFileReadAhead(paths[i].c_str(), &text), ReadAheadOutcome::kNone);
  }
  // A path not in the batch has nothing read ahead.
  std::string text;
  EXPECT_EQ(TakeFileReadAhead((dir / "other.cfg").c_str(), &text), ReadAheadOutcome::kNone);
  ForgetFilesReadAhead();
}

}  // namespace

// Each file is read whole, found missing, or left to the usual read, the
// same whether its path is walked whole or from a FolderWalkScope's folder.
TEST(ReadAhead, ReadsWholeFilesAndLeavesTheRestToTheUsualRead) {
  TempDir dir;
  const std::vector<Case> cases = LayOut(dir);
  static_assert(kReadAheadFiles >= 10, "the cases fit one batch");
  ReadAndCheck(dir, cases);
  const FolderWalkScope walk(dir.path().c_str());
  ReadAndCheck(dir, cases);
}

// A new batch forgets the one before, and forgetting drops what was not taken.
TEST(ReadAhead, OnlyTheLastBatchUntilForgotten) {
  TempDir dir;
  const std::string a = dir.Write("a.cfg", "a"), b = dir.Write("b.cfg", "b");
  const char* first[] = {a.c_str()};
  const char* second[] = {b.c_str()};
  std::string text;
  ReadFilesAhead(first, 1);
  ReadFilesAhead(second, 1);
  EXPECT_EQ(TakeFileReadAhead(a.c_str(), &text), ReadAheadOutcome::kNone);
  ReadFilesAhead(first, 1);
  ForgetFilesReadAhead();
  EXPECT_EQ(TakeFileReadAhead(a.c_str(), &text), ReadAheadOutcome::kNone);
}

// While a test replaces the system calls, nothing goes around them.
TEST(ReadAhead, StandsAsideWhileTheCallsAreReplaced) {
  TempDir dir;
  const std::string a = dir.Write("a.cfg", "a");
  const char* paths[] = {a.c_str()};
  std::string text;
  {
    SysFaults faults;
    ReadFilesAhead(paths, 1);
    EXPECT_EQ(TakeFileReadAhead(a.c_str(), &text), ReadAheadOutcome::kNone);
  }
  // The real calls are back, and so is reading ahead.
  ReadFilesAhead(paths, 1);
  EXPECT_EQ(TakeFileReadAhead(a.c_str(), &text), ReadAheadOutcome::kRead);
  EXPECT_EQ(text, "a");
}

// The other spelling of a file is read only where the file itself was found
// missing, and only as far as the batch has room; it is taken by its own path.
TEST(ReadAhead, TheOtherSpellingOnlyOfAFileFoundMissing) {
  TempDir dir;
  for (const char* name : {"a.cfg", "A.cfg", "B.cfg", "D.cfg"}) dir.Write(name, name);
  dir.MakeDir("d.cfg");
  const char* names[] = {"a.cfg", "b.cfg", "c.cfg", "d.cfg", "e.cfg"};
  const char* others[] = {"A.cfg", "B.cfg", "C.cfg", "D.cfg", nullptr};
  std::vector<std::string> paths, otherPaths;
  for (const char* name : names) paths.push_back(dir / name);
  for (const char* name : others) otherPaths.push_back(name == nullptr ? "" : dir / name);
  const char* pointers[5];
  const char* otherPointers[5];
  for (std::size_t i = 0; i < 5; ++i) {
    pointers[i] = paths[i].c_str();
    otherPointers[i] = others[i] == nullptr ? nullptr : otherPaths[i].c_str();
  }
  ReadFilesAhead(pointers, 5, otherPointers);
  const struct {
    std::string path;
    ReadAheadOutcome outcome;
  } expected[] = {
      {dir / "a.cfg", ReadAheadOutcome::kRead},    {dir / "A.cfg", ReadAheadOutcome::kNone},  // a.cfg is there
      {dir / "b.cfg", ReadAheadOutcome::kMissing}, {dir / "B.cfg", ReadAheadOutcome::kRead},
      {dir / "c.cfg", ReadAheadOutcome::kMissing}, {dir / "C.cfg", ReadAheadOutcome::kMissing},
      {dir / "d.cfg", ReadAheadOutcome::kNone},    {dir / "D.cfg", ReadAheadOutcome::kNone},  // a folder is there
      {dir / "e.cfg", ReadAheadOutcome::kMissing},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.path);
    std::string text;
    EXPECT_EQ(TakeFileReadAhead(e.path.c_str(), &text), e.outcome);
    if (e.outcome == ReadAheadOutcome::kRead) {
      EXPECT_EQ(text, e.path.substr(e.path.size() - 5));
    }
  }

  // Ten files missing leave room for the other spelling of the first
  // kReadAheadFiles - 10 of them only; the rest are read the usual way.
  paths.clear();
  otherPaths.clear();
  std::vector<const char*> many, manyOthers;
  for (std::size_t i = 0; i < 10; ++i) {
    paths.push_back(dir / ("m" + std::to_string(i)));
    otherPaths.push_back(dir.Write("M" + std::to_string(i), std::to_string(i)));
  }
  for (std::size_t i = 0; i < 10; ++i) {
    many.push_back(paths[i].c_str());
    manyOthers.push_back(otherPaths[i].c_str());
  }
  static_assert(kReadAheadFiles > 10, "room for some other spellings");
  ReadFilesAhead(many.data(), many.size(), manyOthers.data());
  for (std::size_t i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    std::string text;
    EXPECT_EQ(TakeFileReadAhead(many[i], &text), ReadAheadOutcome::kMissing);
    const bool room = i < kReadAheadFiles - 10;
    EXPECT_EQ(TakeFileReadAhead(manyOthers[i], &text), room ? ReadAheadOutcome::kRead : ReadAheadOutcome::kNone);
    if (room) {
      EXPECT_EQ(text, std::to_string(i));
    }
  }
  ForgetFilesReadAhead();
}

// A file read at once gives what a batch would, only while a batch is held,
// and leaves that batch as it was.
TEST(ReadAhead, AFileAtOnceWhileABatchIsHeld) {
  TempDir dir;
  const std::vector<Case> cases = LayOut(dir);
  const std::string held = dir.Write("held.cfg", "held");
  const char* batch[] = {held.c_str()};
  std::string text;
  ForgetFilesReadAhead();  // an earlier test's
  EXPECT_EQ(ReadFileAtOnce((dir / "small.cfg").c_str(), &text), ReadAheadOutcome::kNone) << "no batch held";

  ReadFilesAhead(batch, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    text = "before";
    EXPECT_EQ(ReadFileAtOnce((dir / c.path).c_str(), &text), c.outcome);
    if (c.outcome == ReadAheadOutcome::kRead) {
      EXPECT_EQ(text, c.text);
    }
  }
  EXPECT_EQ(TakeFileReadAhead(held.c_str(), &text), ReadAheadOutcome::kRead);
  EXPECT_EQ(text, "held");
  {
    SysFaults faults;
    EXPECT_EQ(ReadFileAtOnce((dir / "small.cfg").c_str(), &text), ReadAheadOutcome::kNone) << "calls replaced";
  }
  ForgetFilesReadAhead();
  EXPECT_EQ(ReadFileAtOnce((dir / "small.cfg").c_str(), &text), ReadAheadOutcome::kNone) << "batch forgotten";

  // A full batch, none of it taken: no buffer to spare. Once one file is
  // taken, its buffer serves, and the others are still there whole.
  std::vector<std::string> paths;
  std::vector<const char*> pointers;
  for (std::size_t i = 0; i < kReadAheadFiles; ++i)
    paths.push_back(dir.Write("f" + std::to_string(i), std::to_string(i)));
  for (const std::string& p : paths) pointers.push_back(p.c_str());
  ReadFilesAhead(pointers.data(), pointers.size());
  EXPECT_EQ(ReadFileAtOnce((dir / "small.cfg").c_str(), &text), ReadAheadOutcome::kNone) << "no buffer to spare";
  EXPECT_EQ(TakeFileReadAhead(pointers[0], &text), ReadAheadOutcome::kRead);
  EXPECT_EQ(ReadFileAtOnce((dir / "whole.cfg").c_str(), &text), ReadAheadOutcome::kRead);
  EXPECT_EQ(text, std::string(kReadAheadBytes, 'x'));
  for (std::size_t i = 1; i < kReadAheadFiles; ++i) {
    EXPECT_EQ(TakeFileReadAhead(pointers[i], &text), ReadAheadOutcome::kRead);
    EXPECT_EQ(text, std::to_string(i));
  }
  ForgetFilesReadAhead();
}

// A thread that ends hands its ring on to the next thread that reads ahead;
// a forked child, which shares the rings of its parent, never uses them, and
// the parent's reads stay right.
TEST(ReadAhead, RingsPassFromThreadToThreadButNotIntoAChild) {
  TempDir dir;
  const std::string a = dir.Write("a.cfg", "a"), b = dir.Write("b.cfg", "b");
  const char* first[] = {a.c_str()};
  const char* second[] = {b.c_str()};
  const auto readAhead = [](const char* const* paths, const char* expected) {
    std::string text;
    ReadFilesAhead(paths, 1);
    const bool right = TakeFileReadAhead(paths[0], &text) == ReadAheadOutcome::kRead && text == expected;
    ForgetFilesReadAhead();
    return right;
  };
  // This thread's own ring first; the threads after it then pass theirs on,
  // which is kept while the child is forked.
  ASSERT_TRUE(readAhead(first, "a"));
  for (int i = 0; i < 3; ++i) {
    bool right = false;
    std::thread([&] { right = readAhead(i % 2 == 0 ? first : second, i % 2 == 0 ? "a" : "b"); }).join();
    EXPECT_TRUE(right) << "thread " << i;
  }
  const pid_t child = ::fork();
  if (child == 0) {
    // The child's reads give the file, read ahead on a ring of its own or
    // the usual way: on this thread, and on a new one (which finds the
    // parent's kept rings).
    bool wrong = false;
    const auto readInChild = [&] {
      std::string text;
      ReadFilesAhead(second, 1);
      wrong = wrong || (TakeFileReadAhead(b.c_str(), &text) == ReadAheadOutcome::kRead && text != "b");
      ForgetFilesReadAhead();
    };
    readInChild();
    std::thread(readInChild).join();
    ::_exit(wrong ? 1 : 0);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(readAhead(i % 2 == 0 ? first : second, i % 2 == 0 ? "a" : "b"));
    bool right = false;
    std::thread([&] { right = readAhead(i % 2 == 0 ? first : second, i % 2 == 0 ? "a" : "b"); }).join();
    EXPECT_TRUE(right) << "thread " << i << " after the child";
  }
}
