/*
 * Turns a template's font and dialog units into Qt terms. DialogFont picks the font, BaseUnitsOf
 * measures it, and DialogUnitsToPixels scales position and size by those base units through
 * MulDiv.
 */
#include "platform/mfc/dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <cstdint>
#include <cstring>

namespace mfc {

DialogBaseUnits BaseUnitsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Average of the 52 letters, rounded: (width / 26 + 1) / 2.
  return DialogBaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  const std::int64_t half = (c > 0 ? c : -c) / 2;
  const bool negative = (product < 0) != (c < 0);
  // Adding half the divisor to the magnitude and restoring the sign last rounds both signs alike:
  // 7 * 6 / 4 gives (42 + 2) / 4 = 11, and -7 * 6 / 4 gives -11.
  const std::int64_t magnitude = ((product < 0 ? -product : product) + half) / (c > 0 ? c : -c);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy) {
  return QRect(DialogXToPixels(units, x), DialogYToPixels(units, y), DialogXToPixels(units, cx),
               DialogYToPixels(units, cy));
}

QFont DialogFont(const char* fontName, int pointSize) {
  const bool shellFont = fontName == nullptr || *fontName == '\0' || std::strcmp(fontName, "MS Shell Dlg") == 0 ||
                         std::strcmp(fontName, "MS Shell Dlg 2") == 0;
  if (shellFont) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // A size of 8 becomes 9; zero or a negative size also gives 9, since Qt needs a positive point
    // size.
    font.setPointSize(pointSize > 0 ? pointSize + 1 : 9);
    return font;
  }
  QFont font(QString::fromLatin1(fontName));
  font.setPointSize(pointSize > 0 ? pointSize : 9);
  return font;
}

}  // namespace mfc
