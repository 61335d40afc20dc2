// Adding the gauge window to a large panel file (about 1 MB, 60 windows with
// many gauge lines, CRLF) against a plain copy of the same bytes (read, then
// the same atomic replacement). Both are timed in the same run, best of N.
//
//   panel_bench [iterations] [folder]
//
// The folder (default: a new one under $TMPDIR or /tmp) should be on the disk
// whose figures matter; every write is flushed to it.
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "library/aircraft_library.h"
#include "panel/gauge_window.h"
#include "platform/files/atomic_file.h"
#include "platform/files/files.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWindows = 60;
constexpr int kGaugesPerWindow = 290;

std::string LargePanel() {
  std::string text = "// Large panel for timing\r\n\r\n[Window Titles]\r\n";
  char line[160];
  for (int w = 0; w < kWindows; ++w) {
    std::snprintf(line, sizeof line, "Window%02d=Popup window %d\r\n", w, w);
    text += line;
  }
  for (int w = 0; w < kWindows; ++w) {
    std::snprintf(line, sizeof line,
                  "\r\n[Window%02d]\r\nfile=window%02d.bmp\r\nsize_mm=1024,768\r\nposition=%d\r\nvisible=0\r\n", w, w,
                  w % 9);
    text += line;
    for (int g = 0; g < kGaugesPerWindow; ++g) {
      std::snprintf(line, sizeof line, "gauge%02d=ExampleModule!Instrument_%03d_%02d, %d, %d, 120, 120\r\n", g, g, w,
                    (g * 37) % 900, (g * 53) % 700);
      text += line;
    }
  }
  return text;
}

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
  const int iterations = argc > 1 ? std::atoi(argv[1]) : 15;
  std::string folder;
  if (argc > 2) {
    folder = argv[2];
  } else {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/panel-bench-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("mkdtemp");
      return 1;
    }
    folder = pattern;
  }
  if (iterations < 1) {
    std::fprintf(stderr, "usage: panel_bench [iterations >= 1] [folder]\n");
    return 2;
  }

  const std::string original = LargePanel();
  const std::string panel = folder + "/panel.cfg";
  const std::string copy = folder + "/copy.cfg";
  CAircraftLibrary library;
  GaugeWindowRequest request;
  request.title = "Nimbex";
  std::snprintf(request.gauge, sizeof request.gauge, "%s", "Nimbex!Rectangular Green");
  request.widthFraction = 0.25f;
  request.heightFraction = 0.33f;
  request.position = 6;

  double bestAdd = 1e300, bestSlot = 1e300, bestWrite = 1e300, bestCopy = 1e300, bestCopyFile = 1e300;
  for (int i = 0; i < iterations; ++i) {
    if (!ReplaceFileAtomically(panel, original)) {
      std::fprintf(stderr, "cannot write %s\n", panel.c_str());
      return 1;
    }

    // Baseline 1: read the panel and replace a file with the same bytes.
    Clock::time_point t0 = Clock::now();
    std::string bytes;
    if (!ReadWholeFile(panel, &bytes) || !ReplaceFileAtomically(copy, bytes)) {
      std::fprintf(stderr, "plain copy failed\n");
      return 1;
    }
    bestCopy = std::min(bestCopy, Ms(Clock::now() - t0));

    // Baseline 2: the platform's whole-file copy.
    t0 = Clock::now();
    if (!CopyFileA(panel.c_str(), copy.c_str(), FALSE)) {
      std::fprintf(stderr, "CopyFileA failed\n");
      return 1;
    }
    bestCopyFile = std::min(bestCopyFile, Ms(Clock::now() - t0));

    // The add: window-number search and backup, then the window entries.
    t0 = Clock::now();
    const int window = library.PrepareWindowSlot(panel.c_str(), "Nimbex");
    const Clock::time_point t1 = Clock::now();
    const bool written = window >= 0 && WriteGaugeWindow(panel.c_str(), window, request);
    const Clock::time_point t2 = Clock::now();
    if (window != kWindows || !written) {
      std::fprintf(stderr, "adding the window failed: slot %d, written %d\n", window, written ? 1 : 0);
      return 1;
    }
    bestSlot = std::min(bestSlot, Ms(t1 - t0));
    bestWrite = std::min(bestWrite, Ms(t2 - t1));
    bestAdd = std::min(bestAdd, Ms(t2 - t0));
  }

  std::printf("panel file: %zu bytes, %d windows, CRLF; best of %d runs in %s\n", original.size(), kWindows, iterations,
              folder.c_str());
  std::printf("plain copy (read + atomic write): %8.3f ms\n", bestCopy);
  std::printf("CopyFileA:                        %8.3f ms\n", bestCopyFile);
  std::printf("add window (slot + backup):       %8.3f ms\n", bestSlot);
  std::printf("add window (write entries):       %8.3f ms\n", bestWrite);
  std::printf("add window (total):               %8.3f ms\n", bestAdd);
  std::printf("ratio add / plain copy:           %8.2f\n", bestAdd / bestCopy);

  if (argc <= 2) {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
  return 0;
}
