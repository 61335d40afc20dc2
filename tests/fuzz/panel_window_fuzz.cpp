// Adds the gauge window to arbitrary panel.cfg bytes, as the add command
// does. Either the panel keeps every old byte in order with lines only added,
// its backup holds the old bytes and the title reads back; or the add is
// refused and the panel is unchanged.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "library/aircraft_library.h"
#include "panel/gauge_window.h"
#include "platform/profile/profile.h"
#include "platform/profile/profile_text.h"
#include "tests/fuzz/fuzz_files.h"

namespace {

bool HasSection(std::string_view bytes, const char* name) {
  ProfileText doc;
  doc.text = std::string(bytes);
  LoadProfileText(&doc);
  return FindProfileSection(doc, name) != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CAircraftLibrary library;
  std::vector<std::string> fields;
  const std::string_view before = SplitFields(data, size, 1, &fields);
  const std::string title = fields[0].empty() ? std::string("Nimbex") : fields[0];
  if (title.size() > 90) return 0;  // titles are compared through a 99-byte read

  FuzzNote("title " + title);
  const std::string path = FreshPath(".cfg");
  const std::string backup = path.substr(0, path.size() - 3) + "bak";
  WriteBytes(path, before);

  const int window = library.PrepareWindowSlot(path.c_str(), title.c_str());
  bool added = false;
  if (window >= 0) {
    if (ReadBytes(backup) != before) FuzzFail("the backup is not the old panel", before, ReadBytes(backup));
    GaugeWindowRequest request;
    request.title = title.c_str();
    std::strcpy(request.gauge, "Nimbex!Rectangular Green");
    request.widthFraction = 0.25f;
    request.heightFraction = 0.33f;
    request.position = 6;
    added = WriteGaugeWindow(path.c_str(), window, request).ok;
    FuzzNote("title " + title + ", window " + std::to_string(window));
  }
  const std::string after = ReadBytes(path);
  if (!added) {
    if (after != before) FuzzFail("a refused add changed the panel", before, after);
  } else {
    char name[32];
    FormatWindowName(name, sizeof name, window);
    // The window number is judged by the titles alone: a [WindowNN] section
    // without a title of its own is the new window's, and the keys the add
    // writes replace its values there; so is a title that reads as missing
    // ("-NOTD-"), whose value the new title replaces. Everywhere else only
    // lines are added.
    const std::string copy = FreshPath(".cfg");
    WriteBytes(copy, before);
    char oldTitle[16];
    GetPrivateProfileStringA("Window Titles", name, "", oldTitle, sizeof oldTitle, copy.c_str());
    RemoveFile(copy);
    const bool titleReplaced = std::strcmp(oldTitle, "-NOTD-") == 0;
    if (!IsSubsequence(before, after) && !HasSection(before, name) && !titleReplaced) {
      FuzzFail("the add removed old bytes of the panel", before, after);
    }
    char back[128];
    GetPrivateProfileStringA("Window Titles", name, "", back, sizeof back, path.c_str());
    if (title != back) FuzzFail("the window's title does not read back", before, after);
  }
  RemoveFile(path);
  RemoveFile(backup);
  return 0;
}
