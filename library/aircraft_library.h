// The aircraft library: the simulator version in use and a fixed table of
// aircraft variations filled by the folder scan, and the rules that name an
// entry and its panel folder. The class's operations are defined by area:
// settings and simulator folder in settings/, the scan in library/scan.cpp,
// the window slot in panel/.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/files/atomic_file.h"  // FileResult
#include "platform/files/files.h"        // WIN32_FIND_DATAA
#include "platform/win_types.h"

using SimVersion = std::int32_t;
constexpr SimVersion kSimNone = 0;
constexpr SimVersion kSimFs2004 = 1;
constexpr SimVersion kSimFsx = 2;
constexpr SimVersion kSimP3d = 3;

// Capacity of the entry table.
constexpr int kMaxAircraft = 10000;

// One aircraft variation: one accepted [fltsim.N] section of an aircraft.cfg.
// Each field holds a zero-terminated 8-bit string.
struct AircraftEntry {
  char title[255];
  char manufacturer[255];
  char type[255];
  char variation[255];
  char folder[260];
  char panel[50];
};
static_assert(sizeof(AircraftEntry) == 1330, "an entry is exactly 1330 bytes");

// What every profile read of the library passes as its default: read back,
// it means the key is missing.
constexpr char kMissingValue[] = "-NOTD-";

// True when `entry` belongs to the list selection: its manufacturer equals
// `manufacturer`, and its type `type` and its variation `variation` unless
// those are null; all without regard to ASCII case.
bool EntryMatches(const AircraftEntry& entry, const char* manufacturer, const char* type = nullptr,
                  const char* variation = nullptr);

// The name of the folder beside aircraft.cfg that holds an entry's panel.cfg:
// "panel", or "panel.<panel>" for a non-empty panel value. False, and nothing
// usable in `buffer`, when it does not fit `size` bytes with its terminator.
bool PanelFolderName(const char* panel, char* buffer, std::size_t size);

class CAircraftLibrary {
 public:
  // Allocates the table of kMaxAircraft records in one block, unfilled.
  CAircraftLibrary();
  ~CAircraftLibrary();
  CAircraftLibrary(const CAircraftLibrary&) = delete;
  CAircraftLibrary& operator=(const CAircraftLibrary&) = delete;

  SimVersion GetVersion() const { return m_version.load(std::memory_order_relaxed); }
  // Records the version only (SelectVersion also finds its folder); for
  // callers that already hold the folder to scan, such as tests and benchmarks.
  void SetVersion(SimVersion version) { m_version.store(version, std::memory_order_relaxed); }
  // Number of valid entries. Acquire load: every field of entries 0..count-1
  // written by the scan is visible to the caller.
  int GetCount() const { return m_count.load(std::memory_order_acquire); }
  const AircraftEntry* GetEntry(int i) const { return &m_entries[i]; }
  // True when the last scan found more variations than the table holds and
  // stopped adding at kMaxAircraft.
  bool IsFull() const { return m_full.load(std::memory_order_acquire); }

  // Settings and simulator folder (settings/).
  int ReadLastVersion();
  const char* SelectVersion(SimVersion version);
  const char* ResolveSimFolder();
  // Stores `folder` as the current version's folder in the settings file.
  // Without a settings path, or for a version without a folder key, nothing
  // is stored and nothing failed; a write that fails says why (the settings
  // file is then as it was).
  FileResult SaveSimFolder(const char* folder);

  // Folder scan (library/scan.cpp). Works on its own copies of the version and
  // of `simFolder`, taken when it starts. `stop`, when given, is polled between
  // aircraft folders: once it reads true the scan ends early.
  void Scan(const char* simFolder, const std::atomic<bool>* stop = nullptr);

  // Panel window slot and backup (panel/). A window number >= 0, or one of
  // the kSlot... results of panel/gauge_window.h; for a failure, `error`
  // (when given) receives the errno that caused it, else 0.
  int PrepareWindowSlot(const char* panelPath, const char* title, int* error = nullptr);

 private:
  struct ScanState;
  struct StagedFolder;
  void ScanFolders(ScanState& scan, HANDLE search, WIN32_FIND_DATAA& entry);
  void ReadAircraftCfg(ScanState& scan, const WIN32_FIND_DATAA& folder);
  void Publish(ScanState& scan, StagedFolder& folder);

  std::atomic<SimVersion> m_version{kSimNone};
  AircraftEntry* m_entries;
  std::atomic<std::int32_t> m_count{0};
  std::atomic<bool> m_full{false};
};
