// Our profile functions against the system's own, on the same files: every
// read must give the same bytes as the system's read, and after the same write
// on two copies of a file (ours on one, the system's on the other) the system's
// reader must find the same values in both. The few places where we decided to
// differ are left out one by one below, each with its reason.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/profile/profile.h"
#include "tests/support/escaped.h"
#include "tests/support/temp_dir.h"

// profile.h gives the system's names to ours; without the renaming the plain
// names below reach the system's functions, ours keep their own names.
#undef GetPrivateProfileStringA
#undef WritePrivateProfileStringA

namespace {

using namespace std::string_literals;

constexpr const char* kMissing = "-NOTD-";
// Larger than any value of the files below (the longest line is over 64 KiB).
constexpr DWORD kWhole = 140000;

enum class Impl { kOurs, kSystem };

struct Answer {
  DWORD count = 0;
  std::string bytes;  // what the buffer holds up to the terminator
  bool operator==(const Answer& o) const { return count == o.count && bytes == o.bytes; }
};

Answer Read(Impl impl, const std::string& path, const std::string& section, const std::string& key, DWORD size) {
  std::vector<char> buf(size + 16, '#');
  const DWORD n =
      impl == Impl::kOurs
          ? GaugefitGetPrivateProfileStringA(section.c_str(), key.c_str(), kMissing, buf.data(), size, path.c_str())
          : ::GetPrivateProfileStringA(section.c_str(), key.c_str(), kMissing, buf.data(), size, path.c_str());
  Answer a;
  a.count = n;
  const auto end = std::find(buf.begin(), buf.begin() + size, '\0');
  a.bytes.assign(buf.begin(), end);
  return a;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
  std::fclose(f);
}

std::string FileBytes(const std::string& path) {
  std::string out;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return out;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) out.append(chunk, n);
  std::fclose(f);
  return out;
}

// Every file gets a name of its own: the system keeps recently read files in
// memory and might not notice a rewrite within its clock's resolution.
class PlatformFiles {
 public:
  std::string Next(const char* tag) {
    std::string base = dir_.path();
    std::replace(base.begin(), base.end(), '/', '\\');
    return base + "\\" + tag + std::to_string(counter_++) + ".ini";
  }

 private:
  TempDir dir_;
  int counter_ = 0;
};

std::string SwapCase(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    } else if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return s;
}

// A name as asked, in other letter case, and with blanks around it.
std::vector<std::string> Spellings(const std::string& name) {
  std::vector<std::string> out{name};
  if (SwapCase(name) != name) out.push_back(SwapCase(name));
  out.push_back(" " + name + "\t");
  return out;
}

bool HasHighByte(const std::string& s, std::size_t from) {
  return std::any_of(s.begin() + static_cast<std::ptrdiff_t>(std::min(from, s.size())), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Whether the table of decisions lets our read of `file` differ from the
// system's, for the whole file.
bool FileExcluded(const std::string& file) {
  const auto at = [&](std::size_t i) { return i < file.size() ? static_cast<unsigned char>(file[i]) : 0u; };
  // UTF-16: we return UTF-8, the system the ANSI code page. Text that is
  // ASCII reads alike, so only files with other characters are left out.
  if ((at(0) == 0xFF && at(1) == 0xFE) || (at(0) == 0xFE && at(1) == 0xFF)) {
    const bool bigEndian = at(0) == 0xFE;
    for (std::size_t i = 2; i + 1 < file.size(); i += 2) {
      const unsigned unit = bigEndian ? at(i) << 8 | at(i + 1) : at(i + 1) << 8 | at(i);
      if (unit >= 0x80) return true;
    }
    return false;
  }
  // UTF-8 with a byte-order mark: the system converts the text, we return the
  // bytes as stored. Alike as long as the text is ASCII.
  if (at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF) return HasHighByte(file, 3);
  return false;
}

// The system loses a character when it cuts a quoted value: it cuts the value
// with its quotes to size - 1 and then drops the quotes, so it keeps one byte
// less than the buffer holds, even when the value alone would just fit. We
// cut every value at size - 1. Left out exactly there: the value with its
// quotes does not fit, it stands in quotes in the file, and the system's
// answer is ours less its last byte.
bool QuotedCut(const std::string& file, const Answer& whole, DWORD size, const Answer& ours, const Answer& system) {
  if (size == 0 || whole.bytes.size() + 2 <= size - 1) return false;
  const bool quoted = file.find('"' + whole.bytes + '"') != std::string::npos ||
                      file.find('\'' + whole.bytes + '\'') != std::string::npos;
  return quoted && !ours.bytes.empty() && system.bytes == ours.bytes.substr(0, ours.bytes.size() - 1);
}

// Compares our read and the system's for one section and key at every size
// that matters: tiny buffers, the value's length and one either side of it.
void CompareQuery(const std::string& path, const std::string& file, const std::string& section, const std::string& key,
                  const std::string& context) {
  // Kept ours: the system finds no key of 32767 bytes or more (and fails on
  // such a section name); a key that is in the file is found.
  if (key.size() >= 32767 || section.size() >= 32767) return;
  const Answer whole = Read(Impl::kSystem, path, section, key, kWhole);
  const Answer oursWhole = Read(Impl::kOurs, path, section, key, kWhole);
  std::set<DWORD> sizes{1, 2, 3, 99, kWhole};
  for (const std::size_t len : {whole.bytes.size(), oursWhole.bytes.size()}) {
    for (std::size_t extra = 0; extra <= 2; ++extra) sizes.insert(static_cast<DWORD>(len + extra));
  }
  for (const DWORD size : sizes) {
    if (size == 0) continue;
    const Answer ours = size == kWhole ? oursWhole : Read(Impl::kOurs, path, section, key, size);
    const Answer system = size == kWhole ? whole : Read(Impl::kSystem, path, section, key, size);
    if (ours == system || QuotedCut(file, whole, size, ours, system)) continue;
    ADD_FAILURE() << context << "\n  file    \"" << EscapedBytes(file) << "\"\n  section \"" << EscapedBytes(section)
                  << "\" key \"" << EscapedBytes(key) << "\" size " << size << "\n  ours    " << ours.count << " \""
                  << EscapedBytes(ours.bytes) << "\"\n  system  " << system.count << " \"" << EscapedBytes(system.bytes)
                  << "\"";
  }
}

struct ReadRow {
  const char* name;
  std::string file;
  std::vector<std::string> sections;
  std::vector<std::string> keys;
};

std::vector<ReadRow> ReadRows() {
  const std::string longValue(1500, 'x');
  const std::string hugeValue(70000, 'y');
  return {
      // The read half of the table of decisions.
      {"header blanks", "[ Sec ]\nk=v\n  [B]  \nk=w\n", {"Sec", "B"}, {"k"}},
      {"text after header", "[Sec] ; note\nk=v\n[T]junk\nk=w\n", {"Sec", "T", "Sec] ; note"}, {"k"}},
      {"last bracket closes", "[A] ;x]\nk=v\n", {"A", "A] ;x"}, {"k"}},
      {"unclosed header", "[A]\nk=1\n[Sec\nj=2\n", {"A", "Sec", "[Sec"}, {"k", "j", "[Sec"}},
      {"blanks around key and value", "[S]\n  key  =  value  \n\tt\t=\tu\t\n", {"S"}, {"key", "t"}},
      {"inner blanks", "[S]\nkey a = value b\n", {"S"}, {"key a", "key", "key  a"}},
      {"letter case", "[Fltsim.0]\nTitle=Cub\n", {"fltsim.0", "FLTSIM.0"}, {"title", "TITLE"}},
      {"quotes",
       "[S]\na=\"quoted\"\nb='quoted'\nc = \" in \" \nd=\"\"\ne=''\nf=\"\ng=\"x'\nh=a\"b\"c\ni=\"v\" ; c\n",
       {"S"},
       {"a", "b", "c", "d", "e", "f", "g", "h", "i"}},
      {"no end-of-line comments", "[S]\na=v ; c\nb=v;c\n", {"S"}, {"a", "b"}},
      {"comment lines", "[S]\n;k=v\n//k=v\n#k=v\n//-----\nk=w\n", {"S"}, {"k", ";k", "//k", "#k", "//-----"}},
      {"key without equals", "[S]\njustkey\nk=\nb=   \n", {"S"}, {"justkey", "k", "b"}},
      {"repeated section and key", "[S]\nk=1\nk=2\n[s]\nk=3\nj=4\n", {"S"}, {"k", "j"}},
      {"lines before the first section", "k=0\n\n[S]\nk=1\n", {"", "S"}, {"k"}},
      {"CRLF", "[S]\r\nk=v\r\nj=w\r\n", {"S"}, {"k", "j"}},
      {"CR only", "[S]\rk=v\rj=w\r[T]\rk=x", {"S", "T"}, {"k", "j"}},
      {"no final line end", "[S]\nk=v", {"S"}, {"k"}},
      {"mixed line ends", "[S]\n\rk=v\r\n\r\nj=w\n\r[T]\r\rk=x", {"S", "T"}, {"k", "j"}},
      {"long value", "[S]\nk=" + longValue + "\nq=\"" + longValue + "\"\n", {"S"}, {"k", "q"}},
      {"high bytes",
       "[S]\nk=caf\xE9\n\xC9=v\n[\xC9t\xE9]\nk=w\n",
       {"S", "\xC9t\xE9", "\xE9t\xE9"},
       {"k", "\xC9", "\xE9"}},
      {"file with UTF-8 mark", "\xEF\xBB\xBF[S]\nk=v\n", {"S", "\xEF\xBB\xBF[S]"}, {"k"}},
      {"UTF-16 LE, ASCII text", "\xFF\xFE[\0S\0]\0\n\0k\0=\0v\0\n\0"s, {"S"}, {"k"}},
      // What the table does not cover.
      {"empty section name", "[]\nk=v\n[ ]\nj=w\n", {"", " "}, {"k", "j"}},
      {"empty key", "[S]\n=v\n = w\n", {"S"}, {"", " "}},
      {"lines of only blanks or equals", "[S]\n \n\t\n=\n==\n = \nk==v\nj=v=w\n", {"S"}, {"", "=", "k", "j"}},
      {"vertical tab and form feed",
       "[S]\n\vk=v\n\fj=w\nm\v=\vx\v\nn\f=\fy\f\n[\vT\f]\nk=z\n\f[U]\nk=u\n",
       {"S", "T", "\vT\f", "U"},
       {"k", "\vk", "j", "\fj", "m", "m\v", "n", "n\f"}},
      {"Ctrl-Z",
       "[S]\n\x1Ak=v\nj\x1A=\x1Aw\x1A\n[\x1AT\x1A]\nk=z\n\x1A[U]\nk=u\n\x1A",
       {"S", "T", "\x1AT\x1A", "U"},
       {"k", "\x1Ak", "j", "j\x1A"}},
      {"NUL inside a line", "[S]\nk=a\0b\nj\0x=w\nm=n\n[T\0U]\nk=t\n"s, {"S", "T", "T\0U"s}, {"k", "j", "m"}},
      {"NUL inside a header", "[S\0]\nk=v\n[T]\0\nk=w\n"s, {"S", "T"}, {"k"}},
      {"line over 64 KiB", "[S]\nk=" + hugeValue + "\nj=after\n[T]\nk=t\n", {"S", "T"}, {"k", "j"}},
      {"key line over 64 KiB", "[S]\n" + hugeValue + "=v\nj=after\n", {"S"}, {hugeValue, "j"}},
      {"bracket inside a header",
       "[S[x]\nk=v\n[[T]]\nk=w\n[a]b]\nk=c\n",
       {"S[x", "S", "[T]", "[T", "T", "a]b", "a"},
       {"k"}},
      {"bracket in a key line",
       "[S]\n[k]=v\nk[=w\n[x=y\n\t[z=1\nj=2\n",
       {"S", "k", "k]=v"},
       {"[k]", "k[", "[x", "[z", "j"}},
      {"lines without '='",
       "[S]\njustkey\nJustKey=v\n[x\n[x=y\nk=v\nk\n \v\n=e\nn\0x\nn=w\n"s,
       {"S"},
       {"justkey", "[x", "k", "", "n"}},
      {"keys differing only in case", "[S]\nKey=1\nkEY=2\n", {"S"}, {"key"}},
      {"quotes with blanks", "[S]\na=\" x \"\nb=' y '\nc=\"  \"\nd=\" \"\"\n", {"S"}, {"a", "b", "c", "d"}},
      {"value exactly 98 bytes", "[S]\nk=" + std::string(98, 'z') + "\n", {"S"}, {"k"}},
      {"section name of blanks", "[ \t ]\nk=v\n", {"", " "}, {"k"}},
      {"only a header", "[S]", {"S"}, {"k", ""}},
      {"empty file", "", {"", "S"}, {"k"}},
      {"only blanks", " \t\n\r\n", {"", "S"}, {"k", ""}},
  };
}

TEST(ProfilePlatformTest, ReadsGiveTheSystemsBytes) {
  PlatformFiles files;
  for (const ReadRow& row : ReadRows()) {
    if (FileExcluded(row.file)) continue;
    const std::string path = files.Next("r");
    WriteFile(path, row.file);
    for (const std::string& section : row.sections) {
      for (const std::string& s : Spellings(section)) {
        for (const std::string& key : row.keys) {
          for (const std::string& k : Spellings(key)) CompareQuery(path, row.file, s, k, row.name);
        }
      }
    }
  }
}

TEST(ProfilePlatformTest, MissingFileGivesTheDefaultAlike) {
  PlatformFiles files;
  const std::string path = files.Next("missing");
  for (const DWORD size : {1u, 2u, 3u, 6u, 7u, 99u}) {
    EXPECT_EQ(Read(Impl::kOurs, path, "S", "k", size), Read(Impl::kSystem, path, "S", "k", size)) << size;
  }
}

// Pieces of lines that real files and careless editors produce.
const std::vector<std::string>& HeaderPieces() {
  static const std::vector<std::string> pieces{
      "[S]",   "[s]",       "[ S ]",   "  [S]  ", "[S] ; note", "[S]junk", "[A] ;x]",     "[S",
      "[]",    "[ ]",       "[[S]]",   "[S[x]",   "[A]",        "[a]",     "[\xC9t\xE9]", "[\xE9T\xE9]",
      "\v[S]", "[S]\v",     "\f[S]",   "[S\f]",   "\x1A[S]",    "[x y]",   "[S\0]"s,      "[A]\x1A",
      "[k]",   "\t[A]\t;x", "[ S ] ]", "[=]",     "[;S]",       "[#A]",    "x[S]",        "[S]]",
  };
  return pieces;
}

const std::vector<std::string>& KeyPieces() {
  static const std::vector<std::string> pieces{
      "k=v",
      "K=V2",
      "  k  =  v  ",
      "\tk\t=\tv\t",
      "key a = value b",
      "k=\"q\"",
      "k='q'",
      "k=\" q \"",
      "k=\"q",
      "k=\"q'",
      "k=a\"b\"c",
      "k=\"v\" ; c",
      "k=v ; c",
      "=v",
      "=",
      "==",
      "k==v",
      "k=v=w",
      ";k=v",
      "//k=v",
      "#k=v",
      "justkey",
      "k=",
      "k=   ",
      "k\v=v",
      "k=\vv\v",
      "\fk=v",
      "k\f=v",
      "k=v\x1A",
      "\x1Ak=v",
      "k=a\0b"s,
      "\xE9=v",
      "\xC9=w",
      "k2=v2",
      "k=\"\"",
      "k=\"",
      "k=''",
      "k = ' x '",
      "",
      " ",
      "\t",
      "\v",
      "\x1A",
      "k=v\xE9",
      "x y=z",
      "S=k",
      "[S=v",
      "k=[S]",
      "k\0j=v"s,
      "a=\"\"\"",
      "k=\"  a  \"  ",
      "k2 = \" \"",
      "k= \t\v\f v",
      "=k",
      "k = = v",
      "K2=\"'\"",
  };
  return pieces;
}

const std::vector<std::string>& SectionQueries() {
  static const std::vector<std::string> names{"S",     "s",         "A",         "a",   "",   " S ", "A] ;x", "[S]",
                                              "S[x",   "\xC9t\xE9", "\xE9t\xE9", "x y", "k",  "\vS", "S\v",   "\fS",
                                              "\x1AS", "S ] ",      "=",         ";S",  "[S", "S\0"s};
  return names;
}

const std::vector<std::string>& KeyQueries() {
  static const std::vector<std::string> names{
      "k",   "K",     " k\t",  "key a", "",     "=",  ";k",  "//k", "#k", "justkey", "k\v", "\vk", "\fk",
      "k\f", "\x1Ak", "k\x1A", "\xE9",  "\xC9", "k2", "x y", "S",   "[S", "k=v",     "\v",  " "};
  return names;
}

std::string RandomFile(std::mt19937& random) {
  const auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
  static const std::vector<std::string> lineEnds{"\r\n", "\n", "\r", "\n\r", "\r\r\n"};
  std::string file;
  const int lines = 1 + static_cast<int>(random() % 14);
  for (int i = 0; i < lines; ++i) {
    const unsigned kind = random() % 10;
    if (kind < 3) {
      file += pick(HeaderPieces());
    } else if (kind < 9) {
      file += pick(KeyPieces());
    } else {
      file += "k=" + std::string(1 + random() % 1200, static_cast<char>('a' + random() % 26));
    }
    // Mostly one file-wide line end, sometimes another, sometimes none at the end.
    if (i + 1 < lines || random() % 3 != 0) file += random() % 5 == 0 ? pick(lineEnds) : lineEnds[0];
  }
  return file;
}

TEST(ProfilePlatformTest, ReadsOfRandomFilesGiveTheSystemsBytes) {
  std::random_device device;
  const unsigned seed = device();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  PlatformFiles files;
  for (int i = 0; i < 300 && !HasFailure(); ++i) {
    const std::string file = RandomFile(random);
    const std::string path = files.Next("g");
    WriteFile(path, file);
    for (int q = 0; q < 12; ++q) {
      std::string section = SectionQueries()[random() % SectionQueries().size()];
      std::string key = KeyQueries()[random() % KeyQueries().size()];
      if (random() % 4 == 0) section = SwapCase(section);
      if (random() % 4 == 0) key = " " + SwapCase(key) + "\t";
      CompareQuery(path, file, section, key, "random file " + std::to_string(i));
    }
  }
}

// ---- Writes -------------------------------------------------------------

// The section names of a file as the system lists them, and the key names of
// one of its sections.
// A listing is its names, each ended by a NUL, the count not holding the
// final NUL; a name may be empty.
std::vector<std::string> SplitList(const std::vector<char>& buf, DWORD n) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n;) {
    const std::string item(buf.data() + i);
    out.push_back(item);
    i += item.size() + 1;
  }
  return out;
}

std::vector<std::string> SystemSections(const std::string& path) {
  std::vector<char> buf(kWhole, '\0');
  return SplitList(buf, ::GetPrivateProfileSectionNamesA(buf.data(), kWhole, path.c_str()));
}

std::vector<std::string> SystemKeys(const std::string& path, const std::string& section) {
  std::vector<char> buf(kWhole, '\0');
  return SplitList(buf, ::GetPrivateProfileStringA(section.c_str(), nullptr, "", buf.data(), kWhole, path.c_str()));
}

std::string Folded(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// A value that a read would not give back as written: blanks at an end, or a
// pair of matching quotes around it.
bool ReadAltersValue(const std::string& v) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A'; };
  return !v.empty() && (blank(v.front()) || blank(v.back()) ||
                        (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()));
}

struct WriteRow {
  const char* name;
  bool exists;  // false: the file is created by the write
  std::string file;
  std::string section;
  std::string key;
  std::string value;
};

std::vector<WriteRow> WriteRows() {
  const std::string two = "[A]\nk=1\n\n; next\n[B]\nj=2\n";
  return {
      {"new file", false, "", "S", "k", "v"},
      {"new section", true, two, "C", "k", "v"},
      {"new section, no final line end", true, "[A]\nk=1", "C", "k", "v"},
      {"new section, CR only", true, "[A]\rk=1\r", "C", "k", "v"},
      {"new key in a section followed by another", true, two, "A", "n", "v"},
      {"new key in the last section", true, two, "B", "n", "v"},
      {"new key, no final line end", true, "[A]\nk=1", "A", "n", "v"},
      {"new key, CR only", true, "[A]\rk=1\r[B]\rj=2", "A", "n", "v"},
      {"new key in an empty section", true, "[A]\n[B]\nj=2\n", "A", "n", "v"},
      {"existing key", true, two, "A", "k", "new"},
      {"existing key asked in other case and with blanks", true, "[Sec]\nKey = 1 \n", " sEC ", "\tkEY ", "2"},
      {"existing key, CRLF", true, "[A]\r\nk=1\r\nj=2\r\n", "A", "k", "new"},
      {"existing key, CR only, last line", true, "[A]\rj=2\rk=1", "A", "k", "new"},
      {"existing quoted key", true, "[A]\nk=\"1\"\n", "A", "k", "2"},
      {"the value already there", true, "[A]\nk = v \n", "A", "k", "v"},
      {"repeated section", true, "[S]\nk=1\n[s]\nk=2\nj=3\n", "S", "k", "new"},
      {"key only in the repeated section", true, "[S]\nk=1\n[s]\nk=2\nj=3\n", "S", "j", "new"},
      {"repeated key", true, "[S]\nk=1\nK=2\n", "S", "k", "new"},
      {"key behind a comment line", true, "[S]\n;k=1\n", "S", "k", "new"},
      {"key hidden by a line without '='", true, "[S]\nk\nk=1\nj=2\n", "S", "k", "new"},
      {"lines before the first section", true, "k=0\n[S]\nk=1\n", "", "k", "new"},
      {"empty value", true, "[S]\nk=1\n", "S", "k", ""},
      {"value with '='", true, "[S]\nk=1\n", "S", "k", "a=b"},
      {"value with inner quotes", true, "[S]\nk=1\n", "S", "k", "a\"b\"c"},
      {"value with a lone quote", true, "[S]\nk=1\n", "S", "k", "\"a"},
      {"value with blanks at the ends", true, "[S]\nk=1\n", "S", "k", " v "},
      {"value in quotes", true, "[S]\nk=1\n", "S", "k", "\"v\""},
      {"value in single quotes, new key", true, "[S]\nk=1\n", "S", "n", "'v'"},
      {"value with blanks, new section", true, "[S]\nk=1\n", "T", "n", "\tv"},
      {"value with high bytes", true, "[S]\nk=1\n", "S", "k", "caf\xE9"},
      {"vertical tab around names", true, "[S]\n\vk\v=1\n", "S", "k", "new"},
      {"blank lines and comments kept", true, "; top\n\n[S]\n\n  k  =  1  \n\n//x\n[T]\nj=2\n", "T", "j", "3"},
  };
}

std::string Name(const std::string& asked) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A'; };
  std::size_t b = 0;
  std::size_t e = asked.size();
  while (b < e && blank(asked[b])) ++b;
  while (e > b && blank(asked[e - 1])) --e;
  return Folded(asked.substr(b, e - b));
}

// After the same write of `section`, `key`, `value` to `ours` (by us) and to
// `system` (by the system), the system's reader finds the same sections, and
// the same value for every key that either file lists and for the key written.
void CompareAfterWrite(const std::string& ours, const std::string& system, const std::string& section,
                       const std::string& key, const std::string& value) {
  const auto files = [&] {
    return "\nours:\n" + EscapedBytes(FileBytes(ours)) + "\nsystem's:\n" + EscapedBytes(FileBytes(system));
  };
  std::set<std::string> sections{Name(section)};
  std::set<std::string> oursSections;
  std::set<std::string> systemSections;
  for (const std::string& s : SystemSections(ours)) oursSections.insert(Folded(s));
  for (const std::string& s : SystemSections(system)) systemSections.insert(Folded(s));
  EXPECT_EQ(oursSections, systemSections) << files();
  sections.insert(oursSections.begin(), oursSections.end());
  sections.insert(systemSections.begin(), systemSections.end());
  for (const std::string& s : sections) {
    std::set<std::string> keys;
    for (const std::string& path : {ours, system}) {
      for (const std::string& k : SystemKeys(path, s)) keys.insert(Folded(k));
    }
    // The ';' lines the listings skip are found by a read of their key.
    keys.insert(Name(key));
    for (const std::string& k : keys) {
      const Answer fromOurs = Read(Impl::kSystem, ours, s, k, kWhole);
      const Answer fromSystem = Read(Impl::kSystem, system, s, k, kWhole);
      if (s == Name(section) && k == Name(key) && ReadAltersValue(value)) {
        // Kept ours: we store such a value in quotes so that a read gives it
        // back as written; the system's file gives it back changed.
        EXPECT_EQ(fromOurs.bytes, value) << files();
        continue;
      }
      EXPECT_EQ(fromOurs, fromSystem) << "section \"" << EscapedBytes(s) << "\" key \"" << EscapedBytes(k) << "\""
                                      << files();
    }
  }
}

TEST(ProfilePlatformTest, WritesReadBackAsTheSystemsWrites) {
  PlatformFiles files;
  for (const WriteRow& row : WriteRows()) {
    SCOPED_TRACE(row.name);
    const std::string ours = files.Next("wo");
    const std::string system = files.Next("ws");
    if (row.exists) {
      WriteFile(ours, row.file);
      WriteFile(system, row.file);
    }
    ASSERT_TRUE(
        GaugefitWritePrivateProfileStringA(row.section.c_str(), row.key.c_str(), row.value.c_str(), ours.c_str()));
    ASSERT_TRUE(::WritePrivateProfileStringA(row.section.c_str(), row.key.c_str(), row.value.c_str(), system.c_str()));
    CompareAfterWrite(ours, system, row.section, row.key, row.value);
  }
}

// The same writes on files with a byte-order mark. Their text is ASCII only,
// which each encoding carries alike to the system's 8-bit reader, so both
// files must read back the same; and both writes keep the file's encoding.
TEST(ProfilePlatformTest, WritesToFilesWithAByteOrderMarkReadBackAsTheSystemsWrites) {
  struct Encoding {
    const char* name;
    std::string mark;
    std::string (*encode)(const std::string&);
  };
  const Encoding encodings[] = {
      {"UTF-8", "\xEF\xBB\xBF", [](const std::string& s) { return "\xEF\xBB\xBF" + s; }},
      {"UTF-16 LE", "\xFF\xFE",
       [](const std::string& s) {
         std::string out = "\xFF\xFE";
         for (const char c : s) out += {c, '\0'};
         return out;
       }},
      {"UTF-16 BE", "\xFE\xFF",
       [](const std::string& s) {
         std::string out = "\xFE\xFF";
         for (const char c : s) out += {'\0', c};
         return out;
       }},
  };
  const auto ascii = [](const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  };
  PlatformFiles files;
  int rows = 0;
  for (const Encoding& encoding : encodings) {
    for (const WriteRow& row : WriteRows()) {
      if (!row.exists || !ascii(row.file) || !ascii(row.value)) continue;
      SCOPED_TRACE(std::string(encoding.name) + ": " + row.name);
      const std::string ours = files.Next("bo");
      const std::string system = files.Next("bs");
      WriteFile(ours, encoding.encode(row.file));
      WriteFile(system, encoding.encode(row.file));
      ASSERT_TRUE(
          GaugefitWritePrivateProfileStringA(row.section.c_str(), row.key.c_str(), row.value.c_str(), ours.c_str()));
      ASSERT_TRUE(
          ::WritePrivateProfileStringA(row.section.c_str(), row.key.c_str(), row.value.c_str(), system.c_str()));
      // The system reads its own write back: it takes the encoding as text.
      if (!ReadAltersValue(row.value)) {
        EXPECT_EQ(Read(Impl::kSystem, system, row.section, row.key, kWhole).bytes, row.value);
      }
      CompareAfterWrite(ours, system, row.section, row.key, row.value);
      for (const std::string& path : {ours, system}) {
        EXPECT_EQ(FileBytes(path).compare(0, encoding.mark.size(), encoding.mark), 0)
            << (path == ours ? "ours" : "the system's") << " lost the byte-order mark";
      }
      ++rows;
    }
  }
  EXPECT_GT(rows, 60);  // most rows are ASCII: a filter that let none through would test nothing
}

// Whether a line of `file` is a header with an empty name ("[]", "[ ]").
bool HasEmptyHeader(const std::string& file) {
  std::size_t from = 0;
  while (from <= file.size()) {
    std::size_t end = file.find_first_of("\r\n", from);
    if (end == std::string::npos) end = file.size();
    const std::string line = Name(file.substr(from, end - from));
    const std::size_t close = line.rfind(']');
    if (!line.empty() && line[0] == '[' && close != std::string::npos && Name(line.substr(1, close - 1)).empty()) {
      return true;
    }
    from = end + 1;
  }
  return false;
}

TEST(ProfilePlatformTest, WritesToRandomFilesReadBackAsTheSystemsWrites) {
  std::random_device device;
  const unsigned seed = device();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Names a write may be given (a key with '=' or starting with '[' is
  // refused by ours), and values.
  const std::vector<std::string> sections{"S", "s", " S ", "A", "", "T", "x y", "\xC9t\xE9", "\fS"};
  const std::vector<std::string> keys{"k", "K", "n", " k\t", "key a", "\xE9", "//k", "#k", ";k", "\vk", "k2"};
  const std::vector<std::string> values{"v", "", " v ", "\"q\"", "'q'", "a=b", "x\"y", "\xE9", "-NOTD-", "\"", "v\x1A"};
  PlatformFiles files;
  for (int i = 0; i < 200 && !HasFailure(); ++i) {
    const std::string file = RandomFile(random);
    // Kept ours: the system's rewrite drops a header with an empty name, so
    // the keys under it move into the section before (they are lost to a
    // read of that section, or hide its keys). We leave such lines alone.
    if (HasEmptyHeader(file)) continue;
    const std::string& section = sections[random() % sections.size()];
    const std::string& key = keys[random() % keys.size()];
    const std::string& value = values[random() % values.size()];
    SCOPED_TRACE("random file " + std::to_string(i) + ": \"" + EscapedBytes(file) + "\", write [" +
                 EscapedBytes(section) + "] \"" + EscapedBytes(key) + "\" = \"" + EscapedBytes(value) + "\"");
    const std::string ours = files.Next("ro");
    const std::string system = files.Next("rs");
    WriteFile(ours, file);
    WriteFile(system, file);
    ASSERT_TRUE(GaugefitWritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), ours.c_str()));
    ASSERT_TRUE(::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), system.c_str()));
    CompareAfterWrite(ours, system, section, key, value);
  }
}

}  // namespace
