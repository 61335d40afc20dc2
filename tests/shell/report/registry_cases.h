// The registry values that registry_report writes (on Windows, under Wine)
// and then reads back on both systems. Each case has a key of its own below
// the simulators' common key, except the first two, which are the
// simulators' own keys and values.
#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

enum class CaseView { k32, k64, kBoth };

struct RegistryCase {
  std::string id;        // names the case in the report
  std::string key;       // key written, below HKEY_LOCAL_MACHINE
  std::string name;      // value written
  DWORD type;            // REG_* type written
  std::string data;      // the bytes written (for `wide`, UTF-8 text)
  CaseView view;         // the view(s) written
  bool wide;             // written with RegSetValueExW: `data` is UTF-8
                         // turned into UTF-16 with its terminator
  std::string readKey;   // key read ("" means `key`)
  std::string readName;  // value read ("\x01" means `name`)
  int after;             // 0: kept; 1: the value deleted; 2: the key deleted;
                         // 3 or 4: for `wide`, 1 or 3 bytes fewer written
  bool known;            // a difference kept on purpose (see the script)
};

inline const std::string kSimKeys = "SOFTWARE\\Microsoft\\Microsoft Games\\Flight Simulator\\";

inline std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

// `text` plus its terminator, as installers store strings.
inline std::string Z(const std::string& text) { return text + std::string(1, '\0'); }

inline std::vector<RegistryCase> RegistryCases() {
  const std::string k = kSimKeys;
  const std::string same = "\x01";
  auto str = [&](const std::string& id, const std::string& data, DWORD type = 1, bool known = false) {
    return RegistryCase{id, k + "t-" + id, "EXE Path", type, data, CaseView::k32, false, "", same, 0, known};
  };
  // 0x80..0xFF, the upper half of the ANSI code page.
  std::string upper1, upper2;
  for (int c = 0x80; c <= 0xBF; ++c) upper1.push_back(static_cast<char>(c));
  for (int c = 0xC0; c <= 0xFF; ++c) upper2.push_back(static_cast<char>(c));
  const std::string longDir = "C:\\" + Repeat('d', 200) + "\\";

  std::vector<RegistryCase> cases = {
      {"fs9", k + "9.0", "EXE Path", 1, Z("C:\\Program Files\\Microsoft Games\\Flight Simulator 9\\"), CaseView::k32,
       false, "", same, 0, false},
      {"fsx", k + "10.0", "SetupPath", 1, Z("C:\\Program Files (x86)\\Microsoft Games\\Microsoft Flight Simulator X\\"),
       CaseView::k32, false, "", same, 0, false},
      str("backslashes", Z("C:\\\\two\\\\\\three\\x41\\101\\")),
      str("quotes", Z("C:\\a \"quoted\" dir\\\"")),
      str("specials", Z("C:\\x=y [z] #h ;s @ \\]\\[\\")),
      str("ends", Z("  C:\\spaces\\  ")),
      str("controls", Z("C:\\a\tb\nc\rd\x1b"
                        "e\x7f"
                        "f\\")),
      str("latin", Z("C:\\Caf\xE9\\\xDC"
                     "ber\\")),
      str("upper-80-bf", Z("C:\\" + upper1 + "\\")),
      str("upper-c0-ff", Z("C:\\" + upper2 + "\\")),
      str("len-258", Z(longDir.substr(0, 3) + Repeat('a', 255))),
      str("len-259", Z(longDir.substr(0, 3) + Repeat('a', 256))),
      str("len-260", Z(longDir.substr(0, 3) + Repeat('a', 257))),
      str("len-3000", Z("C:\\" + Repeat('b', 2997))),
      str("empty", Z("")),
      str("no-data", "", REG_SZ, true),
      str("no-terminator", "C:\\noterm\\"),
      str("extra-after", Z("C:\\first\\") + Z("C:\\second\\")),
      str("expand-var", Z("%SystemDrive%\\Games\\FS9\\"), 2, true),
      str("expand-plain", Z("C:\\expand\\"), 2),
      str("expand-no-terminator", "C:\\expnoterm\\", 2),
      str("multi", Z("C:\\m1\\") + Z("C:\\m2\\") + Z(""), 7),
      str("binary", Z("C:\\bin\\"), 3),
      str("binary-no-terminator", "C:\\binnoterm\\", 3, true),
      str("dword", std::string("C:\\\0", 4), 4),
      str("qword", std::string("C:\\q\0\0\0\0", 8), 11),
      str("none", Z("C:\\none\\"), 0),
      {"key-case", k + "Key-Case", "EXE Path", 1, Z("C:\\keycase\\"), CaseView::k32, false,
       "software\\MICROSOFT\\microsoft games\\FLIGHT SIMULATOR\\key-CASE", "exe PATH", 0, false},
      {"only-64", k + "t-only-64", "EXE Path", 1, Z("C:\\only64\\"), CaseView::k64, false, "", same, 0, true},
      {"both-views", k + "t-both-views", "EXE Path", 1, Z("C:\\either\\"), CaseView::kBoth, false, "", same, 0, false},
      {"value-deleted", k + "t-value-deleted", "EXE Path", 1, Z("C:\\gone\\"), CaseView::k32, false, "", same, 1,
       false},
      {"key-deleted", k + "t-key-deleted", "EXE Path", 1, Z("C:\\gone\\"), CaseView::k32, false, "", same, 2, false},
      {"default-value", k + "t-default-value", "", 1, Z("C:\\default\\"), CaseView::k32, false, "", same, 0, false},
      {"odd-name", k + "t-odd-name", "EXE \"Path\" = [x]\\", 1, Z("C:\\oddname\\"), CaseView::k32, false, "", same, 0,
       false},
      {"key-latin", k + "Caf\xE9", "EXE Path", 1, Z("C:\\keylatin\\"), CaseView::k32, false, "", same, 0, true},
      {"wide-outside", k + "t-wide-outside", "EXE Path", 1,
       "C:\\\xE6\x97\xA5\xE6\x9C\xAC\\\xCE\xA9\\\xF0\x9F\x9B\xA9\\", CaseView::k32, true, "", same, 0, true},
      {"wide-latin", k + "t-wide-latin", "EXE Path", 1, "C:\\Caf\xC3\xA9\\", CaseView::k32, true, "", same, 0, false},
      {"wide-odd", k + "t-wide-odd", "EXE Path", 1, "C:\\odd\\", CaseView::k32, true, "", same, 3, false},
      {"wide-odd-no-terminator", k + "t-wide-odd-no-terminator", "EXE Path", 1, "C:\\odd\\", CaseView::k32, true, "",
       same, 4, false},
      {"upper-long", k + "t-upper-long", "EXE Path", 1, Z("C:\\" + upper1 + upper2 + "\\"), CaseView::k32, false, "",
       same, 0, true},
  };
  return cases;
}
