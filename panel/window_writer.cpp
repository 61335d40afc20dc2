// The title entry and the window section of one gauge window, written into a
// panel file in one atomic replacement.
#include <cerrno>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <iterator>
#include <system_error>

#include "panel/gauge_window.h"
#include "platform/profile/profile.h"
#include "platform/text.h"

namespace {

// Design size of the window and the places of its three gauges, in the
// window's design units.
constexpr int kDesignSize = 400;
constexpr int kDisplayHeight = 359;
constexpr int kSwitchWidth = 80;
constexpr int kSwitchHeight = 40;
constexpr int kModeSwitchLeft = 320;

// Writes `value` with three decimals, as "%.3f" does in the "C" locale, at
// `out` and returns the end, or nullptr when it does not fit before `end`.
// std::to_chars ignores the locale: a desktop whose locale writes decimal
// commas (setlocale(LC_ALL, "") in the GUI) must still get "0.250", which the
// simulator reads.
char* FormatThreeDecimals(char* out, char* end, double value) {
  const std::to_chars_result r = std::to_chars(out, end, value, std::chars_format::fixed, 3);
  return r.ec == std::errc() ? r.ptr : nullptr;
}

// "%.3f,%.3f" of the two fractions, each widened to double.
bool FormatWindowSize(char* buffer, std::size_t size, float width, float height) {
  if (size == 0) return false;
  char* const end = buffer + size - 1;  // room for the terminator
  char* p = FormatThreeDecimals(buffer, end, width);
  if (p == nullptr || p == end) return false;
  *p++ = ',';
  p = FormatThreeDecimals(p, end, height);
  if (p == nullptr) return false;
  *p = '\0';
  return true;
}

}  // namespace

bool FormatWindowName(char* buffer, std::size_t size, int window) {
  return FormatFits(buffer, size, "Window%02d", window);
}

FileResult WriteGaugeWindow(const char* panelPath, int window, const GaugeWindowRequest& request) {
  const FileResult invalid{false, EINVAL};
  if (window < 0 || request.title == nullptr) return invalid;
  char name[32];
  if (!FormatWindowName(name, sizeof name, window)) return invalid;

  char sizeMm[32];
  char position[16];
  char windowSize[128];
  char gauge00[128];
  char gauge01[96];
  char gauge02[96];
  // The gauge name is a fixed field; it is read no further than the field.
  const void* nul = std::memchr(request.gauge, '\0', sizeof request.gauge);
  const int gaugeLength = static_cast<int>(nul != nullptr ? static_cast<const char*>(nul) - request.gauge
                                                          : static_cast<std::ptrdiff_t>(sizeof request.gauge));
  if (!FormatFits(sizeMm, sizeof sizeMm, "%d,%d", kDesignSize, kDesignSize) ||
      !FormatFits(position, sizeof position, "%d", request.position) ||
      !FormatWindowSize(windowSize, sizeof windowSize, request.widthFraction, request.heightFraction) ||
      !FormatFits(gauge00, sizeof gauge00, "%.*s, 0, 0, %d, %d", gaugeLength, request.gauge, kDesignSize,
                  kDisplayHeight) ||
      !FormatFits(gauge01, sizeof gauge01, "NimbexControl!Nimbex Range Switch, 0, %d, %d, %d", kDisplayHeight,
                  kSwitchWidth, kSwitchHeight) ||
      !FormatFits(gauge02, sizeof gauge02, "NimbexControl!Nimbex Mode Switch, %d, %d, %d, %d", kModeSwitchLeft,
                  kDisplayHeight, kSwitchWidth, kSwitchHeight)) {
    return invalid;
  }

  // The title entry first, then the section's keys in their order; one
  // replacement of the file, so a crash or a full disk never leaves a title
  // without its window or half a window section.
  const ProfileWrite writes[] = {
      {"Window Titles", name, request.title},
      {name, "size_mm", sizeMm},
      {name, "window_size_ratio", "1.000"},
      {name, "position", position},
      {name, "visible", request.visible ? "1" : "0"},
      {name, "window_size", windowSize},
      {name, "Gauge00", gauge00},
      {name, "Gauge01", gauge01},
      {name, "Gauge02", gauge02},
  };
  return WritePrivateProfileStrings(panelPath, writes, std::size(writes));
}
