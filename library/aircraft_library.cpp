#include "library/aircraft_library.h"

// The table is one block of kMaxAircraft records, left unfilled: a scan
// writes each record before it counts it, and nothing reads past the count.
CAircraftLibrary::CAircraftLibrary() : m_entries(new AircraftEntry[kMaxAircraft]) {}

CAircraftLibrary::~CAircraftLibrary() { delete[] m_entries; }
