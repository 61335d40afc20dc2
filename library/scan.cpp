// The aircraft folder scan: walks the folders under the simulator's aircraft
// root and adds one entry for every complete [fltsim.N] section of their
// aircraft.cfg files.
#include <cstring>

#include "library/aircraft_library.h"
#include "platform/files/files.h"
#include "platform/profile/profile.h"
#include "platform/text.h"

namespace {

constexpr const char* kMissing = kMissingValue;
constexpr DWORD kValueSize = 99;  // every value read is at most 98 characters

// `value` is a terminated read result in a buffer of kValueSize bytes, so the
// seven bytes of "-NOTD-" and its terminator can always be compared.
bool IsMissing(const char* value) { return std::memcmp(value, kMissing, 7) == 0; }

constexpr char kSectionPrefix[] = "fltsim.";

// Writes the decimal digits of `n` (0 or more) and a terminator at `out`,
// which has room for 11 bytes.
void AppendDecimal(char* out, int n) {
  char digits[10];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (count > 0) *out++ = digits[--count];
  *out = '\0';
}

// A text built by appending pieces into a fixed buffer. Each append reports
// whether the piece fitted with its terminator; one that does not fit writes
// nothing, and the caller drops the text.
struct TextBuilder {
  char* buffer;
  std::size_t size;
  std::size_t length = 0;

  bool Add(const char* piece, std::size_t pieceLength) {
    if (pieceLength >= size - length) return false;
    std::memcpy(buffer + length, piece, pieceLength);
    length += pieceLength;
    buffer[length] = '\0';
    return true;
  }
  bool Add(const char* piece) { return Add(piece, std::strlen(piece)); }
};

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
  std::size_t rootLength = 0;  // of cfgRootPath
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
  // The same root for every aircraft folder: the version and the folder it is
  // built from are this scan's own copies.
  std::memcpy(scan.cfgRootPath, scan.scanRootPath, sizeof scan.cfgRootPath);
  scan.rootLength = std::strlen(scan.cfgRootPath);

  do {
    if (stop != nullptr && stop->load(std::memory_order_acquire)) break;
    // Only plain folders, or compressed ones: any other attribute skips it.
    if (entry.dwFileAttributes != FILE_ATTRIBUTE_DIRECTORY &&
        entry.dwFileAttributes != (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_COMPRESSED)) {
      continue;
    }
    // A folder without an aircraft.cfg adds nothing: the first read of its
    // [fltsim.0] title finds no file and ends the reading. So opening the
    // file is the test for it, which spares a separate look-up (and the
    // attribute word it would build) for every folder.
    ReadAircraftCfg(scan, entry);
  } while (!scan.full && FindNextFileA(search, &entry));
  FindClose(search);
}

void CAircraftLibrary::ReadAircraftCfg(ScanState& scan, const WIN32_FIND_DATAA& folder) {
  // Every read below sees one snapshot of this aircraft.cfg, checked on disk
  // once at the first read, instead of one check per key.
  ProfileSnapshotScope snapshot;

  // "<root>/<name>" and "<root>/<name>/aircraft.cfg"; the root was built once
  // for the scan (its version and folder are the scan's own copies).
  TextBuilder cfgPath{scan.cfgFilePath, sizeof scan.cfgFilePath};
  if (!cfgPath.Add(scan.cfgRootPath, scan.rootLength) || !cfgPath.Add("/") || !cfgPath.Add(folder.cFileName)) return;
  const std::size_t folderLength = cfgPath.length;
  if (!cfgPath.Add("/aircraft.cfg")) return;
  // The aircraft.cfg path fitted, so its shorter folder path fits the field too.
  static_assert(sizeof scan.cfgFilePath <= sizeof AircraftEntry::folder, "a folder path fits the field");

  // The sections of one aircraft mostly share a panel folder: its panel file
  // is tested once per aircraft folder, not once per section.
  char testedPanelFolder[100] = "";
  bool testedPanelExists = false;

  char section[32];
  std::memcpy(section, kSectionPrefix, sizeof kSectionPrefix);  // "fltsim." and its terminator
  for (int n = 0;; ++n) {
    AircraftEntry& e = scan.count < kMaxAircraft ? m_entries[scan.count] : scan.overflow;
    AppendDecimal(section + sizeof kSectionPrefix - 1, n);

    GetPrivateProfileStringA(section, "title", kMissing, scan.titleValue, kValueSize, scan.cfgFilePath);
    if (IsMissing(scan.titleValue)) return;  // the run of sections ends at the first gap

    std::memcpy(e.folder, scan.cfgFilePath, folderLength);
    e.folder[folderLength] = '\0';

    GetPrivateProfileStringA(section, "panel", kMissing, scan.cfgValue, kValueSize, scan.cfgFilePath);
    if (IsMissing(scan.cfgValue) || scan.cfgValue[0] == '\0') {
      e.panel[0] = '\0';
    } else {
      // A value that cannot be kept whole, or that points elsewhere, refuses the section.
      if (!IsSafePanelValue(scan.cfgValue)) continue;
      const std::size_t length = std::strlen(scan.cfgValue);
      if (length >= sizeof e.panel) continue;
      std::memcpy(e.panel, scan.cfgValue, length + 1);
    }

    // "panel", or "panel.<value>": at most 6 + 49 characters.
    char panelFolder[100];
    if (!PanelFolderName(e.panel, panelFolder, sizeof panelFolder)) continue;
    const std::size_t panelFolderLength = std::strlen(panelFolder);
    if (testedPanelFolder[0] == '\0' || std::strcmp(testedPanelFolder, panelFolder) != 0) {
      char panelFile[MAX_PATH];
      TextBuilder panelPath{panelFile, sizeof panelFile};
      if (!panelPath.Add(scan.cfgFilePath, folderLength) || !panelPath.Add("/") ||
          !panelPath.Add(panelFolder, panelFolderLength) || !panelPath.Add("/panel.cfg")) {
        continue;
      }
      std::memcpy(testedPanelFolder, panelFolder, panelFolderLength + 1);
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
