// Dialog units to pixels, as the platform does it: the horizontal base unit
// is the average width of the letters "A".."Z" "a".."z" of the dialog font,
// the vertical one the font's height; x pixels = x * base / 4, y pixels =
// y * base / 8, each rounded to the nearest pixel. So a template keeps its
// proportions at any font size.
#pragma once

#include <QFont>
#include <QRect>

namespace mfc {

struct DialogBaseUnits {
  int x;  // average letter width in pixels
  int y;  // font height in pixels
};

DialogBaseUnits BaseUnitsOf(const QFont& font);

// a * b / c rounded half away from zero, in 64 bits.
int MulDiv(int a, int b, int c);

QRect DialogUnitsToPixels(const DialogBaseUnits& units, int x, int y, int cx, int cy);
inline int DialogXToPixels(const DialogBaseUnits& units, int x) { return MulDiv(x, units.x, 4); }
inline int DialogYToPixels(const DialogBaseUnits& units, int y) { return MulDiv(y, units.y, 8); }

// The font of a template. "MS Shell Dlg" and "MS Shell Dlg 2" name the
// desktop's own dialog font: the desktop's general UI font, one point larger
// than asked (an 8-point shell font reads like 9 points on other desktops).
// Other names are taken as font families at the size asked.
QFont DialogFont(const char* fontName, int pointSize);

}  // namespace mfc
