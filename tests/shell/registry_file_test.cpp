/*
 * Runs FindRegistryValue on registry text held in memory and checks the status, type, bytes and
 * quoted flag it returns. Most tests share one hive text, whose sections mix good values, broken
 * ones and decoys, and look up value names in it from tables of cases. The remaining tests use
 * small texts of their own for wrapped strings and a missing header. No prefix or file on disk is
 * involved.
 */
#include "platform/shell/registry_file.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/shell/shell.h"

namespace {

// Backslashes are escaped twice here, once for C++ and once for the hive format: four in this
// source are two in the file and one in the decoded name. The first section holds a SetupPath too,
// so a search that ignored section bounds would return the wrong folder.
const std::string kHive =
    "WINE REGISTRY Version 2\n"
    ";; All keys relative to \\\\Machine\n"
    "\n"
    "#arch=win64\n"
    "\n"
    "[Software\\\\Other] 1600000000\n"
    "#time=1d6f0a1b2c3d4e5\n"
    "\"SetupPath\"=\"C:\\\\Wrong\\\\\"\n"
    "\n"
    "[Software\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\10.0] 1600000001\n"
    "#time=1d6f0a1b2c3d4e5\n"
    "\"Binary\"=hex:01,02,03,\\\n"
    "  04,05\n"
    "\"Count\"=dword:00000001\n"
    "\"Expand\"=str(2):\"%ProgramFiles%\\\\Game\"\n"
    "\"Multi\"=str(7):\"a\\0b\\0\"\n"
    "\"Bytes\"=hex(2):25,00,00,00\n"
    "\"Empty\"=hex(1):\n"
    "\"BadDword\"=dword:123\n"
    "\"BadHex\"=hex:4g\n"
    "\"LoneInHex\"=hex(1):3d,d8\n"
    "\"Unknown\"=what\n"
    "\"SetupPath\"=\"C:\\\\Program Files\\\\Microsoft Games\\\\Microsoft Flight Simulator X\\\\\"\n"
    "\"Quoted \\\"name\\\"\"=\"q\"\n"
    "\"Escapes\"=\"tab\\tnl\\nquote\\\"bs\\\\\\x41\\101\\x\\]\"\n"
    "\"Accents\"=\"Caf\\xe9 \\x00e9t\\xe9 \\x4e2d \\xd83d\\xde00\"\n"
    "\"OctalThenDigit\"=\"\\0101\"\n"
    "\"Lone\"=\"\\xd83d.\"\n"
    "\"Unterminated\"=\"abc\n"
    "@=\"default\"\n"
    "\n"
    "[Software\\\\Microsoft\\\\Microsoft Games\\\\Flight Simulator\\\\10.0] 1600000002\n"
    "\"Later\"=\"a repeated section does not count\"\n"
    "\n"
    "[Software\\\\Br\\]acket] 1600000003\n"
    "\"V\"=\"in a key with an escaped bracket\"\n"
    "[Software\\\\Empty] 1600000004\n";

// Key names are passed decoded, with single backslashes. It is a list because the function accepts
// several keys to try.
const std::vector<std::string> kFsx = {"Software\\Microsoft\\Microsoft Games\\Flight Simulator\\10.0"};

TEST(FindRegistryValue, DecodesStringValuesAndTheirEscapes) {
  struct Case {
    const char* name;
    DWORD type;
    // In "Escapes", \x41 and \101 both give 'A', \x without a hex digit gives a plain 'x', and \]
    // gives ']'. In "Accents", \x takes at most four digits, so \x00e9t is an e-acute followed by
    // 't', and the pair \xd83d\xde00 joins into one four-byte UTF-8 character. The empty name
    // selects the '@' line.
    std::string text;
  } cases[] = {
      {"SetupPath", REG_SZ, "C:\\Program Files\\Microsoft Games\\Microsoft Flight Simulator X\\"},
      {"setuppath", REG_SZ, "C:\\Program Files\\Microsoft Games\\Microsoft Flight Simulator X\\"},
      {"Quoted \"name\"", REG_SZ, "q"},
      {"Escapes", REG_SZ, "tab\tnl\nquote\"bs\\AAx]"},
      // Wine writes non-ASCII text as \x escapes of UTF-16 code units.
      {"Accents", REG_SZ, "Caf\xC3\xA9 \xC3\xA9t\xC3\xA9 \xE4\xB8\xAD \xF0\x9F\x98\x80"},
      {"OctalThenDigit", REG_SZ,
       "\x08"
       "1"},  // at most three octal digits: \010, then '1'
      {"Expand", REG_EXPAND_SZ, "%ProgramFiles%\\Game"},
      {"", REG_SZ, "default"},
  };
  for (const Case& c : cases) {
    const RegistryValue v = FindRegistryValue(kHive, kFsx, c.name);
    EXPECT_EQ(v.status, ERROR_SUCCESS) << c.name;
    EXPECT_EQ(v.type, c.type) << c.name;
    EXPECT_EQ(v.text, c.text) << c.name;
  }
}

TEST(FindRegistryValue, ReadsTheDataOfEveryType) {
  struct Case {
    const char* name;
    DWORD type;
    // Built with explicit lengths because the data contains NUL bytes. The dword 00000001 comes
    // out as its four bytes, lowest first, and the hex(2) bytes 25,00,00,00 are two UTF-16 units
    // that become '%' and NUL.
    std::string data;
    // True where the file holds the data as a quoted string, false for the hex and dword forms.
    bool quoted;
  } cases[] = {
      {"Binary", REG_BINARY, "\x01\x02\x03\x04\x05", false},  // over a continuation line
      {"Count", REG_DWORD, std::string("\x01\0\0\0", 4), false},
      {"Multi", REG_MULTI_SZ, std::string("a\0b\0", 4), true},
      {"Bytes", REG_EXPAND_SZ, std::string("%\0", 2), false},  // UTF-16 bytes of a string type
      {"Empty", REG_SZ, "", false},
  };
  for (const Case& c : cases) {
    const RegistryValue v = FindRegistryValue(kHive, kFsx, c.name);
    EXPECT_EQ(v.status, ERROR_SUCCESS) << c.name;
    EXPECT_EQ(v.type, c.type) << c.name;
    EXPECT_EQ(v.text, c.data) << c.name;
    EXPECT_EQ(v.quoted, c.quoted) << c.name;
  }
}

// "BadDword" has three digits instead of eight. The bytes 3d,d8 of "LoneInHex" form the unit D83D,
// half of a surrogate pair without its partner, as in "Lone". Broken data and a missing name must
// give different statuses.
TEST(FindRegistryValue, RefusesBrokenDataAndMissingNames) {
  struct Case {
    std::vector<std::string> keys;
    const char* name;
    LONG status;
  } cases[] = {
      {kFsx, "BadDword", ERROR_INVALID_DATA},
      {kFsx, "BadHex", ERROR_INVALID_DATA},
      {kFsx, "LoneInHex", ERROR_INVALID_DATA},
      {kFsx, "Unknown", ERROR_INVALID_DATA},
      {kFsx, "Lone", ERROR_INVALID_DATA},
      {kFsx, "Unterminated", ERROR_INVALID_DATA},
      {kFsx, "Later", ERROR_FILE_NOT_FOUND},  // only the first section of a name counts
      {kFsx, "#time", ERROR_FILE_NOT_FOUND},
      {kFsx, "Missing", ERROR_FILE_NOT_FOUND},
      {{"Software\\Microsoft"}, "SetupPath", ERROR_FILE_NOT_FOUND},  // a parent is not the key
      {{"Software\\Empty"}, "", ERROR_FILE_NOT_FOUND},
      {{"Software\\Nowhere"}, "SetupPath", ERROR_FILE_NOT_FOUND},
  };
  for (const Case& c : cases) {
    const RegistryValue v = FindRegistryValue(kHive, c.keys, c.name);
    EXPECT_EQ(v.status, c.status) << c.keys[0] << " " << c.name;
    // A refused value hands out no partial text, such as the "abc" of "Unterminated".
    EXPECT_EQ(v.text, "") << c.name;
  }
}

TEST(FindRegistryValue, TriesTheKeysInTurnAndMatchesKeyNamesWithoutCase) {
  // Both keys hold a SetupPath, so the first in the list must win; its value happens to read
  // "C:\Wrong\".
  const RegistryValue first = FindRegistryValue(kHive, {"SOFTWARE\\OTHER", kFsx[0]}, "SetupPath");
  EXPECT_EQ(first.text, "C:\\Wrong\\");
  // A key that lacks the value hands over to the next one.
  const RegistryValue next = FindRegistryValue(kHive, {"Software\\Br]acket", "software\\other"}, "SetupPath");
  EXPECT_EQ(next.text, "C:\\Wrong\\");
  // The header spells this name with \], which must not be taken for the end of the section name.
  EXPECT_EQ(FindRegistryValue(kHive, {"software\\BR]ACKET"}, "v").text, "in a key with an escaped bracket");
}

TEST(FindRegistryValue, JoinsContinuationLinesAndReadsCrLfFiles) {
  std::string crlf;
  // Puts a CR before each LF. SetupPath comes after the wrapped "Binary" value, so the look-up
  // must also get past a continuation line that ends in CR LF.
  for (char c : kHive) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  const RegistryValue v = FindRegistryValue(crlf, kFsx, "SetupPath");
  EXPECT_EQ(v.status, ERROR_SUCCESS);
  EXPECT_EQ(v.text, "C:\\Program Files\\Microsoft Games\\Microsoft Flight Simulator X\\");

  // A string value that runs on over a line ending in '\'.
  const std::string wrapped =
      "WINE REGISTRY Version 2\n[Software\\\\A] 1\n\"Long\"=\"C:\\\\Games\\\\\\\n    FS9\"\n\"Next\"=\"n\"\n";
  // The first line ends in three backslashes: two decode to one, and the third joins the next
  // line, whose leading spaces are dropped.
  EXPECT_EQ(FindRegistryValue(wrapped, {"Software\\A"}, "Long").text, "C:\\Games\\FS9");
  // Shows that the join took in just one further line.
  EXPECT_EQ(FindRegistryValue(wrapped, {"Software\\A"}, "Next").text, "n");
}

TEST(FindRegistryValue, RefusesAFileWithoutTheWineHeader) {
  const std::string noHeader = "[Software\\\\A] 1\n\"V\"=\"x\"\n";
  // The section and value are well formed, so only the missing header can cause the refusal.
  EXPECT_EQ(FindRegistryValue(noHeader, {"Software\\A"}, "V").status, ERROR_INVALID_DATA);
  EXPECT_EQ(FindRegistryValue("", {"Software\\A"}, "V").status, ERROR_INVALID_DATA);
}

}  // namespace
