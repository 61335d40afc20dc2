#include "library/aircraft_library.h"

#include <cstring>

#include "platform/text.h"

// The table is one block of kMaxAircraft records, left unfilled: a scan
// writes each record before it counts it, and nothing reads past the count.
CAircraftLibrary::CAircraftLibrary() : m_entries(new AircraftEntry[kMaxAircraft]) {}

CAircraftLibrary::~CAircraftLibrary() { delete[] m_entries; }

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
