// Prints the entries a scan of one simulator folder finds, in one format on
// both systems, so that the scan on Linux (with its own file functions) can be
// compared line by line with the scan built for Windows run on the same
// folders under Wine (with the system's own).
//
//   scan_report SIM_FOLDER
//
// One line per entry, in table order: title, manufacturer, type, variation,
// the aircraft folder relative to SIM_FOLDER with '/' as separator, and the
// panel value, separated by tabs. Bytes outside printable ASCII, and the
// backslash, are written as \xHH. The last line gives the count and whether
// the table filled up.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "library/aircraft_library.h"
#include "tests/support/escaped.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: scan_report SIM_FOLDER\n");
    return 2;
  }
  const std::string sim = argv[1];
  auto library = std::make_unique<CAircraftLibrary>();
  library->SetVersion(kSimFs2004);
  library->Scan(sim.c_str());
  const int count = library->GetCount();
  for (int i = 0; i < count; ++i) {
    const AircraftEntry& e = *library->GetEntry(i);
    // The folder as found below the simulator folder, in one spelling.
    std::string folder = e.folder;
    if (folder.compare(0, sim.size(), sim) == 0) folder.erase(0, sim.size());
    for (char& c : folder) {
      if (c == '\\') c = '/';
    }
    std::printf("%s\t%s\t%s\t%s\t%s\t%s\n", EscapedBytes(e.title).c_str(), EscapedBytes(e.manufacturer).c_str(),
                EscapedBytes(e.type).c_str(), EscapedBytes(e.variation).c_str(), EscapedBytes(folder.c_str()).c_str(),
                EscapedBytes(e.panel).c_str());
  }
  std::printf("entries %d%s\n", count, library->IsFull() ? ", table full" : "");
  return 0;
}
