// The aircraft folder scan: walks the folders under the simulator's aircraft
// root and adds one entry for every complete [fltsim.N] section of their
// aircraft.cfg files.
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "library/aircraft_library.h"
#include "platform/files/files.h"
#include "platform/files/folder_walk.h"
#include "platform/path_sep.h"
#include "platform/profile/profile.h"
#include "platform/text.h"
#include "platform/threads/helper_placement.h"

namespace {

// Copies `length` bytes. Not inlined: a copy of a size known only at run
// time, inlined, becomes a string-move instruction that costs tens of cycles
// to start, while the library's copy of a short field costs a few.
[[gnu::noinline]] void CopyBytes(void* to, const void* from, std::size_t length) { std::memcpy(to, from, length); }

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
    CopyBytes(buffer + length, piece, pieceLength);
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
      return FormatFits(out, size, "%s" PATH_SEP "Aircraft", simFolder);
    case kSimFsx:
    case kSimP3d:
      return FormatFits(out, size, "%s" PATH_SEP "SimObjects" PATH_SEP "Airplanes", simFolder);
    default:
      return false;
  }
}

// "<root>/<name>/aircraft.cfg" into `out` (of `size` bytes), with this
// system's separator in place of '/'; `*folderLength` is the length of
// "<root>/<name>". False when it does not fit.
bool BuildCfgPath(const char* root, std::size_t rootLength, const char* name, char* out, std::size_t size,
                  std::size_t* folderLength) {
  TextBuilder cfgPath{out, size};
  if (!cfgPath.Add(root, rootLength) || !cfgPath.Add(PATH_SEP) || !cfgPath.Add(name)) return false;
  *folderLength = cfgPath.length;
  return cfgPath.Add(PATH_SEP "aircraft.cfg");
}

// The aircraft.cfg files of up to a batch of aircraft folders, read ahead
// together (see ProfileReadAheadScope) while the object lives. A path that
// does not fit is left out: its folder's own read refuses it as before.
class CfgFilesReadAhead {
 public:
  CfgFilesReadAhead(const char* root, std::size_t rootLength, const char* const* names, std::size_t count)
      : m_scope(m_pointers, BuildPaths(root, rootLength, names, count)) {}

  static constexpr std::size_t kBatch = kProfileReadAheadFiles;

 private:
  // Fills m_paths and m_pointers; returns how many paths fitted.
  std::size_t BuildPaths(const char* root, std::size_t rootLength, const char* const* names, std::size_t count) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < count && kept < kBatch; ++i) {
      std::size_t folderLength = 0;
      if (BuildCfgPath(root, rootLength, names[i], m_paths[kept], sizeof m_paths[kept], &folderLength)) {
        m_pointers[kept] = m_paths[kept];
        ++kept;
      }
    }
    return kept;
  }

  char m_paths[kBatch][MAX_PATH];
  const char* m_pointers[kBatch];
  const ProfileReadAheadScope m_scope;  // made after the paths it reads
};

// A panel value names a folder "panel.<value>" next to aircraft.cfg. A value
// with a path separator, or "." or "..", could lead the panel file (and the
// later backup and write) out of the aircraft's own folder: refused.
bool IsSafePanelValue(const char* value) {
  if (std::strchr(value, '/') != nullptr || std::strchr(value, '\\') != nullptr) return false;
  return std::strcmp(value, ".") != 0 && std::strcmp(value, "..") != 0;
}

// The length of a value from what its GetPrivateProfileStringA call
// returned: a read never returns more than its buffer holds, and a return
// past that is not believed.
std::size_t ValueLength(DWORD read) { return read < kValueSize ? read : kValueSize - 1; }

// Copies a value read by GetPrivateProfileStringA (`read`: what the read
// returned) and a terminator into a text field; returns the value's length.
std::size_t CopyValue(char* field, const char* value, DWORD read) {
  // Every value is shorter than kValueSize, and the text fields hold 255.
  static_assert(kValueSize <= sizeof AircraftEntry::title, "a value always fits a text field");
  const std::size_t n = ValueLength(read);
  CopyBytes(field, value, n);
  field[n] = '\0';
  return n;
}

// The panel folders of one aircraft tested so far and whether each holds a
// panel file. A fixed number of them: once it is full, further folders are
// tested every time they come up (which gives the same answers).
struct PanelTests {
  static constexpr int kSlots = 8;
  char names[kSlots][100];  // "panel" or "panel.<value>", terminated
  bool exists[kSlots];
  int count = 0;

  // 1 or 0 for a folder tested before, -1 for one not tested yet.
  int Find(const char* name) const {
    for (int i = 0; i < count; ++i) {
      if (std::strcmp(names[i], name) == 0) return exists[i] ? 1 : 0;
    }
    return -1;
  }
  void Remember(const char* name, std::size_t length, bool found) {
    if (count == kSlots || length >= sizeof names[0]) return;
    std::memcpy(names[count], name, length + 1);
    exists[count] = found;
    ++count;
  }
};

// One entry's staged fields, built here and appended to the staged text at
// once: each field is its length in two bytes, then its bytes. The folder,
// the same for every entry of a folder, is not staged: it is built once when
// the folder is published.
class PackedFields {
 public:
  // Every field is shorter than MAX_PATH, so five of them always fit; a
  // longer one is refused all the same rather than cut.
  void Add(const char* field, std::size_t length) {
    static_assert(MAX_PATH <= 0xFFFF, "a field's length fits two bytes");
    if (length >= MAX_PATH || m_length + 2 + length > sizeof m_bytes) throw std::length_error("staged field");
    m_bytes[m_length] = static_cast<char>(length & 0xFF);
    m_bytes[m_length + 1] = static_cast<char>(length >> 8);
    CopyBytes(m_bytes + m_length + 2, field, length);
    m_length += 2 + length;
  }
  void AppendTo(std::string& staging) const { staging.append(m_bytes, m_length); }

 private:
  char m_bytes[5 * (2 + MAX_PATH)];
  std::size_t m_length = 0;
};

// Copies the next field of `packed` from `at` into `field` (which the field
// was read from, so it fits), terminates it and moves `at` past it.
void TakeField(const std::string& packed, std::size_t& at, char* field) {
  const auto byte = [&](std::size_t i) { return static_cast<std::size_t>(static_cast<unsigned char>(packed[i])); };
  const std::size_t length = byte(at) | byte(at + 1) << 8;
  std::memcpy(field, packed.data() + at + 2, length);
  field[length] = '\0';
  at += 2 + length;
}

// The table is far larger than the caches, and each record's six fields lie
// in six places of its 1330 bytes: writing a record waits for memory at each
// of them. Asking for the record this many entries ahead, for writing, lets
// those waits overlap with the copying. (Asking writes nothing.)
constexpr int kPublishAhead = 8;

void PrefetchRecordForWriting([[maybe_unused]] AircraftEntry* table, [[maybe_unused]] int i) {
#if defined(__GNUC__)
  if (i >= kMaxAircraft) return;
  AircraftEntry& ahead = table[i];
  for (char* field :
       {ahead.title, ahead.manufacturer, ahead.type, ahead.variation, ahead.folder, ahead.folder + 64, ahead.panel}) {
    __builtin_prefetch(field, 1);
  }
#endif
}

// The names of the folders listed, each with its terminator, in blocks that
// never move, so that a folder keeps a pointer to its name. A buffer of
// MAX_PATH bytes per folder would hold mostly nothing, and a scan would still
// pay for first writing its pages.
class FolderNames {
 public:
  // A terminated copy of `name` (a find record's name: shorter than
  // MAX_PATH, and cut there should it not be), or std::bad_alloc.
  const char* Add(const char* name) {
    static_assert(MAX_PATH <= kBlock, "a name always fits an empty block");
    const std::size_t length = ::strnlen(name, MAX_PATH - 1);
    if (m_blocks.empty() || kBlock - m_used < length + 1) {
      std::unique_ptr<char[]> block(new char[kBlock]);
      m_blocks.push_back(std::move(block));
      m_used = 0;
    }
    char* at = m_blocks.back().get() + m_used;
    std::memcpy(at, name, length);
    at[length] = '\0';
    m_used += length + 1;
    return at;
  }

 private:
  static constexpr std::size_t kBlock = 16 * 1024;
  std::vector<std::unique_ptr<char[]>> m_blocks;
  std::size_t m_used = 0;
};

// Copies a folder's name, shorter than MAX_PATH, into a find record.
void SetFindName(WIN32_FIND_DATAA* data, const char* name) {
  std::memcpy(data->cFileName, name, std::strlen(name) + 1);
}

}  // namespace

// The accepted sections of one aircraft folder, read ahead of the table:
// per entry its fields but the folder, one after the other (see PackedFields).
struct CAircraftLibrary::StagedFolder {
  const char* name = nullptr;  // in the scan's FolderNames
  std::string packed;
  int entries = 0;
  enum State { kWaiting, kReading, kRead } state = kWaiting;
  // Staging ran out of memory: the folder is read again into the table.
  bool unstaged = false;
};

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
  // Where the fields of a section go once the table has no free record, or
  // every section's fields while the scan stages them.
  AircraftEntry overflow;
  // When set, accepted sections are staged for this folder instead of
  // written into the table: appended to `staging`, then kept with the folder.
  StagedFolder* staged = nullptr;
  std::string staging;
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
      FormatFits(pattern, sizeof pattern, "%s" PATH_SEP "*", scan.scanRootPath)) {
    search = FindFirstFileA(pattern, &entry);
  }

  m_count.store(0, std::memory_order_release);
  m_full.store(false, std::memory_order_release);
  if (search == INVALID_HANDLE_VALUE) return;
  // The same root for every aircraft folder: the version and the folder it is
  // built from are this scan's own copies.
  std::memcpy(scan.cfgRootPath, scan.scanRootPath, sizeof scan.cfgRootPath);
  scan.rootLength = std::strlen(scan.cfgRootPath);

  ScanFolders(scan, search, entry);
  FindClose(search);
}

// The folders are read by two threads, this one and a helper: each takes
// the next folder not yet taken and reads its aircraft.cfg into the folder's
// staged entries; this thread alone copies them into the table, folder by
// folder in the order of the enumeration, so the table and the count grow
// exactly as a scan on one thread would make them. The enumeration itself
// runs first on this thread, while the helper starts on the folders found.
// Where this thread may use one processor only, it reads every folder
// itself, in the enumeration's order, straight into the table.
void CAircraftLibrary::ScanFolders(ScanState& scan, HANDLE search, WIN32_FIND_DATAA& entry) {
  // Every path the scan reads lies under its root: each thread walks them
  // from the root, opened once, instead of from the start of the path.
  const FolderWalkScope walk(scan.cfgRootPath);
  const std::atomic<bool>* stop = scan.stop;
  std::mutex lock;
  std::condition_variable changed;
  FolderNames listedNames;           // of the folders listed
  std::deque<StagedFolder> folders;  // grows at the end only: references stay valid
  // The staged texts of published folders, emptied, for the next folders to
  // reuse: staging a folder then rarely asks for memory, and a text made on
  // one thread is not freed on the other.
  std::vector<std::string> spare;
  std::size_t nextToRead = 0;
  bool listed = false;  // the enumeration is over
  bool quit = false;    // the helper is to end (stopped, table full, done)

  const auto stopped = [stop] { return stop != nullptr && stop->load(std::memory_order_acquire); };
  // Takes the next folders to read under the lock, a batch of them at most,
  // and returns how many: none when none is left (or when `wait` is false
  // and none is there yet).
  using Batch = StagedFolder * [CfgFilesReadAhead::kBatch];
  const auto take = [&](std::unique_lock<std::mutex>& held, bool wait, Batch& batch) -> std::size_t {
    if (wait) changed.wait(held, [&] { return quit || nextToRead < folders.size() || listed; });
    std::size_t count = 0;
    while (!quit && nextToRead < folders.size() && count < CfgFilesReadAhead::kBatch) {
      StagedFolder* folder = &folders[nextToRead++];
      folder->state = StagedFolder::kReading;
      if (!spare.empty()) {
        folder->packed.swap(spare.back());
        spare.pop_back();
      }
      batch[count++] = folder;
    }
    return count;
  };
  const auto read = [this](ScanState& state, StagedFolder& folder) {
    state.staged = &folder;
    WIN32_FIND_DATAA data;
    SetFindName(&data, folder.name);
    // A folder without an aircraft.cfg adds nothing: the first read of its
    // [fltsim.0] title finds no file and ends the reading. So opening the
    // file is the test for it, which spares a separate look-up (and the
    // attribute word it would build) for every folder.
    try {
      state.staging.clear();
      ReadAircraftCfg(state, data);
      // The thread's staging text is reused for the next folder; the folder
      // keeps a copy, in a spare text where there was one.
      if (!state.staging.empty()) folder.packed.assign(state.staging);
    } catch (const std::bad_alloc&) {
      folder.unstaged = true;  // read again straight into the table
    } catch (const std::length_error&) {
      folder.unstaged = true;
    }
    if (folder.unstaged) {
      std::string().swap(folder.packed);
      folder.entries = 0;
    }
  };
  // Reads a folder the way a scan on one thread does: straight into the
  // table, publishing each entry. It needs no memory beyond the table.
  const auto readIntoTable = [this, &scan](const WIN32_FIND_DATAA& data) {
    scan.staged = nullptr;
    ReadAircraftCfg(scan, data);
  };
  const auto isCandidate = [](const WIN32_FIND_DATAA& data) {
    // Only plain folders, or compressed ones: any other attribute skips it.
    return data.dwFileAttributes == FILE_ATTRIBUTE_DIRECTORY ||
           data.dwFileAttributes == (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_COMPRESSED);
  };
  // Reads the folders from `entry` to the end of the enumeration on this
  // thread, straight into the table, a batch of them read ahead at a time.
  const auto readRestIntoTable = [&] {
    WIN32_FIND_DATAA batch[CfgFilesReadAhead::kBatch];
    const char* names[CfgFilesReadAhead::kBatch];
    bool more = true;
    while (more && !scan.full && !stopped()) {
      std::size_t count = 0;
      while (more && count < CfgFilesReadAhead::kBatch) {
        if (isCandidate(entry)) {
          std::memcpy(batch[count].cFileName, entry.cFileName, sizeof entry.cFileName);
          names[count] = batch[count].cFileName;
          ++count;
        }
        more = FindNextFileA(search, &entry) != FALSE;
      }
      const CfgFilesReadAhead ahead(scan.cfgRootPath, scan.rootLength, names, count);
      for (std::size_t i = 0; i < count && !scan.full && !stopped(); ++i) readIntoTable(batch[i]);
    }
  };
  // Reads a batch of staged folders on this thread, their aircraft.cfg files
  // read ahead together, and marks each one read as soon as it is.
  const auto readBatch = [&](ScanState& state, std::unique_lock<std::mutex>& held, Batch& batch, std::size_t count) {
    const char* names[CfgFilesReadAhead::kBatch];
    for (std::size_t i = 0; i < count; ++i) names[i] = batch[i]->name;
    held.unlock();
    const CfgFilesReadAhead ahead(state.cfgRootPath, state.rootLength, names, count);
    for (std::size_t i = 0; i < count; ++i) {
      if (!stopped()) read(state, *batch[i]);
      held.lock();
      batch[i]->state = StagedFolder::kRead;
      changed.notify_all();
      if (i + 1 < count) held.unlock();
    }
  };

  // On one processor a helper could only take turns with this thread, and
  // staging its folders would be work for nothing.
  if (!HelperPlacement::AnotherProcessor()) {
    readRestIntoTable();
    return;
  }

  std::thread helper;
  HelperPlacement placement;
  try {
    auto helperState = std::make_unique<ScanState>();
    std::memcpy(helperState->cfgRootPath, scan.cfgRootPath, sizeof scan.cfgRootPath);
    helperState->rootLength = scan.rootLength;
    helperState->stop = scan.stop;
    helper = std::thread([&, state = std::move(helperState)] {
      const FolderWalkScope helperWalk(state->cfgRootPath);
      std::unique_lock<std::mutex> held(lock);
      Batch batch;
      while (const std::size_t count = take(held, true, batch)) readBatch(*state, held, batch, count);
    });
    // The helper should start on the folders at once, beside this thread.
    placement.MoveOff(helper);
  } catch (const std::bad_alloc&) {
    // No second thread: this one reads every folder itself.
  } catch (const std::system_error&) {
  }

  // Without memory for the list of folders, the rest of the enumeration is
  // read on this thread alone, after the folders listed so far.
  bool listFull = false;
  do {
    if (stopped()) break;
    if (!isCandidate(entry)) continue;
    const char* name = nullptr;
    try {
      name = listedNames.Add(entry.cFileName);
    } catch (const std::bad_alloc&) {
      listFull = true;
      break;
    }
    std::lock_guard<std::mutex> held(lock);
    try {
      folders.emplace_back();
    } catch (const std::bad_alloc&) {
      listFull = true;
      break;
    }
    folders.back().name = name;
    // The helper waits for a folder only when it has taken every one listed
    // before: only the folder that ends such a wait needs to wake it.
    if (nextToRead + 1 == folders.size()) changed.notify_all();
  } while (FindNextFileA(search, &entry));
  {
    std::lock_guard<std::mutex> held(lock);
    listed = true;
    changed.notify_all();
  }
  // By now the helper has long been running: the system may place it freely.
  placement.Release();

  // Publish in folder order, reading the next folder whenever the one due is
  // still being read by the helper.
  std::unique_lock<std::mutex> held(lock);
  for (std::size_t next = 0; next < folders.size() && !scan.full && !stopped();) {
    StagedFolder& due = folders[next];
    if (due.state != StagedFolder::kRead) {
      Batch batch;
      if (const std::size_t count = take(held, false, batch)) {
        readBatch(scan, held, batch, count);
      } else {
        changed.wait(held, [&] { return due.state == StagedFolder::kRead; });
      }
      continue;
    }
    held.unlock();
    if (due.unstaged) {
      WIN32_FIND_DATAA data;
      SetFindName(&data, due.name);
      readIntoTable(data);
    } else {
      Publish(scan, due);
    }
    due.packed.clear();
    held.lock();
    try {
      spare.push_back(std::move(due.packed));
    } catch (const std::bad_alloc&) {
      std::string().swap(due.packed);
    }
    ++next;
  }
  quit = true;
  changed.notify_all();
  held.unlock();
  if (helper.joinable()) helper.join();

  if (listFull) readRestIntoTable();
}

// Copies the staged entries of `folder` into the table after the published
// ones, raising the count after each entry's fields are all written.
void CAircraftLibrary::Publish(ScanState& scan, StagedFolder& folder) {
  if (folder.entries == 0) return;
  // The folder of every entry: the start of the aircraft.cfg path, built as
  // the folder's reading built it (which fitted, since it staged entries).
  char cfgPath[MAX_PATH];
  static_assert(sizeof cfgPath <= sizeof AircraftEntry::folder, "a folder path fits the field");
  std::size_t folderLength = 0;
  if (!BuildCfgPath(scan.cfgRootPath, scan.rootLength, folder.name, cfgPath, sizeof cfgPath, &folderLength)) return;
  std::size_t at = 0;
  for (int i = 0; i < folder.entries; ++i) {
    if (scan.count == kMaxAircraft) {
      // No record left for an accepted section: stop adding and say so.
      scan.full = true;
      m_full.store(true, std::memory_order_release);
      return;
    }
    PrefetchRecordForWriting(m_entries, scan.count + kPublishAhead);
    AircraftEntry& e = m_entries[scan.count];
    TakeField(folder.packed, at, e.title);
    TakeField(folder.packed, at, e.manufacturer);
    TakeField(folder.packed, at, e.type);
    TakeField(folder.packed, at, e.variation);
    CopyBytes(e.folder, cfgPath, folderLength);
    e.folder[folderLength] = '\0';
    TakeField(folder.packed, at, e.panel);
    // Release: a reader that sees the new count sees every field above.
    ++scan.count;
    m_count.store(scan.count, std::memory_order_release);
  }
}

void CAircraftLibrary::ReadAircraftCfg(ScanState& scan, const WIN32_FIND_DATAA& folder) {
  // Every read below sees one snapshot of this aircraft.cfg, checked on disk
  // once at the first read, instead of one check per key.
  ProfileSnapshotScope snapshot;

  // "<root>/<name>" and "<root>/<name>/aircraft.cfg", with this system's
  // separator in place of '/'; the root was built once
  // for the scan (its version and folder are the scan's own copies).
  std::size_t folderLength = 0;
  if (!BuildCfgPath(scan.cfgRootPath, scan.rootLength, folder.cFileName, scan.cfgFilePath, sizeof scan.cfgFilePath,
                    &folderLength)) {
    return;
  }
  // The aircraft.cfg path fitted, so its shorter folder path fits the field too.
  static_assert(sizeof scan.cfgFilePath <= sizeof AircraftEntry::folder, "a folder path fits the field");

  // The sections of one aircraft share a few panel folders: each one's panel
  // file is tested once per aircraft folder, not once per section. Names are
  // compared byte for byte, as the file system may tell "panel.VC" from
  // "panel.vc".
  PanelTests panelTests;

  char section[32];
  std::memcpy(section, kSectionPrefix, sizeof kSectionPrefix);  // "fltsim." and its terminator
  for (int n = 0;; ++n) {
    // A stop request is seen between sections too: one aircraft.cfg may hold
    // many thousands of them.
    if (scan.stop != nullptr && scan.stop->load(std::memory_order_acquire)) return;
    AircraftEntry& e = scan.staged == nullptr && scan.count < kMaxAircraft ? m_entries[scan.count] : scan.overflow;
    AppendDecimal(section + sizeof kSectionPrefix - 1, n);

    // A read returns the length of what it stored (a value holds no NUL):
    // no field is measured again.
    const DWORD titleRead =
        GetPrivateProfileStringA(section, "title", kMissing, scan.titleValue, kValueSize, scan.cfgFilePath);
    if (IsMissing(scan.titleValue)) return;  // the run of sections ends at the first gap

    const DWORD panelRead =
        GetPrivateProfileStringA(section, "panel", kMissing, scan.cfgValue, kValueSize, scan.cfgFilePath);
    // The panel value is kept here until the section is accepted: the
    // record's own field is written with the others, only for an entry.
    char panel[sizeof e.panel];
    std::size_t panelLength = 0;
    if (IsMissing(scan.cfgValue) || scan.cfgValue[0] == '\0') {
      panel[0] = '\0';
    } else {
      // A value that cannot be kept whole, or that points elsewhere, refuses the section.
      if (!IsSafePanelValue(scan.cfgValue)) continue;
      panelLength = ValueLength(panelRead);
      if (panelLength >= sizeof panel) continue;
      std::memcpy(panel, scan.cfgValue, panelLength + 1);
    }

    // "panel", or "panel.<value>": at most 6 + 49 characters.
    char panelFolder[100];
    if (!PanelFolderName(panel, panelFolder, sizeof panelFolder)) continue;
    const std::size_t panelFolderLength = std::strlen(panelFolder);
    int panelExists = panelTests.Find(panelFolder);
    if (panelExists < 0) {
      char panelFile[MAX_PATH];
      TextBuilder panelPath{panelFile, sizeof panelFile};
      if (!panelPath.Add(scan.cfgFilePath, folderLength) || !panelPath.Add(PATH_SEP) ||
          !panelPath.Add(panelFolder, panelFolderLength) || !panelPath.Add(PATH_SEP "panel.cfg")) {
        continue;
      }
      panelExists = _access(panelFile, 0) == 0 ? 1 : 0;
      panelTests.Remember(panelFolder, panelFolderLength, panelExists == 1);
    }
    if (panelExists == 0) continue;

    const std::size_t titleLength = CopyValue(e.title, scan.titleValue, titleRead);

    DWORD read =
        GetPrivateProfileStringA(section, "ui_manufacturer", kMissing, scan.cfgValue, kValueSize, scan.cfgFilePath);
    if (IsMissing(scan.cfgValue)) continue;
    const std::size_t manufacturerLength = CopyValue(e.manufacturer, scan.cfgValue, read);

    read = GetPrivateProfileStringA(section, "ui_type", kMissing, scan.cfgValue, kValueSize, scan.cfgFilePath);
    if (IsMissing(scan.cfgValue)) continue;
    const std::size_t typeLength = CopyValue(e.type, scan.cfgValue, read);

    read = GetPrivateProfileStringA(section, "ui_variation", kMissing, scan.cfgValue, kValueSize, scan.cfgFilePath);
    if (IsMissing(scan.cfgValue)) continue;
    const std::size_t variationLength = CopyValue(e.variation, scan.cfgValue, read);

    if (scan.staged != nullptr) {
      PackedFields fields;
      fields.Add(e.title, titleLength);
      fields.Add(e.manufacturer, manufacturerLength);
      fields.Add(e.type, typeLength);
      fields.Add(e.variation, variationLength);
      fields.Add(panel, panelLength);
      fields.AppendTo(scan.staging);
      ++scan.staged->entries;
      continue;
    }
    if (scan.count == kMaxAircraft) {
      // No record left for an accepted section: stop adding and say so.
      scan.full = true;
      m_full.store(true, std::memory_order_release);
      return;
    }
    std::memcpy(e.folder, scan.cfgFilePath, folderLength);
    e.folder[folderLength] = '\0';
    std::memcpy(e.panel, panel, panelLength + 1);
    // Release: a reader that sees the new count sees every field above.
    ++scan.count;
    m_count.store(scan.count, std::memory_order_release);
  }
}
