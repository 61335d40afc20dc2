#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/profile/profile.h"
#include "tests/profile/profile_test_util.h"
#ifndef _WIN32
#include "tests/support/sys_faults.h"
#endif
#include "tests/support/temp_dir.h"

namespace {

using namespace std::string_literals;

constexpr const char* kMissing = "-NOTD-";

std::string Read(const std::string& path, const char* section, const char* key, DWORD size = 99) {
  std::vector<char> buf(size + 1, '#');
  const DWORD n = GetPrivateProfileStringA(section, key, kMissing, buf.data(), size, path.c_str());
  EXPECT_EQ(n, std::strlen(buf.data()));
  return buf.data();
}

struct ReadCase {
  const char* name;
  std::string file;
  const char* section;
  const char* key;
  std::string expected;  // kMissing: the default comes back
};

std::vector<ReadCase> ReadCases() {
  return {
      {"header with inner blanks", "[ Sec ]\nk=v\n", "Sec", "k", "v"},
      {"header with outer blanks", "  [Sec]  \nk=v\n", "Sec", "k", "v"},
      {"text after header ignored", "[Sec] ; note\nk=v\n", "Sec", "k", "v"},
      {"junk after header ignored", "[Sec]junk\nk=v\n", "Sec", "k", "v"},
      {"last bracket closes the name", "[A] ;x]\nk=v\n", "A] ;x", "k", "v"},
      {"name cut at first bracket is not it", "[A] ;x]\nk=v\n", "A", "k", kMissing},
      {"unclosed header belongs to the section before", "[A]\nk=1\n[Sec\nj=2\n", "A", "j", "2"},
      {"unclosed header is no section", "[A]\nk=1\n[Sec\nj=2\n", "Sec", "j", kMissing},
      {"bracket inside a value is no header", "[A]\nk=[x]\n  [B]\nj=1\n", "A", "k", "[x]"},
      {"indented header", "[A]\nk=[x]\n  [B]\nj=1\n", "B", "j", "1"},
      {"bracket after text on a line is no header", "[A]\nk=1\n x[B]\nj=2\n", "A", "j", "2"},
      {"header after a lone CR", "[A]\rk=1\r[B]\rj=2", "B", "j", "2"},
      {"header as the last line", "[A]\nk=1\n[B]", "A", "k", "1"},
      {"blanks around key and value", "[S]\n  key  =  value  \n", "S", "key", "value"},
      {"tabs around key and value", "[S]\n\tkey\t=\tvalue\t\n", "S", "key", "value"},
      {"inner blanks kept", "[S]\nkey a = value b\n", "S", "key a", "value b"},
      {"requested names trimmed", "[Sec]\nkey=v\n", " Sec\t", "\tkey ", "v"},
      {"section and key case ignored", "[Fltsim.0]\nTitle=Cub\n", "FLTSIM.0", "title", "Cub"},
      {"case folding is ASCII only (section)", "[\xC9t\xE9]\nk=v\n", "\xE9t\xE9", "k", kMissing},
      {"case folding is ASCII only (key)", "[S]\n\xC9=v\n", "S", "\xE9", kMissing},
      {"high bytes in names match exactly", "[\xC9t\xE9]\n\xC9=v\n", "\xC9T\xE9", "\xC9", "v"},
      {"double quotes removed", "[S]\nk=\"quoted\"\n", "S", "k", "quoted"},
      {"single quotes removed", "[S]\nk='quoted'\n", "S", "k", "quoted"},
      {"quotes removed after trimming", "[S]\nk = \" in \" \n", "S", "k", " in "},
      {"empty quotes", "[S]\nk=\"\"\n", "S", "k", ""},
      {"lone quote kept", "[S]\nk=\"\n", "S", "k", "\""},
      {"unbalanced quote kept", "[S]\nk=\"unbalanced\n", "S", "k", "\"unbalanced"},
      {"mixed quotes kept", "[S]\nk=\"mixed'\n", "S", "k", "\"mixed'"},
      {"inner quotes kept", "[S]\nk=a\"b\"c\n", "S", "k", "a\"b\"c"},
      {"quote then comment kept", "[S]\nk=\"v\" ; c\n", "S", "k", "\"v\" ; c"},
      {"no end-of-line comments", "[S]\nk=v ; c\n", "S", "k", "v ; c"},
      {"no end-of-line comments (tight)", "[S]\nk=v;c\n", "S", "k", "v;c"},
      {"semicolon line found by its own key", "[S]\n;k=v\n", "S", ";k", "v"},
      {"semicolon line is not the key", "[S]\n;k=v\n", "S", "k", kMissing},
      {"double slash line is ordinary", "[S]\n//k=v\n", "S", "//k", "v"},
      {"hash line is ordinary", "[S]\n#k=v\n", "S", "#k", "v"},
      {"banner line is skipped", "[S]\n//-----\nk=v\n", "S", "k", "v"},
      {"key without equals not found", "[S]\njustkey\n", "S", "justkey", kMissing},
      {"empty value found", "[S]\nkey=\n", "S", "key", ""},
      {"blank value found empty", "[S]\nkey=   \n", "S", "key", ""},
      {"first equals splits", "[S]\nk=a=b\n", "S", "k", "a=b"},
      {"repeated key: first counts", "[S]\nk=1\nK=2\n", "S", "k", "1"},
      {"repeated section: first counts", "[S]\nk=1\n[s]\nk=2\nj=3\n", "S", "k", "1"},
      {"repeated section: second not searched", "[S]\nk=1\n[s]\nk=2\nj=3\n", "S", "j", kMissing},
      {"lines before first header are section \"\"", "k=0\n[S]\nk=1\n", "", "k", "0"},
      {"CRLF", "[S]\r\na=1\r\nk=v\r\n", "S", "k", "v"},
      {"CR only", "[S]\ra=1\rk=v\r", "S", "k", "v"},
      {"no final line end", "[S]\na=1\nk=v", "S", "k", "v"},
      {"mixed line ends", "[S]\r\na=1\nb=2\rk=v\r\n[T]\n", "S", "k", "v"},
      {"UTF-8 BOM is not part of the first header", "\xEF\xBB\xBF[S]\nk=\xC3\xA9\n", "S", "k", "\xC3\xA9"},
      {"Windows-1252 bytes byte for byte", "[S]\nk=\xA9 Caf\xE9 \x80\n", "S", "k", "\xA9 Caf\xE9 \x80"},
      {"stored default text", "[S]\nk=-NOTD-\n", "S", "k", "-NOTD-"},
      {"missing section", "[S]\nk=v\n", "T", "k", kMissing},
      {"missing key", "[S]\nk=v\n", "S", "x", kMissing},
      {"key of the next section not seen", "[S]\n[T]\nk=v\n", "S", "k", kMissing},
      {"UTF-16 LE", Utf16File(u"[S]\r\nk=Caf\u00e9 \u20ac\r\n", false), "s", "K", "Caf\xC3\xA9 \xE2\x82\xAC"},
      {"UTF-16 BE", Utf16File(u"[S]\nk=Caf\u00e9\n", true), "S", "k", "Caf\xC3\xA9"},
      {"UTF-16 surrogate pair", Utf16File(u"[S]\nk=\U0001F6E9\n", false), "S", "k", "\xF0\x9F\x9B\xA9"},
      {"Ctrl-Z at the end of a value is a blank", "[S]\nk=v\x1A\nj=w \x1A\t\n", "S", "k", "v"},
      {"Ctrl-Z and other blanks at the end of a value", "[S]\nk=v\x1A\nj=w \x1A\t\n", "S", "j", "w"},
      {"Ctrl-Z after the last line end", "[S]\r\nk=v\r\n\x1A", "S", "k", "v"},
      {"vertical tab and form feed are blanks", "[S]\n\vk\f=\fv\v\n", "S", "k", "v"},
      {"form feed before a header", "\f[S]\v\nk=v\n", "S", "k", "v"},
      {"requested names trimmed of vertical tab and form feed", "[S]\nk=v\n", "\vS\f", "\fk\v", "v"},
      {"NUL ends a value", "[S]\nk=a\0b\nj=2\n"s, "S", "k", "a"},
      {"NUL ends a key name", "[S]\nk\0x=v\n"s, "S", "k", "v"},
      {"NUL ends a section name", "[S\0x]\nk=v\n"s, "S", "k", "v"},
      {"blanks trimmed before the NUL cut", "[S]\nk= v \0x\n"s, "S", "k", "v "},
      {"quotes removed after the NUL cut", "[S]\nk=\"v\"\0x\n"s, "S", "k", "v"},
      {"no key after a NUL on its line", "[S]\nk=1\0j=2\n"s, "S", "j", kMissing},
      {"a line without '=' hides a later key of its name", "[S]\njustkey \t\nJustKey=v\n", "S", "justkey", kMissing},
      {"an unclosed header hides a later key of its name", "[S]\n[x\n[x=v\n", "S", "[x", kMissing},
      {"a key line may start with '['", "[S]\n[x=v\n", "S", "[x", "v"},
      {"a line without '=' after the key hides nothing", "[S]\nk=v\nk\n", "S", "k", "v"},
      {"a blank line is no empty name", "[S]\n \t\n=v\n", "S", "", "v"},
      {"header [] is not the section \"\"", "[]\nk=v\n", "", "k", kMissing},
      {"header [ ] is not the section \"\" either", "k=0\n[ ]\nk=v\n", "", "k", "0"},
  };
}

// Small files are searched section by section and large ones through a hash
// index: each case is read as it stands and, where appending keeps its
// meaning, with 100 more sections after it. Each is read twice, as the
// second read starts from the section the first one found.
TEST(ProfileRead, FollowsTheReadRules) {
  TempDir dir;
  std::string padding;
  for (int i = 0; i < 100; ++i) padding += "[pad " + std::to_string(i) + "]\nk=pad\n";
  for (const ReadCase& c : ReadCases()) {
    const bool appendable = !c.file.empty() && c.file.back() == '\n' && c.file[0] != '\xFF' && c.file[0] != '\xFE';
    for (const bool padded : {false, true}) {
      if (padded && !appendable) continue;
      SCOPED_TRACE(std::string(c.name) + (padded ? " (100 more sections)" : ""));
      const std::string path = dir.Write("case.cfg", padded ? c.file + padding : c.file);
      EXPECT_EQ(Read(path, c.section, c.key), c.expected);
      EXPECT_EQ(Read(path, c.section, c.key), c.expected);
    }
  }
}

TEST(ProfileRead, MissingFileGivesTheDefault) {
  TempDir dir;
  EXPECT_EQ(Read(dir / "none.cfg", "S", "k"), kMissing);
  EXPECT_EQ(Read(dir / "no/folder/none.cfg", "S", "k"), kMissing);
  dir.MakeDir("folder.cfg");
  EXPECT_EQ(Read(dir / "folder.cfg", "S", "k"), kMissing);
  ProfileSnapshotScope snapshot;
  EXPECT_EQ(Read(dir / "folder.cfg", "S", "k"), kMissing);
#ifndef _WIN32
  // A pipe in place of the file reads as missing, without hanging, also
  // where a snapshot opens the file at once.
  ASSERT_EQ(::mkfifo((dir / "pipe.cfg").c_str(), 0644), 0);
  EXPECT_EQ(Read(dir / "pipe.cfg", "S", "k"), kMissing);
  {
    ProfileSnapshotScope inner;
    EXPECT_EQ(Read(dir / "pipe.cfg", "S", "k"), kMissing);
  }
#endif
}

TEST(ProfileRead, FileNamesMatchWithoutRegardToCase) {
  TempDir dir;
  dir.Write("SimObjects/Airplanes/C172/Aircraft.cfg", "[fltsim.0]\ntitle=C172\n");
  EXPECT_EQ(Read(dir / "simobjects/airplanes/c172/aircraft.cfg", "fltsim.0", "title"), "C172");
  ProfileSnapshotScope snapshot;
  EXPECT_EQ(Read(dir / "simobjects/airplanes/c172/aircraft.cfg", "fltsim.0", "title"), "C172");
}

#ifndef _WIN32
// Where several files match the name asked for, a read takes the one the
// file functions pick: as asked, else capitalised, else the smallest name.
// The capitalised file is read without listing its folder.
TEST(ProfileRead, OfSeveralMatchingFilesReadsTheOneTheFileFunctionsPick) {
  struct Case {
    std::vector<const char*> files;
    const char* picked;
  } cases[] = {
      {{"aircraft.cfg", "Aircraft.cfg", "AIRCRAFT.CFG"}, "aircraft.cfg"},
      {{"Aircraft.cfg", "AIRCRAFT.CFG", "aircraft.CFG"}, "Aircraft.cfg"},
      {{"AIRCRAFT.CFG", "aircraft.CFG"}, "AIRCRAFT.CFG"},
  };
  for (const Case& c : cases) {
    for (const bool snapshot : {false, true}) {
      SCOPED_TRACE(std::string(c.picked) + (snapshot ? " in a snapshot" : ""));
      TempDir dir;
      for (const char* file : c.files) dir.Write(std::string("C172/") + file, std::string("[S]\nk=") + file + "\n");
      std::unique_ptr<ProfileSnapshotScope> scope(snapshot ? new ProfileSnapshotScope : nullptr);
      SysFaults sys;
      EXPECT_EQ(Read(dir / "C172/aircraft.cfg", "S", "k"), c.picked);
      if (std::string(c.picked) == "Aircraft.cfg") {
        EXPECT_EQ(sys.Count(SysCallKind::kGetdents), 0);
      }
    }
  }
}
#endif

struct CutCase {
  const char* name;
  std::string file;
  DWORD size;
  std::string expected;
};

std::string ValueFile(const std::string& value) { return "[S]\nk=" + value + "\n"; }

TEST(ProfileRead, CutsLongValuesAndDefaultsToSizeMinusOne) {
  TempDir dir;
  // "a", e-acute (2 bytes in UTF-8), euro sign (3 bytes).
  const std::string utf16 = Utf16File(u"[S]\nk=a\u00e9\u20ac\n", false);
  const std::vector<CutCase> cases = {
      {"fits exactly", ValueFile("abc"), 4, "abc"},
      {"cut", ValueFile("abcdef"), 4, "abc"},
      {"quoted value cut without losing a character", ValueFile("\"abcdef\""), 4, "abc"},
      {"quoted value that fits", ValueFile("\"abc\""), 4, "abc"},
      {"size one gives empty", ValueFile("abc"), 1, ""},
      {"bytes of a plain file are cut as stored", ValueFile("a\xC3\xA9"), 3, "a\xC3"},
      {"UTF-16: cut before a two-byte character", utf16, 3, "a"},
      {"UTF-16: two-byte character fits", utf16, 4, "a\xC3\xA9"},
      {"UTF-16: cut before a three-byte character", utf16, 6, "a\xC3\xA9"},
      {"UTF-16: all fits", utf16, 7, "a\xC3\xA9\xE2\x82\xAC"},
      {"UTF-16: cut before a surrogate pair", Utf16File(u"[S]\nk=ab\U0001F6E9\n", true), 5, "ab"},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("cut.cfg", c.file);
    EXPECT_EQ(Read(path, "S", "k", c.size), c.expected);
  }
}

struct DefaultCase {
  const char* defaultValue;
  DWORD size;
  std::string expected;
};

TEST(ProfileRead, DefaultLosesTrailingSpacesAndIsCutToSizeMinusOne) {
  TempDir dir;
  const std::string path = dir.Write("d.cfg", "[S]\nk=v\n");
  const std::vector<DefaultCase> cases = {
      {"-NOTD-", 4, "-NO"},
      {"def  ", 99, "def"},
      {"  def ", 99, "  def"},
      {"de  ", 3, "de"},
  };
  for (const DefaultCase& c : cases) {
    SCOPED_TRACE(std::string("default \"") + c.defaultValue + "\"");
    std::vector<char> buf(c.size + 1, '#');
    const DWORD n = GetPrivateProfileStringA("S", "missing", c.defaultValue, buf.data(), c.size, path.c_str());
    EXPECT_EQ(std::string(buf.data()), c.expected);
    EXPECT_EQ(n, c.expected.size());
  }
}

// The section hash of earlier versions: 32-bit FNV-1a over the bytes with bit
// 0x20 set, continued from the state `h`.
std::uint32_t UnseededFoldedHash(std::string_view name, std::uint32_t h = 2166136261u) {
  for (const char c : name) {
    h ^= static_cast<unsigned char>(c) | 0x20u;
    h *= 16777619u;
  }
  return h;
}

// Two different eight-character blocks that take the hash state `h` to the
// same state, found by drawing blocks until two collide (some 80,000 draws).
std::pair<std::string, std::string> CollidingBlocks(std::uint32_t h, std::uint64_t* draw) {
  const std::string alphabet = "0123456789abcdefghijklmnopqrstuvwxyz!#$%&()*+,-./:;<>?";
  std::unordered_map<std::uint32_t, std::string> seen;
  for (int i = 0; i < 2000000; ++i) {
    std::string block(8, ' ');
    for (char& c : block) {
      *draw = *draw * 6364136223846793005ull + 1442695040888963407ull;
      c = alphabet[(*draw >> 33) % alphabet.size()];
    }
    const auto [it, inserted] = seen.emplace(UnseededFoldedHash(block, h), block);
    if (!inserted && it->second != block) return {it->second, block};
  }
  return {};
}

TEST(ProfileRead, SectionNamesBuiltToCollideKeepTheIndexLinear) {
  // Twelve pairs of blocks, each pair colliding from the state the blocks
  // before it leave: any choice of one block per pair gives the same hash,
  // so 2^12 names would all fall into one chain of an unseeded index.
  constexpr int kBlocks = 12;
  constexpr int kNames = 1 << kBlocks;
  std::vector<std::pair<std::string, std::string>> pairs;
  std::uint32_t state = UnseededFoldedHash("fltsim.");
  std::uint64_t draw = 1;
  for (int k = 0; k < kBlocks; ++k) {
    pairs.push_back(CollidingBlocks(state, &draw));
    ASSERT_FALSE(pairs.back().first.empty());
    state = UnseededFoldedHash(pairs.back().first, state);
  }
  std::vector<std::string> names;
  std::string text;
  for (int n = 0; n < kNames; ++n) {
    std::string name = "fltsim.";
    for (int k = 0; k < kBlocks; ++k) {
      const std::pair<std::string, std::string>& piece = pairs[static_cast<std::size_t>(k)];
      name += (n >> k & 1) ? piece.second : piece.first;
    }
    ASSERT_EQ(UnseededFoldedHash(name), state);
    text += "[" + name + "]\ntitle=t" + std::to_string(n) + "\n";
    names.push_back(name);
  }
  TempDir dir;
  const std::string path = dir.Write("flood.cfg", text);

  ProfileSnapshotScope snapshot;
  const std::size_t before = ProfileLookupStepCountForThisThread();
  int wrong = 0;
  for (int n = 0; n < kNames; ++n) {
    if (Read(path, names[static_cast<std::size_t>(n)].c_str(), "title") != "t" + std::to_string(n)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Read(path, "fltsim.0", "title"), kMissing);
  // Building the index and one look-up of each name take a few slots per
  // name; a shared chain would take about kNames * kNames / 2 of them.
  EXPECT_LT(ProfileLookupStepCountForThisThread() - before, 10u * kNames);
}

TEST(ProfileRead, EverySectionOfAFileWithTenThousandIsFound) {
  // Read in order, as the scan reads [fltsim.N]. A look-up that walked the
  // sections would make this quadratic; it must stay well under a second.
  constexpr int kSections = 10000;
  std::string text = "k=before any header\n";
  for (int n = 0; n < kSections; ++n) {
    text += (n % 2 ? "[FLTSIM." : "[fltsim.") + std::to_string(n) + "]\ntitle=t" + std::to_string(n) + "\n";
  }
  // Repeats of a name, in other letter cases: only the first is searched.
  text += "[FltSim.5]\ntitle=repeat\nextra=1\n[ ]\nk=empty name again\n";
  TempDir dir;
  const std::string path = dir.Write("many.cfg", text);

  ProfileSnapshotScope snapshot;
  const std::size_t before = ProfileParseCountForThisThread();
  int wrong = 0;
  for (int n = 0; n < kSections; ++n) {
    const std::string section = "Fltsim." + std::to_string(n);
    if (Read(path, section.c_str(), "title") != "t" + std::to_string(n)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(ProfileParseCountForThisThread() - before, 1u);
  EXPECT_EQ(Read(path, "fltsim.10000", "title"), kMissing);
  EXPECT_EQ(Read(path, "fltsim.5", "title"), "t5");
  EXPECT_EQ(Read(path, "fltsim.5", "extra"), kMissing);
  EXPECT_EQ(Read(path, "", "k"), "before any header");
}

// Key lines are indexed only as far as a look-up has to pass, and a section
// indexed in part goes on from there or starts again. Reads from one cached
// file in any order must answer as each read alone does.
TEST(ProfileRead, ReadsFromOneFileInAnyOrderAnswerAlike) {
  std::string text =
      "[A]\r\ntitle=a title\r\n;panel=note\r\npanel\r\npanel=hidden\r\n"
      "ui_type=first\r\nUI_TYPE=second\r\n\r\n[B]\n";
  for (int n = 0; n < 70; ++n) text += "k" + std::to_string(n) + "=v" + std::to_string(n) + "\n";
  text += "k5=repeat\n[a]\ntitle=second A\nextra=x\n[C]\nlast=end";
  TempDir dir;
  const std::string path = dir.Write("order.cfg", text);
  struct Query {
    const char* section;
    const char* key;
    std::string expected;
  };
  const std::vector<Query> queries = {
      {"A", "title", "a title"}, {"A", "ui_type", "first"}, {"A", "panel", kMissing},  {"A", ";panel", "note"},
      {"A", "extra", kMissing},  {"B", "k0", "v0"},         {"B", "k5", "v5"},         {"B", "k63", "v63"},
      {"B", "k64", "v64"},       {"B", "k69", "v69"},       {"B", "k70", kMissing},    {"C", "last", "end"},
      {"C", "none", kMissing},   {"a", "TITLE", "a title"}, {"A", "UI_Type", "first"},
  };
  const auto readAll = [&](const std::vector<std::size_t>& order) {
    std::vector<std::string> wrong;
    // A thread of its own starts with no file cached.
    std::thread([&] {
      for (std::size_t i : order) {
        const Query& q = queries[i];
        if (Read(path, q.section, q.key) != q.expected) wrong.push_back(std::string(q.section) + "/" + q.key);
      }
    }).join();
    return wrong;
  };
  std::vector<std::size_t> forward;
  for (std::size_t i = 0; i < queries.size(); ++i) forward.push_back(i);
  const std::vector<std::size_t> backward(forward.rbegin(), forward.rend());
  // Back and forth between the sections, so that each goes on after another was indexed.
  const std::vector<std::size_t> alternating = {0, 5, 1, 6, 11, 2, 8, 3, 7, 9, 4, 10, 12, 13, 14};
  for (const auto& order : {forward, backward, alternating}) EXPECT_EQ(readAll(order), std::vector<std::string>{});
  for (std::size_t i = 0; i < queries.size(); ++i) {
    EXPECT_EQ(readAll({i}), std::vector<std::string>{}) << queries[i].section << "/" << queries[i].key;
  }
}

TEST(ProfileRead, EveryKeyOfASectionWithTwentyThousandIsFoundInFewSteps) {
  // A panel's window titles are read key after key until one is missing.
  constexpr int kKeys = 20000;
  std::string text = "[Window Titles]\n";
  for (int n = 0; n < kKeys; ++n) text += "Window" + std::to_string(n) + "=w" + std::to_string(n) + "\n";
  text += "WINDOW7=repeat\n[Window00]\nWindow1=other section\n";
  TempDir dir;
  const std::string path = dir.Write("panel.cfg", text);

  const std::size_t before = ProfileLookupStepCountForThisThread();
  int wrong = 0;
  for (int n = 0; n < kKeys; ++n) {
    const std::string key = "window" + std::to_string(n);
    if (Read(path, "Window Titles", key.c_str()) != "w" + std::to_string(n)) ++wrong;
  }
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(Read(path, "Window Titles", ("Window" + std::to_string(kKeys)).c_str()), kMissing);
  EXPECT_EQ(Read(path, "Window Titles", "Window7"), "w7");
  EXPECT_EQ(Read(path, "Window00", "Window1"), "other section");
  // A walk over the section's lines would take about kKeys * kKeys / 2.
  EXPECT_LT(ProfileLookupStepCountForThisThread() - before, 10u * kKeys);
}

// Key lines are split 64 bytes at a time: lines of every length from 0 to
// 140 bytes, so that each line end, '=' and CRLF pair falls on every place
// of a block and across its edge, with each kind of line end.
TEST(ProfileRead, KeyLinesOfEveryLengthAcrossBlockEdges) {
  for (const char* lineEnd : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(lineEnd[0] == '\n' ? "LF" : (lineEnd[1] == '\n' ? "CRLF" : "CR"));
    std::string text = std::string("[S]") + lineEnd;
    std::vector<std::pair<std::string, std::string>> expected;
    for (int length = 0; length <= 140; ++length) {
      // A line without '=' (no key), then a key line of this length whose
      // value holds another '=' where it fits, and blanks around both parts.
      text += std::string(static_cast<std::size_t>(length), 'x') + lineEnd;
      const std::string key = "k" + std::to_string(length);
      std::string value = std::string(static_cast<std::size_t>(length % 70), 'v') + (length % 3 == 0 ? "=w" : "");
      text += key + (length % 2 ? " = " : "=") + value + (length % 5 == 0 ? "\t" : "") + lineEnd;
      expected.emplace_back(key, value);
    }
    text += std::string("[T]") + lineEnd + "k0=other section" + lineEnd;
    TempDir dir;
    const std::string path = dir.Write("lines.cfg", text);
    for (const auto& [key, value] : expected) EXPECT_EQ(Read(path, "S", key.c_str(), 200), value) << key;
    EXPECT_EQ(Read(path, "S", std::string(20, 'x').c_str()), kMissing);
    EXPECT_EQ(Read(path, "T", "k0"), "other section");
    // A last line without a line end ends the file at every place of a block.
    for (int length = 0; length <= 140; ++length) {
      const std::string value(static_cast<std::size_t>(length), 'v');
      const std::string last = dir.Write("last.cfg", std::string("[S]") + lineEnd + "k=" + value);
      ASSERT_EQ(Read(last, "S", "k", 200), value) << length;
    }
  }
}

TEST(ProfileRead, DegenerateBuffersAndUnsupportedArguments) {
  TempDir dir;
  const std::string path = dir.Write("s.cfg", "[S]\nk=value\n");
  char buf[8] = "#######";
  EXPECT_EQ(GetPrivateProfileStringA("S", "k", kMissing, buf, 0, path.c_str()), 0u);
  EXPECT_STREQ(buf, "#######");
  EXPECT_EQ(GetPrivateProfileStringA("S", "k", kMissing, nullptr, 8, path.c_str()), 0u);
  // Listings (null section or key) are not supported: the default comes back.
  EXPECT_EQ(GetPrivateProfileStringA(nullptr, "k", kMissing, buf, 8, path.c_str()), 6u);
  EXPECT_STREQ(buf, kMissing);
  EXPECT_EQ(GetPrivateProfileStringA("S", nullptr, "d", buf, 8, path.c_str()), 1u);
  EXPECT_STREQ(buf, "d");
  EXPECT_EQ(GetPrivateProfileStringA("S", "x", nullptr, buf, 8, path.c_str()), 0u);
  EXPECT_STREQ(buf, "");
}

}  // namespace
