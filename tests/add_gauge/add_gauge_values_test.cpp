/*
 * Checks the values and message texts used when a gauge is added to an aircraft's panel, mostly as
 * tables of inputs and expected results. The number, gauge, report and path tests need nothing on
 * disk. The aircraft lookup runs on a library that has scanned a small simulator tree in a
 * temporary folder, with the settings redirected there first. The error texts are built straight
 * from errno values, and the containment check resolves real symbolic links, so it is built only
 * where the platform is not Windows.
 */
#include "panel/add_gauge_values.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/path_sep.h"
#include "tests/support/aircraft_cfg.h"
#include "tests/support/env.h"
#include "tests/support/temp_dir.h"

namespace {

// Fills an entry as if a scan had found it. Each snprintf is bounded by its own field, so a longer
// text is cut without notice; a test that depends on a length needs a field that can hold it. The
// title is fixed because no test here looks at it.
void SetEntry(AircraftEntry* e, const char* manufacturer, const char* type, const char* variation, const char* folder,
              const char* panel) {
  std::snprintf(e->manufacturer, sizeof e->manufacturer, "%s", manufacturer);
  std::snprintf(e->type, sizeof e->type, "%s", type);
  std::snprintf(e->variation, sizeof e->variation, "%s", variation);
  std::snprintf(e->folder, sizeof e->folder, "%s", folder);
  std::snprintf(e->panel, sizeof e->panel, "%s", panel);
  std::snprintf(e->title, sizeof e->title, "%s", "t");
}

}  // namespace

// Only the first eight characters count: "123456789" gives 12345678, and a 9 after eight blanks is
// never reached, so the read fails. Leading blanks and tabs are skipped, a sign is taken, and
// reading stops at the first other character, as in "12abc". There is no range check: -5 and 150
// both succeed.
TEST(ReadPercent, ReadsTheLeadingWholeNumberOfTheFirstEightCharacters) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"25", true, 25},  {"  33", true, 33}, {"12abc", true, 12},           {"-5", true, -5},
      {"+7", true, 7},   {"150", true, 150}, {"123456789", true, 12345678}, {"", false, 0},
      {"abc", false, 0}, {"-", false, 0},    {"        9", false, 0},       {"\t\t42", true, 42},
  };
  for (const Case& c : cases) {
    // No row expects -999, so a call that reports success without storing a number is caught.
    // After a failed read the value is left unchecked.
    int value = -999;
    EXPECT_EQ(ReadPercent(c.text, &value), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(value, c.value) << '"' << c.text << '"';
    }
  }
}

TEST(PercentToFraction, PrintsAsTheWholePercentDividedByAHundred) {
  // Every percentage of up to five digits prints with three decimals as n/100.
  for (int n : {-99999, -5, 0, 1, 12, 25, 33, 50, 99, 100, 150, 4567, 99999}) {
    char printed[32];
    std::snprintf(printed, sizeof printed, "%.3f", static_cast<double>(PercentToFraction(n)));
    char expected[32];
    // The expected text is made with whole numbers only, so it carries no rounding of its own:
    // 4567 gives 45 and 67, printed as "45.670". The sign is printed apart because -5 / 100 is 0
    // in integer division and would lose the minus; -5 becomes "-0.050".
    std::snprintf(expected, sizeof expected, "%s%d.%02d0", n < 0 ? "-" : "", (n < 0 ? -n : n) / 100,
                  (n < 0 ? -n : n) % 100);
    EXPECT_STREQ(printed, expected) << n;
  }
}

// An index of -1 selects nothing. Without a shape the text falls back to "NoGaugeDefined", and a
// colour is then joined to it directly. The blank belongs to the shape's part, which is why shape
// 0 without a colour ends in a space.
TEST(BuildGaugeText, CombinesShapeAndColour) {
  struct Case {
    int shape, colour;
    const char* text;
  } cases[] = {
      {0, 0, "Nimbex!Rectangular Green"}, {0, 1, "Nimbex!Rectangular Amber"},    {1, 0, "Nimbex!Circular Green"},
      {1, 1, "Nimbex!Circular Amber"},    {-1, 0, "Nimbex!NoGaugeDefinedGreen"}, {-1, -1, "Nimbex!NoGaugeDefined"},
      {0, -1, "Nimbex!Rectangular "},
  };
  for (const Case& c : cases) {
    char gauge[50];
    BuildGaugeText(c.shape, c.colour, gauge);
    EXPECT_STREQ(gauge, c.text);
  }
}

// The key is the window number plus one, so window 4 is reached with Shift-5 and window 8 with
// Shift-9, the last single digit. From window 9 on the hint follows on the same line instead of a
// new one.
TEST(BuildReportText, AddsTheShiftLineUpToWindowEightAndTheViewMenuFromNine) {
  EXPECT_EQ(BuildReportText("/sim/a/panel/panel.cfg", 4),
            "Panel Successfully Updated.\n\nPanel file: /sim/a/panel/panel.cfg\nWindow added: Window04\n"
            "(should be accessible through Shift-5 keypress)");
  EXPECT_EQ(BuildReportText("p", 0),
            "Panel Successfully Updated.\n\nPanel file: p\nWindow added: Window00\n"
            "(should be accessible through Shift-1 keypress)");
  EXPECT_EQ(BuildReportText("p", 8),
            "Panel Successfully Updated.\n\nPanel file: p\nWindow added: Window08\n"
            "(should be accessible through Shift-9 keypress)");
  EXPECT_EQ(BuildReportText("p", 9),
            "Panel Successfully Updated.\n\nPanel file: p\nWindow added: Window09"
            " (accessible through the 'View' menu)");
  // Two digits are a minimum width, not a limit: 4 is written as "04", while 123 keeps all its
  // digits.
  EXPECT_EQ(BuildReportText("p", 123),
            "Panel Successfully Updated.\n\nPanel file: p\nWindow added: Window123"
            " (accessible through the 'View' menu)");
}

// The entry's panel text is a suffix of the folder name: empty means "panel", and "ga" means
// "panel.ga". The other texts are only filler here.
TEST(BuildPanelPath, UsesThePanelFolderOfTheEntryAndRefusesWhatDoesNotFit) {
  AircraftEntry e{};
  char path[MAX_PATH];
  SetEntry(&e, "m", "t", "v", "/sim/Aircraft/c172", "");
  ASSERT_TRUE(BuildPanelPath(e, path));
  EXPECT_STREQ(path, "/sim/Aircraft/c172" PATH_SEP "panel" PATH_SEP "panel.cfg");
  SetEntry(&e, "m", "t", "v", "/sim/Aircraft/c172", "ga");
  ASSERT_TRUE(BuildPanelPath(e, path));
  EXPECT_STREQ(path, "/sim/Aircraft/c172" PATH_SEP "panel.ga" PATH_SEP "panel.cfg");
  // A folder of 250 characters leaves no room for "/panel/panel.cfg".
  SetEntry(&e, "m", "t", "v", std::string(250, 'f').c_str(), "");
  // The 250 characters and the 16 of "/panel/panel.cfg" make 266, more than MAX_PATH, which is 260
  // in the Windows API and includes the closing null.
  EXPECT_FALSE(BuildPanelPath(e, path));
}

TEST(FindAircraftEntry, TakesTheFirstEntryThatMatchesWithoutRegardToAsciiCase) {
  TempDir sim;
  // Writes one aircraft with a single section and the panel file in its default folder. The folder
  // name is also the section's first text, so "a" and "b" differ there although their other three
  // texts are equal.
  auto aircraft = [&](const std::string& folder, const char* manufacturer, const char* type, const char* variation) {
    sim.Write("SimObjects/Airplanes/" + folder + "/aircraft.cfg",
              FltsimSection(0, {folder, manufacturer, type, variation, ""}));
    sim.Write("SimObjects/Airplanes/" + folder + "/panel/panel.cfg", "[Window Titles]\n");
  };
  aircraft("a", "Generic", "Trainer", "Red");
  aircraft("b", "Generic", "Trainer", "Red");  // same texts in another folder
  aircraft("c", "Soci\xe9t\xe9", "Jet", "Blue");
  CAircraftLibrary library;
  // Settings go to the test's own folder, never to the user's (on Windows
  // the tests run in a throwaway Wine prefix).
  EnvVar xdg("XDG_CONFIG_HOME");  // restored when the test ends
  // This has to come before SelectVersion, which records the chosen version in the settings file.
  xdg.Set(sim / "config");
  // The version must be FSX before the scan, because the aircraft were written under
  // SimObjects/Airplanes, where FSX keeps them.
  library.SelectVersion(kSimFsx);
  library.Scan(sim.path().c_str());
  ASSERT_EQ(library.GetCount(), 3);

  // The test does not assume whether the scan finds "a" or "b" first. It only requires that no
  // earlier entry is "Generic", which is enough because those two are the only ones by that
  // manufacturer.
  const int generic = FindAircraftEntry(library, "GENERIC", "trainer", "rED");
  ASSERT_GE(generic, 0);
  // Of the two folders with the same texts, the first in the table is taken.
  for (int i = 0; i < generic; ++i) EXPECT_STRNE(library.GetEntry(i)->manufacturer, "Generic");
  // Only ASCII letters are folded: an accented letter must match exactly.
  EXPECT_GE(FindAircraftEntry(library, "SOCI\xe9T\xe9", "JET", "blue"), 0);
  // The bytes e9 and c9 are the small and the capital accented E in Latin-1. They differ, so the
  // lookup returns -1, its answer for no match.
  EXPECT_EQ(FindAircraftEntry(library, "SOCI\xc9T\xc9", "JET", "blue"), -1);
  // Each of these texts occurs in some entry, but no single entry has all three.
  EXPECT_EQ(FindAircraftEntry(library, "Generic", "Trainer", "Blue"), -1);
}

namespace {

TEST(DescribeFileError, SaysWhyInPlainWords) {
  const struct {
    int error;
    const char* words;
  } cases[] = {
      {EACCES, "panel.cfg or its folder is read-only"},
      {EPERM, "panel.cfg or its folder is locked against changes (immutable or append-only)"},
      {EROFS, "the disk is read-only"},
      {ENOSPC, "the disk is full"},
#ifdef EDQUOT
      {EDQUOT, "the disk is full"},
#endif
      {EFBIG, "the file is too large"},
      {ENOMEM, "there is not enough memory"},
      {EIO, "the disk reported an input/output error"},
      {ENOENT, "panel.cfg or its folder is missing"},
      {EISDIR, "panel.cfg is a folder"},
      {ELOOP, "panel.cfg is a symbolic link that leads round in a circle"},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeFileError(c.error, "panel.cfg"), c.words) << c.error;
  // Anything else still names the error rather than saying nothing.
  EXPECT_NE(DescribeFileError(EXDEV, "panel.cfg").find(std::to_string(EXDEV)), std::string::npos);

  // Each of the longer texts puts the reason from DescribeFileError into a sentence and then says
  // in what state the files were left.
  EXPECT_EQ(ReadFailedText(EIO),
            "The panel file could not be read: the disk reported an input/output error.\n"
            "Nothing was changed.");
  EXPECT_EQ(PanelLockedText(EACCES),
            "The panel file cannot be changed: panel.cfg or its folder is read-only.\n"
            "Nothing was changed; no backup was made.");
  EXPECT_EQ(BackupFailedText(ENOSPC),
            "The backup copy panel.bak could not be written: the disk is full.\n"
            "The panel file was left as it was; nothing was added.");
  EXPECT_EQ(PanelWriteFailedText(FileResult{false, ENOSPC}),
            "The panel file could not be written: the disk is full.\nIt was left as it was; nothing was added.");
  // The third member changes the message: without it the file "was left as it was", with it the
  // user is warned of a loss. Only a fragment is compared, so the rest of the wording may change.
  EXPECT_NE(PanelWriteFailedText(FileResult{false, EIO, true}).find("may be lost"), std::string::npos);
}

#ifndef _WIN32
// Symbolic links made by the test: the Linux side.
TEST(CheckPanelInside, FollowsLinksAndAcceptsOnlyTheSimulatorAndItsAircraftFolder) {
  TempDir dir;
  const std::string sim = dir.MakeDir("sim");
  const std::string plane = sim + "/SimObjects/Airplanes/Plane";
  dir.Write("sim/SimObjects/Airplanes/Plane/panel/panel.cfg", "[Window Titles]\n");
  dir.Write("sim/SimObjects/Airplanes/Other/panel/panel.cfg", "[Window Titles]\n");
  dir.Write("home/notes.cfg", "mine\n");
  dir.Write("home/panel/panel.cfg", "mine\n");
  // Aircraft kept on another disk, linked into the simulator.
  dir.Write("disk2/Airplanes/Far/panel/panel.cfg", "[Window Titles]\n");
  // Only the parent is made here. symlink creates no missing folders, and it fails if "Airplanes"
  // itself already exists.
  dir.MakeDir("sim2/SimObjects");
  ASSERT_EQ(::symlink((dir / "disk2/Airplanes").c_str(), (dir / "sim2/SimObjects/Airplanes").c_str()), 0);
  // `at` is relative to the temporary folder, and everything before its last slash is created
  // first. For EvilDir that is just the aircraft folder, since "panel" itself is the link.
  auto link = [&](const std::string& target, const std::string& at) {
    dir.MakeDir(at.substr(0, at.rfind('/')));
    ASSERT_EQ(::symlink(target.c_str(), (dir / at).c_str()), 0);
  };
  // A relative target counts from the folder that holds the link: from Shared/panel, "../.." is
  // Airplanes. The file belongs to another aircraft but is still inside the simulator, so it is
  // accepted.
  link("../../Other/panel/panel.cfg", "sim/SimObjects/Airplanes/Shared/panel/panel.cfg");
  link(dir / "home/notes.cfg", "sim/SimObjects/Airplanes/Evil/panel/panel.cfg");
  link(dir / "home/panel", "sim/SimObjects/Airplanes/EvilDir/panel");
  link(dir / "home/gone.cfg", "sim/SimObjects/Airplanes/Dangling/panel/panel.cfg");

  // A refusal and a failure look different: a panel that resolves to a place outside gives false
  // with error 0, a missing one gives false with ENOENT. "Far" is accepted although it resolves to
  // the second disk, because the panel still lies in its own aircraft's resolved folder.
  const struct {
    std::string simFolder;
    std::string aircraft;
    bool inside;
    int error;
  } cases[] = {
      {sim, plane, true, 0},
      {sim + "/", dir / "SIM/simobjects/airplanes/plane", true, 0},  // letter case, trailing separator
      {sim, sim + "/SimObjects/Airplanes/Shared", true, 0},
      {sim, sim + "/SimObjects/Airplanes/Evil", false, 0},
      {sim, sim + "/SimObjects/Airplanes/EvilDir", false, 0},
      {dir / "sim2", dir / "sim2/SimObjects/Airplanes/Far", true, 0},
      {sim, sim + "/SimObjects/Airplanes/Dangling", false, ENOENT},
      {sim, sim + "/SimObjects/Airplanes/Missing", false, ENOENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.aircraft);
    // Starting from the opposite of the expected answer proves that the call sets the flag in
    // every row, also when it returns an error.
    bool inside = !c.inside;
    const FileResult r =
        CheckPanelInside((c.aircraft + "/panel/panel.cfg").c_str(), c.simFolder.c_str(), c.aircraft.c_str(), &inside);
    EXPECT_EQ(r.error, c.error);
    EXPECT_EQ(inside, c.inside);
  }
}
#endif

}  // namespace
