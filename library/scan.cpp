// The aircraft folder scan: walks the folders under the simulator's aircraft
// root and adds one entry for every complete [fltsim.N] section of their
// aircraft.cfg files.
#include <cstring>

#include "library/aircraft_library.h"
#include "platform/files/files.h"
#include "platform/profile/profile.h"
#include "platform/text.h"

namespace {

constexpr const char* kMissing = "-NOTD-";
constexpr DWORD kValueSize = 99;  // every value read is at most 98 characters

bool IsMissing(const char* value) { return std::strcmp(value, kMissing) == 0; }

// The aircraft root of a simulator version; false for a version that has
// none, or when the path does not fit.
bool BuildAircraftRoot(SimVersion version, const char* simFolder, char* out, std::size_t size) {
  switch (version) {
    case kSimFs2004:
      return FormatFits(out, size, "%s/Aircraft", simFolder);
    case kSimFsx:
    case kSimP3d:
      return FormatFits(out, size, "%s/SimObjects/Airplanes", simFolder);
    default:
      return false;
  }
}

// A panel value names a folder "panel.<value>" next to aircraft.cfg. A value
// with a path separator, or "." or "..", could lead the panel file (and the
// later backup and write) out of the aircraft's own folder: refused.
bool IsSafePanelValue(const char* value) {
  if (std::strchr(value, '/') != nullptr || std::strchr(value, '\\') != nullptr) return false;
  return std::strcmp(value, ".") != 0 && std::strcmp(value, "..") != 0;
}

void CopyValue(char* field, const char* value) {
  // Every value is shorter than kValueSize, and the text fields hold 255.
  static_assert(kValueSize <= sizeof AircraftEntry::title, "a value always fits a text field");
  std::memcpy(field, value, std::strlen(value) + 1);
}

}  // namespace

// Everything one scan works with, owned by that scan alone: its copies of the
// version and the simulator folder, and its working texts.
struct CAircraftLibrary::ScanState {
  SimVersion version = kSimNone;
  char simFolder[MAX_PATH] = {};
  const std::atomic<bool>* stop = nullptr;
  std::int32_t count = 0;  // entries published so far
  bool full = false;       // an accepted section found no room

  char scanRootPath[MAX_PATH] = {};
  char cfgRootPath[MAX_PATH] = {};
  char cfgFilePath[MAX_PATH] = {};
  char cfgValue[kValueSize] = {};
  char titleValue[kValueSize] = {};
  // Where the fields of a section go once the table has no free record.
  AircraftEntry overflow;
};

void CAircraftLibrary::Scan(const char* simFolder, const std::atomic<bool>* stop) {
  ScanState scan;
  scan.version = m_version.load(std::memory_order_relaxed);
  scan.stop = stop;
  // A folder too long to copy has no root that fits either: the scan finds nothing.
  const bool folderFits = FormatFits(scan.simFolder, sizeof scan.simFolder, "%s", simFolder);

  char pattern[MAX_PATH];
  WIN32_FIND_DATAA entry;
  HANDLE search = INVALID_HANDLE_VALUE;
  if (folderFits && BuildAircraftRoot(scan.version, scan.simFolder, scan.scanRootPath, sizeof scan.scanRootPath) &&
      FormatFits(pattern, sizeof pattern, "%s/*", scan.scanRootPath)) {
    search = FindFirstFileA(pattern, &entry);
  }

  m_count.store(0, std::memory_order_release);
  m_full.store(false, std::memory_order_release);
  if (search == INVALID_HANDLE_VALUE) return;

  do {
    if (stop != nullptr && stop->load(std::memory_order_acquire)) break;
    // Only plain folders, or compressed ones: any other attribute skips it.
    if (entry.dwFileAttributes != FILE_ATTRIBUTE_DIRECTORY &&
        entry.dwFileAttributes != (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_COMPRESSED)) {
      continue;
    }
    char cfgTest[MAX_PATH];
    if (!FormatFits(cfgTest, sizeof cfgTest, "%s/%s/aircraft.cfg", scan.scanRootPath, entry.cFileName)) continue;
    WIN32_FIND_DATAA cfg;
    HANDLE found = FindFirstFileA(cfgTest, &cfg);
    if (found == INVALID_HANDLE_VALUE) continue;
    ReadAircraftCfg(scan, entry);
    FindClose(found);
  } while (!scan.full && FindNextFileA(search, &entry));
  FindClose(search);
}

void CAircraftLibrary::ReadAircraftCfg(ScanState& scan, const WIN32_FIND_DATAA& folder) {
  if (!BuildAircraftRoot(scan.version, scan.simFolder, scan.cfgRootPath, sizeof scan.cfgRootPath)) return;
  if (!FormatFits(scan.cfgFilePath, sizeof scan.cfgFilePath, "%s/%s/aircraft.cfg", scan.cfgRootPath,
                  folder.cFileName)) {
    return;
  }
  // The aircraft.cfg path fitted, so its shorter folder path fits too.
  char folderPath[sizeof AircraftEntry::folder];
  if (!FormatFits(folderPath, sizeof folderPath, "%s/%s", scan.cfgRootPath, folder.cFileName)) return;

  // The sections of one aircraft mostly share a panel folder: its panel file
  // is tested once per aircraft folder, not once per section.
  char testedPanelFolder[100] = "";
  bool testedPanelExists = false;

  for (int n = 0;; ++n) {
    AircraftEntry& e = scan.count < kMaxAircraft ? m_entries[scan.count] : scan.overflow;
    char section[100];
    FormatFits(section, sizeof section, "fltsim.%d", n);  // at most 18 characters

    GetPrivateProfileStringA(section, "title", kMissing, scan.titleValue, kValueSize, scan.cfgFilePath);
    if (IsMissing(scan.titleValue)) return;  // the run of sections ends at the first gap

    std::memcpy(e.folder, folderPath, std::strlen(folderPath) + 1);

    GetPrivateProfileStringA(section, "panel", kMissing, scan.cfgValue, kValueSize, scan.cfgFilePath);
    if (IsMissing(scan.cfgValue) || scan.cfgValue[0] == '\0') {
      e.panel[0] = '\0';
    } else {
      // A value that cannot be kept whole, or that points elsewhere, refuses the section.
      if (!IsSafePanelValue(scan.cfgValue)) continue;
      if (!FormatFits(e.panel, sizeof e.panel, "%s", scan.cfgValue)) continue;
    }

    char panelFolder[100];
    if (e.panel[0] == '\0') {
      std::strcpy(panelFolder, "panel");
    } else if (!FormatFits(panelFolder, sizeof panelFolder, "panel.%s", e.panel)) {
      continue;
    }
    if (testedPanelFolder[0] == '\0' || std::strcmp(testedPanelFolder, panelFolder) != 0) {
      char panelFile[MAX_PATH];
      if (!FormatFits(panelFile, sizeof panelFile, "%s/%s/panel.cfg", e.folder, panelFolder)) continue;
      std::strcpy(testedPanelFolder, panelFolder);
      testedPanelExists = _access(panelFile, 0) == 0;
    }
    if (!testedPanelExists) continue;

    CopyValue(e.title, scan.titleValue);

    GetPrivateProfileStringA(section, "ui_manufacturer", kMissing, scan.cfgValue, kValueSize, scan.cfgFilePath);
    if (IsMissing(scan.cfgValue)) continue;
    CopyValue(e.manufacturer, scan.cfgValue);

    GetPrivateProfileStringA(section, "ui_type", kMissing, scan.cfgValue, kValueSize, scan.cfgFilePath);
    if (IsMissing(scan.cfgValue)) continue;
    CopyValue(e.type, scan.cfgValue);

    GetPrivateProfileStringA(section, "ui_variation", kMissing, scan.cfgValue, kValueSize, scan.cfgFilePath);
    if (IsMissing(scan.cfgValue)) continue;
    CopyValue(e.variation, scan.cfgValue);

    if (scan.count == kMaxAircraft) {
      // No record left for an accepted section: stop adding and say so.
      scan.full = true;
      m_full.store(true, std::memory_order_release);
      return;
    }
    // Release: a reader that sees the new count sees every field above.
    ++scan.count;
    m_count.store(scan.count, std::memory_order_release);
  }
}
