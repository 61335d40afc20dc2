#include "platform/files/path_case.h"

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

TEST(ResolvePathCase, FindsEachComponentWithoutRegardToCase) {
  TempDir dir;
  dir.Write("Aircraft/B737/Panel/Panel.CFG", "x");
  struct Case {
    const char* asked;
    const char* found;
  } cases[] = {
      {"Aircraft/B737/Panel/Panel.CFG", "Aircraft/B737/Panel/Panel.CFG"},  // as spelled
      {"aircraft/b737/panel/panel.cfg", "Aircraft/B737/Panel/Panel.CFG"},
      {"AIRCRAFT/b737/PANEL/panel.cfg", "Aircraft/B737/Panel/Panel.CFG"},
      // The rest of the path is kept from the first component that matches nothing.
      {"aircraft/b737/panel/panel.bak", "Aircraft/B737/Panel/panel.bak"},
      {"aircraft/missing/panel/panel.cfg", "Aircraft/missing/panel/panel.cfg"},
      // Empty components and "." are kept as they stand.
      {"aircraft//b737/./panel.cfg", "Aircraft//B737/./panel.cfg"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ResolvePathCase(dir / c.asked), dir / c.found) << c.asked;
  }
}

TEST(ResolvePathCase, PrefersTheEntrySpelledAsAskedThenTheSmallestName) {
  TempDir dir;
  dir.Write("a/panel.cfg", "lower");
  dir.Write("a/Panel.cfg", "mixed");
  dir.Write("a/PANEL.CFG", "upper");
  EXPECT_EQ(ResolvePathCase(dir / "a/Panel.cfg"), dir / "a/Panel.cfg");
  EXPECT_EQ(ResolvePathCase(dir / "a/pANEL.cfg"), dir / "a/PANEL.CFG");
}

// The variant for a path known to be missing as spelled says whether what it
// found exists, and gives the same path as the full resolution.
TEST(ResolvePathCase, MissingPathVariantTellsWhetherItFoundTheEntry) {
  TempDir dir;
  dir.Write("Aircraft/B737/Panel/Panel.CFG", "x");
  struct Case {
    const char* asked;
    const char* resolved;
    bool found;
  } cases[] = {
      {"Aircraft/B737/Panel/panel.cfg", "Aircraft/B737/Panel/Panel.CFG", true},  // only the last name differs
      {"Aircraft/B737/Panel/panel.bak", "Aircraft/B737/Panel/panel.bak", false},
      {"aircraft/b737/panel/panel.cfg", "Aircraft/B737/Panel/Panel.CFG", true},
      {"aircraft/b737/panel", "Aircraft/B737/Panel", true},
      {"aircraft/missing/panel.cfg", "Aircraft/missing/panel.cfg", false},
      {"Aircraft/B737/Panel/Panel.CFG/x", "Aircraft/B737/Panel/Panel.CFG/x", false},  // a file as a folder
      {"aircraft/b737/panel/panel.cfg/", "Aircraft/B737/Panel/Panel.CFG/", true},
  };
  for (const Case& c : cases) {
    bool found = !c.found;
    EXPECT_EQ(ResolveMissingPathCase(dir / c.asked, &found), dir / c.resolved) << c.asked;
    EXPECT_EQ(found, c.found) << c.asked;
    EXPECT_EQ(ResolvePathCase(dir / c.asked), dir / c.resolved) << c.asked;
  }
}
