// The scan against a plain reference scan (listings, one profile read per key,
// one existence test per section) over generated libraries with the odd cases
// of real ones: mixed-case names, several panel folders per aircraft, missing
// panel folders and display keys, texture-only and empty folders.
#include <gtest/gtest.h>

#include "bench/scan/library_gen.h"
#include "bench/scan/reference_scan.h"
#include "library/aircraft_library.h"
#include "tests/support/temp_dir.h"

TEST(ScanReference, EntriesEqualThePlainScanOnGeneratedLibraries) {
  struct Case {
    const char* name;
    LibraryShape shape;
  } cases[] = {
      {"realistic", LibraryShape{150, 5, true}},
      {"uniform", LibraryShape{30, 5, false}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::string error;
    ASSERT_TRUE(EnsureLibrary(dir.path(), c.shape, &error)) << error;
    const std::vector<ReferenceEntry> expected = ReferenceScan(dir.path(), kMaxAircraft);
    ASSERT_GT(expected.size(), 100u) << c.name;

    CAircraftLibrary lib;
    lib.SetVersion(kSimFs2004);
    lib.Scan(dir.path().c_str());
    EXPECT_EQ(FirstDifference(expected, LibraryEntries(lib)), "") << c.name;
    EXPECT_FALSE(lib.IsFull());
    // A second scan on the same table gives the same list.
    lib.Scan(dir.path().c_str());
    EXPECT_EQ(FirstDifference(expected, LibraryEntries(lib)), "") << c.name;
  }
}
