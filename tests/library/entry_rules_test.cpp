// Which entries a list selection names, and the folder of an entry's panel.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "library/aircraft_library.h"

namespace {

// Checks which entries a manufacturer, type and variation pick out, and how a panel value becomes
// a folder name in a buffer of limited size.
AircraftEntry Entry(const char* manufacturer, const char* type, const char* variation) {
  AircraftEntry e{};
  std::strcpy(e.manufacturer, manufacturer);
  std::strcpy(e.type, type);
  std::strcpy(e.variation, variation);
  return e;
}

TEST(EntryMatches, ComparesTheGivenFieldsWithoutRegardToAsciiCase) {
  const AircraftEntry e = Entry("Kestrel", "K-172 Skyhawk", "Rivi\xE8re Blue");
  struct Case {
    const char* manufacturer;
    // Null leaves this field out of the comparison, so "Kestrel" alone matches; a given text must
    // equal the whole field, so "K-172" fails against "K-172 Skyhawk".
    const char* type;
    const char* variation;
    bool matches;
  } const cases[] = {
      {"Kestrel", nullptr, nullptr, true},
      {"KESTREL", nullptr, nullptr, true},
      {"Kestre", nullptr, nullptr, false},
      {"Kestrel ", nullptr, nullptr, false},
      {"kestrel", "k-172 SKYHAWK", nullptr, true},
      {"Kestrel", "K-172", nullptr, false},
      {"Kestrel", "K-172 Skyhawk", "RIVI\xE8RE BLUE", true},
      // Only ASCII letters fold: an 8-bit letter must match as it is.
      {"Kestrel", "K-172 Skyhawk", "Rivi\xC8re Blue", false},
      {"Osprey", "K-172 Skyhawk", "Rivi\xE8re Blue", false},
  };
  for (const Case& c : cases) {
    // A std::string cannot be built from a null pointer, so an omitted field is shown as "-".
    SCOPED_TRACE(std::string(c.manufacturer) + " / " + (c.type ? c.type : "-") + " / " +
                 (c.variation ? c.variation : "-"));
    EXPECT_EQ(EntryMatches(e, c.manufacturer, c.type, c.variation), c.matches);
  }
}

TEST(PanelFolderName, IsPanelOrPanelDotValueAndNeverCut) {
  char name[16];
  ASSERT_TRUE(PanelFolderName("", name, sizeof name));
  EXPECT_STREQ(name, "panel");
  ASSERT_TRUE(PanelFolderName("IFR", name, sizeof name));
  EXPECT_STREQ(name, "panel.IFR");
  ASSERT_TRUE(PanelFolderName("123456789", name, sizeof name));  // 15 characters
  EXPECT_STREQ(name, "panel.123456789");
  // "panel." takes 6 characters, so with these ten and the ending NUL 17 bytes are needed, one
  // more than name holds.
  EXPECT_FALSE(PanelFolderName("1234567890", name, sizeof name));
  // The size includes the NUL: "panel" needs 6 bytes.
  EXPECT_FALSE(PanelFolderName("", name, 5));
}

}  // namespace
