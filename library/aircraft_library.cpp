#include "library/aircraft_library.h"

#include <cstring>
#include <memory>
#include <type_traits>

#include "platform/memory/large_block.h"
#include "platform/text.h"

static_assert(std::is_trivially_default_constructible<AircraftEntry>::value &&
                  std::is_trivially_destructible<AircraftEntry>::value,
              "records are plain bytes: the block is freed without destroying them");

// The table is one block of kMaxAircraft records, left unfilled: a scan
// writes each record before it counts it, and nothing reads past the count.
// Its 13 MB are first written by the first scan, so the block is one that
// the system can give in huge pages.
CAircraftLibrary::CAircraftLibrary()
    : m_entries(static_cast<AircraftEntry*>(AllocateLargeBlock(sizeof(AircraftEntry) * kMaxAircraft))) {
  std::uninitialized_default_construct_n(m_entries, kMaxAircraft);  // trivial: nothing is written
}

CAircraftLibrary::~CAircraftLibrary() { FreeLargeBlock(m_entries); }

bool EntryMatches(const AircraftEntry& entry, const char* manufacturer, const char* type, const char* variation) {
  return _stricmp(entry.manufacturer, manufacturer) == 0 && (type == nullptr || _stricmp(entry.type, type) == 0) &&
         (variation == nullptr || _stricmp(entry.variation, variation) == 0);
}

bool PanelFolderName(const char* panel, char* buffer, std::size_t size) {
  // Built by hand: the scan names a panel folder for every section it reads.
  const std::size_t valueLength = std::strlen(panel);
  const std::size_t length = valueLength == 0 ? 5 : 6 + valueLength;
  if (length >= size) return false;
  std::memcpy(buffer, "panel.", 6);
  std::memcpy(buffer + 6, panel, valueLength);
  buffer[length] = '\0';
  return true;
}
