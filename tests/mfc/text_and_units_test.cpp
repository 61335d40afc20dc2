// Decoding of 8-bit texts for display, case keys, and dialog units.
#include <QFontMetrics>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/mfc/dialog_units.h"
#include "platform/mfc/text_codec.h"
#include "tests/mfc/test_dialog.h"

using mfc::DecodeForDisplay;

// Each rejected row breaks one rule of UTF-8. The overlong rows would both decode to a plain
// slash, and the row above the limit to U+110000, one past the last code point.
TEST(TextCodec, ValidUtf8IsStrict) {
  struct Case {
    const char* bytes;
    bool valid;
  } cases[] = {
      {"plain ASCII", true},
      {"Rivi\xC3\xA8re", true},     // è
      {"\xE2\x82\xAC", true},       // €
      {"\xF0\x9F\x9B\xA9", true},   // a four-byte character
      {"Rivi\xE8re", false},        // Windows-1252 è
      {"\xC3", false},              // cut short
      {"\xC0\xAF", false},          // overlong
      {"\xE0\x80\xAF", false},      // overlong
      {"\xED\xA0\x80", false},      // surrogate
      {"\xF4\x90\x80\x80", false},  // above U+10FFFF
      {"\x80", false},              // lone continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(mfc::IsValidUtf8(c.bytes, std::strlen(c.bytes)), c.valid) << c.bytes;
}

TEST(TextCodec, DecodesUtf8ElseWindows1252) {
  EXPECT_EQ(DecodeForDisplay(QByteArray("Rivi\xC3\xA8re")), QString::fromUtf8("Rivière"));
  // 0xE8 announces a three-byte character, but the r after it is no continuation byte, so the
  // whole text is read as Windows-1252.
  EXPECT_EQ(DecodeForDisplay(QByteArray("Rivi\xE8re")), QString::fromUtf8("Rivière"));
  // The 0x80..0x9F block differs from Latin-1; undefined bytes stay controls.
  const QString high = DecodeForDisplay(QByteArray("\x80\x8A\x99\x9F\x81"));
  // One character per byte; a wrong size must stop the test here, before the indexing below.
  ASSERT_EQ(high.size(), 5);
  EXPECT_EQ(high[0].unicode(), 0x20AC);
  EXPECT_EQ(high[1].unicode(), 0x0160);
  EXPECT_EQ(high[2].unicode(), 0x2122);
  EXPECT_EQ(high[3].unicode(), 0x0178);
  EXPECT_EQ(high[4].unicode(), 0x0081);
  EXPECT_EQ(DecodeForDisplay(QByteArray("\xFF")), QString(QChar(0xFF)));
}

TEST(TextCodec, CaseKeysFoldBeyondAscii) {
  EXPECT_EQ(mfc::CaseKey("AERO"), mfc::CaseKey("aero"));
  // A hex escape takes in every hex digit that follows; these end only because T and t are none.
  EXPECT_EQ(mfc::CaseKey("\xC3\x89TOILE"), mfc::CaseKey("\xC3\xA9toile"));  // UTF-8 É / é
  EXPECT_EQ(mfc::CaseKey("\xC9toile"), mfc::CaseKey("\xE9TOILE"));          // 1252 É / é
  EXPECT_NE(mfc::CaseKey("Etoile"), mfc::CaseKey("\xC3\x89toile"));         // accents count
}

TEST(DialogUnits, ConvertWithRoundingAsThePlatformDoes) {
  EXPECT_EQ(mfc::MulDiv(61, 6, 4), 92);  // 91.5 rounds up
  EXPECT_EQ(mfc::MulDiv(7, 6, 4), 11);   // 10.5
  EXPECT_EQ(mfc::MulDiv(5, 13, 8), 8);   // 8.125
  // -10.5 goes to -11: halves round away from zero, not upwards.
  EXPECT_EQ(mfc::MulDiv(-7, 6, 4), -11);
  const mfc::DialogBaseUnits units{6, 13};
  // Horizontal values are scaled by 6/4 and vertical ones by 13/8: 252 gives 378, 249 gives
  // 404.625 and so 405, 61 gives 92, and 16 gives 26.
  EXPECT_EQ(mfc::DialogUnitsToPixels(units, 252, 249, 61, 16), QRect(378, 405, 92, 26));
  EXPECT_EQ(mfc::DialogUnitsToPixels(units, 0, 0, 320, 272), QRect(0, 0, 480, 442));
}

TEST(DialogUnits, BaseUnitsComeFromTheFont) {
  QFont font = mfc::DialogFont("MS Shell Dlg", 8);
  EXPECT_EQ(font.pointSize(), 9);
  const QFontMetrics metrics(font);
  const mfc::DialogBaseUnits units = mfc::BaseUnitsOf(font);
  EXPECT_EQ(units.y, metrics.height());
  const double average = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0;
  // Rounding the average to a whole pixel moves it by 0.5 at most; the rest is slack for floating
  // point.
  EXPECT_NEAR(units.x, average, 0.51);
  // A larger font gives larger units, so a template keeps its proportions.
  font.setPointSize(18);
  const mfc::DialogBaseUnits large = mfc::BaseUnitsOf(font);
  EXPECT_GT(large.x, units.x);
  EXPECT_GT(large.y, units.y);
}

TEST(DialogUnits, ControlsArePlacedFromTheDialogFont) {
  TestDialog dialog;
  QRect closeGeometry, radioGeometry, window;
  mfc::DialogBaseUnits units{0, 0};
  RunDialog(dialog, [&] {
    // Measured from the running window's own font, so the expected geometry holds whatever font
    // the machine supplies. Everything is copied out here, while the widgets exist.
    units = mfc::BaseUnitsOf(dialog.GetSafeHwnd()->font());
    closeGeometry = ControlWidget(dialog, IDCANCEL)->geometry();
    radioGeometry = ControlWidget(dialog, IDC_T_RADIO_B)->geometry();
    window = dialog.GetSafeHwnd()->rect();
  });
  // Still 0 if the body never ran, in which case the comparisons below would mean nothing.
  ASSERT_GT(units.x, 0);
  // These numbers repeat the template's rows for Close and radio B and must change with them. With
  // units of 6 by 13, Close would be at 210, 211 and measure 75 by 23.
  EXPECT_EQ(closeGeometry, mfc::DialogUnitsToPixels(units, 140, 130, 50, 14));
  EXPECT_EQ(radioGeometry, mfc::DialogUnitsToPixels(units, 80, 10, 20, 10));
  EXPECT_EQ(window.size(), mfc::DialogUnitsToPixels(units, 0, 0, 200, 150).size());
}
