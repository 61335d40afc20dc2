// The title entry and window section written into panel.cfg.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <string>
#include <vector>

#include "panel/gauge_window.h"
#include "tests/panel/panel_files.h"
#include "tests/support/env.h"
#include "tests/support/temp_dir.h"

namespace {

// Gives the panel before the add (`withNewWindow` false) or after it (true). Both come from the
// same lines, so the two texts differ by the title entry and the new section and nothing else;
// comments, blank lines and foreign sections must come through byte for byte.
std::string WorkedExamplePanel(const char* eol, bool withNewWindow) {
  std::string text = Lines({"// Example 737-800 panel", "// tuned by hand, do not lose", "", "[Default View]", "X=0",
                            "Y=0", "", "; popup windows", "[Window Titles]", "Window00=Main Panel", "Window01=Overhead",
                            "Window02=Radio Stack", "Window03=GPS"},
                           eol);
  // The new title belongs directly behind the last entry of its section, before the blank line
  // that ends it.
  if (withNewWindow) text += Lines({"Window04=Nimbex"}, eol);
  text += Lines(
      {"", "; main panel", "[Window00]", "file=main.bmp", "size_mm=1024", "gauge00=Example!Airspeed, 10, 10, 100, 100",
       "", "[Vcockpit01]", "texture=$vc01", "gauge00=Example!Clock, 0, 0, 50, 50"},
      eol);
  // The new section is expected at the end of the file, with no blank line between it and the last
  // key before it.
  if (withNewWindow) {
    text += Lines({"[Window04]", "size_mm=400,400", "window_size_ratio=1.000", "position=6", "visible=0",
                   "window_size=0.250,0.330", "Gauge00=Nimbex!Rectangular Green, 0, 0, 400, 359",
                   "Gauge01=NimbexControl!Nimbex Range Switch, 0, 359, 80, 40",
                   "Gauge02=NimbexControl!Nimbex Mode Switch, 320, 359, 80, 40"},
                  eol);
  }
  return text;
}

TEST(WindowWriter, WorkedExampleGivesExactlyTheseBytes) {
  // The panel's own line end must be used for added lines too, so a writer with a fixed line end
  // fails one of the two rounds.
  for (const char* eol : {"\r\n", "\n"}) {
    SCOPED_TRACE(eol[0] == '\r' ? "CRLF panel" : "LF panel");
    TempDir dir;
    const std::string before = WorkedExamplePanel(eol, false);
    const std::string panel = dir.Write("Aircraft/B737/panel/panel.cfg", before);
    CAircraftLibrary library;

    // Titles 00 to 03 are taken, which makes 4 the first free number. This call also makes the
    // backup, so it has to come before the write for panel.bak to hold the old text.
    ASSERT_EQ(library.PrepareWindowSlot(panel.c_str(), "Nimbex"), 4);
    ASSERT_TRUE(WriteGaugeWindow(panel.c_str(), 4, NimbexRequest("Nimbex!Rectangular Green", 0.25f, 0.33f, 6, false)));

    EXPECT_EQ(ReadFileOrFail(panel), WorkedExamplePanel(eol, true));
    EXPECT_EQ(ReadFileOrFail(dir / "Aircraft/B737/panel/panel.bak"), before);
  }
}

TEST(WindowWriter, ExistingWindowSectionKeepsItsOtherKeys) {
  TempDir dir;
  const std::string panel = dir.Write(
      "panel.cfg", Lines({"[Window Titles]", "Window00=Main", "Window01=GPS", "Window02=Radio", "Window03=Throttle", "",
                          "[Window04]", "Background_color=0,0,0", "size_mm=200,100", "position=2",
                          "gauge00=Old!Gauge, 0, 0, 10, 10", "ident=MY_POPUP", "", "[Vcockpit01]", "file=vc.bmp"},
                         "\r\n"));
  // The number is passed in directly, without a slot search: [Window04] exists although no title
  // names it, and the write has to merge into that section instead of adding a second one.
  ASSERT_TRUE(WriteGaugeWindow(panel.c_str(), 4, NimbexRequest("Nimbex!Rectangular Green", 0.25f, 0.33f, 6, false)));
  // Keys of the window are replaced where they stand (the stored spelling of
  // gauge00 kept); the missing ones follow the section's last key.
  EXPECT_EQ(ReadFileOrFail(panel), Lines({"[Window Titles]",
                                          "Window00=Main",
                                          "Window01=GPS",
                                          "Window02=Radio",
                                          "Window03=Throttle",
                                          "Window04=Nimbex",
                                          "",
                                          "[Window04]",
                                          "Background_color=0,0,0",
                                          "size_mm=400,400",
                                          "position=6",
                                          "gauge00=Nimbex!Rectangular Green, 0, 0, 400, 359",
                                          "ident=MY_POPUP",
                                          "window_size_ratio=1.000",
                                          "visible=0",
                                          "window_size=0.250,0.330",
                                          "Gauge01=NimbexControl!Nimbex Range Switch, 0, 359, 80, 40",
                                          "Gauge02=NimbexControl!Nimbex Mode Switch, 320, 359, 80, 40",
                                          "",
                                          "[Vcockpit01]",
                                          "file=vc.bmp"},
                                         "\r\n"));
}

// Each request is written to a fresh panel and read back through the profile engine, which checks
// the text of the numbers apart from their place in the file.
TEST(WindowWriter, ValuesOfTheRequest) {
  struct Case {
    float width, height;
    int position;
    bool visible;
    const char* windowSize;
    const char* positionText;
    const char* visibleText;
  };
  // Fractions are written with three decimals and are not clamped: -0.05 and 1.5 come out as
  // given. As a float, 0.0005 lies slightly above that value and so rounds up to 0.001. The 1e30
  // row needs 42 characters for its pair, which a short number buffer could not hold.
  const Case cases[] = {
      {0.25f, 0.33f, 6, false, "0.250,0.330", "6", "0"},
      {-0.05f, 1.5f, 0, true, "-0.050,1.500", "0", "1"},
      {1.0f, 0.0f, 8, true, "1.000,0.000", "8", "1"},
      {0.0005f, 12.3456f, 4, false, "0.001,12.346", "4", "0"},
      {1e30f, -2.0f, 2, false, "1000000015047466219876688855040.000,-2.000", "2", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.windowSize);
    TempDir dir;
    const std::string panel = dir.Write("panel.cfg", "[Window Titles]\n");
    ASSERT_TRUE(WriteGaugeWindow(panel.c_str(), 0,
                                 NimbexRequest("Nimbex!Round Red", c.width, c.height, c.position, c.visible)));
    EXPECT_EQ(ReadKey(panel, "Window00", "window_size"), c.windowSize);
    EXPECT_EQ(ReadKey(panel, "Window00", "position"), c.positionText);
    EXPECT_EQ(ReadKey(panel, "Window00", "visible"), c.visibleText);
  }
}

TEST(WindowWriter, GaugeNameIsReadNoFurtherThanItsField) {
  TempDir dir;
  const std::string panel = dir.Write("panel.cfg", "");
  // The helper leaves a terminator in the field, so a full field can only be made by overwriting
  // its bytes afterwards.
  GaugeWindowRequest request = NimbexRequest("", 0.25f, 0.33f, 6, false);
  // All 50 bytes used, no terminator in the field.
  for (char& c : request.gauge) c = 'g';
  ASSERT_TRUE(WriteGaugeWindow(panel.c_str(), 0, request));
  EXPECT_EQ(ReadKey(panel, "Window00", "Gauge00"), std::string(50, 'g') + ", 0, 0, 400, 359");
}

// Finds a locale whose decimal separator is a comma: an installed one, or one
// built with localedef into `dir` (set up through LOCPATH). Empty, with the
// reason in `why`, when the machine has none and cannot build one.
std::string CommaLocale(const TempDir& dir, std::string* why) {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8", "de_DE",
                           "German_Germany.1252", "de-DE"}) {
    // A successful call also switches the locale, hence the return to "C" before the name is
    // handed back; a null result leaves the locale as it was.
    if (std::setlocale(LC_NUMERIC, name) != nullptr) {
      std::setlocale(LC_NUMERIC, "C");
      return name;
    }
  }
#ifdef _WIN32
  (void)dir;
  *why = "the C run-time knows no comma-decimal locale here";
  return {};
#else
  const std::string folder = dir.MakeDir("locales");
  const std::string command = "localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8' >/dev/null 2>&1";
  // The exit code is not looked at, because the setlocale call below shows whether a usable locale
  // was built.
  std::system(command.c_str());
  // Must be set before setlocale, which looks there for the built locale. It stays set on success,
  // since the caller selects the same name again later.
  SetEnvVar("LOCPATH", folder);
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
    std::setlocale(LC_NUMERIC, "C");
    return "de_DE.UTF-8";
  }
  UnsetEnvVar("LOCPATH");
  *why = "no comma-decimal locale is installed and localedef could not build de_DE.UTF-8";
  return {};
#endif
}

// Brings the comma to C++ streams, which take it from the global std::locale, while printf follows
// setlocale. The test sets both, so number formatting by either route would show a comma.
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(WindowWriter, CommaDecimalLocaleStillWritesPoints) {
  TempDir dir;
  // Read before CommaLocale can change the variable, and copied in the next line because the
  // pointer may not outlive that change. The null check is kept for the end, where unset and empty
  // are restored differently.
  const char* const priorLocPath = std::getenv("LOCPATH");
  const std::string savedLocPath = priorLocPath != nullptr ? priorLocPath : "";
  std::string why;
  const std::string comma = CommaLocale(dir, &why);
  if (comma.empty()) GTEST_SKIP() << why;

  // What a GUI toolkit does at start-up on a German desktop.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  ASSERT_NE(std::setlocale(LC_ALL, comma.c_str()), nullptr);
  // The locale object owns the new facet and deletes it. A locale combined this way has no name,
  // so making it global leaves the C locale chosen above in place.
  const std::locale savedCpp = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  char probe[16];
  // Shows that the comma is really in force. Without this probe the test could pass in a locale
  // that prints points anyway.
  std::snprintf(probe, sizeof probe, "%.3f", 0.25);
  const std::string printed = probe;

  const std::string panel = dir.Write("panel.cfg", "[Window Titles]\r\nWindow00=Main\r\n");
  const bool written =
      WriteGaugeWindow(panel.c_str(), 1, NimbexRequest("Nimbex!Rectangular Green", 0.25f, 0.33f, 6, false)).ok;

  // The C++ locale goes back first: installing a named one also resets the C locale, so the
  // setlocale call has to follow to have the last word. The assertions wait until after this
  // block, because a failing ASSERT leaves the test and would carry the comma into later tests.
  std::locale::global(savedCpp);
  std::setlocale(LC_ALL, saved.c_str());
  if (priorLocPath != nullptr) {
    SetEnvVar("LOCPATH", savedLocPath);
  } else {
    UnsetEnvVar("LOCPATH");
  }

  ASSERT_EQ(printed, "0,250") << "the locale " << comma << " does not write decimal commas";
  ASSERT_TRUE(written);
  EXPECT_NE(ReadFileOrFail(panel).find("\r\nwindow_size=0.250,0.330\r\n"), std::string::npos);
}

// A panel file that cannot be written stays as it was, and the caller hears so.
class WriteFailure : public ::testing::Test {
 protected:
  // Members are initialised in the order they are declared: the folder and the text must stand
  // before `panel`, whose initialiser writes the file.
  TempDir dir;
  const std::string text = Lines({"[Window Titles]", "Window00=Main", "", "[Window00]", "file=main.bmp"}, "\r\n");
  std::string panel = dir.Write("panel/panel.cfg", text);
  GaugeWindowRequest request = NimbexRequest("Nimbex!Rectangular Green", 0.25f, 0.33f, 6, false);
  void SetUp() override { AgeFile(panel); }
};

TEST_F(WriteFailure, ReadOnlyPanelFile) {
  ASSERT_EQ(::chmod(panel.c_str(), 0444), 0);
  // Taken after the chmod, which changes the mode but not the modification time, so the stamp
  // covers just the write attempt.
  const FileStamp before = Stamp(panel);
  const FileResult r = WriteGaugeWindow(panel.c_str(), 1, request);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, EACCES);
  EXPECT_TRUE(Stamp(panel) == before);
  // The listing catches a temporary file left behind by the refused write.
  EXPECT_EQ(ListDir(dir / "panel"), std::vector<std::string>{"panel.cfg"});
}

#ifndef _WIN32
TEST_F(WriteFailure, DiskFull) {
  const FileStamp before = Stamp(panel);
  // Room for the title entry alone, not for the window section: written one
  // key at a time, the panel would keep a title without its window.
  const long room = static_cast<long>(text.size() + std::string("Window01=Nimbex\r\n").size());
  // The limit is 61 bytes of panel plus 17 for the title line, 78 in all. The child's verdict
  // travels in its exit code: 0 for a refusal with EFBIG, 1 for a write that claims success, 2 for
  // another error. What the child did to the files is then checked from the parent.
  const int code = RunWithFileSizeLimit(room, [&] {
    const FileResult r = WriteGaugeWindow(panel.c_str(), 1, request);
    return r.ok ? 1 : r.error == EFBIG ? 0 : 2;
  });
  EXPECT_EQ(code, 0);
  EXPECT_TRUE(Stamp(panel) == before);
  EXPECT_EQ(ListDir(dir / "panel"), std::vector<std::string>{"panel.cfg"});
}

#endif

// One stamp covers both calls, so neither may touch the panel. The second uses window 1, a valid
// number, and a copy of the request, so the null title alone is the cause of its EINVAL.
TEST_F(WriteFailure, RequestThatCannotBeWritten) {
  const FileStamp before = Stamp(panel);
  EXPECT_EQ(WriteGaugeWindow(panel.c_str(), -1, request).error, EINVAL);
  GaugeWindowRequest noTitle = request;
  noTitle.title = nullptr;
  EXPECT_EQ(WriteGaugeWindow(panel.c_str(), 1, noTitle).error, EINVAL);
  EXPECT_TRUE(Stamp(panel) == before);
}

}  // namespace
