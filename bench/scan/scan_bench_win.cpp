// Windows build: times the library scan against the plain reading of the
// same aircraft.cfg files through the Win32 file calls, on a warm cache,
// best of N runs each. (The Linux build has the fuller scan_bench.cpp.)
//
//   scan_bench [sim-folder] [runs]
//
// The synthetic library is generated into sim-folder (default: a fixed
// folder under the temporary folder) unless it is already there.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/scan/floor.h"
#include "bench/scan/library_gen.h"
#include "library/aircraft_library.h"
#include "platform/path_sep.h"

namespace {

using Clock = std::chrono::steady_clock;

double Millis(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

std::string DefaultFolder() {
  std::error_code ec;
  const std::filesystem::path tmp = std::filesystem::temp_directory_path(ec);
  return ((ec ? std::filesystem::path("/tmp") : tmp) / "gaugefit-scan-bench").string();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string sim = argc > 1 ? argv[1] : DefaultFolder();
  const int runs = argc > 2 ? std::atoi(argv[2]) : 9;
  if (runs < 1) {
    std::fprintf(stderr, "usage: scan_bench [sim-folder] [runs>=1]\n");
    return 2;
  }
  std::string error;
  const auto genStart = Clock::now();
  if (!EnsureLibrary(sim, LibraryShape{}, &error)) {
    std::fprintf(stderr, "scan_bench: %s\n", error.c_str());
    return 1;
  }
  std::printf("library: %s (ready in %.0f ms)\n", sim.c_str(), Millis(Clock::now() - genStart));

  const std::string root = sim + PATH_SEP "Aircraft";
  CAircraftLibrary lib;
  lib.SetVersion(kSimFs2004);

  // Warm the page cache and the code once before timing.
  const std::size_t bytes = ReadEveryCfg(root);
  lib.Scan(sim.c_str());

  double bestRead = 1e300;
  double bestScan = 1e300;
  for (int r = 0; r < runs; ++r) {
    auto t0 = Clock::now();
    const std::size_t n = ReadEveryCfg(root);
    auto t1 = Clock::now();
    lib.Scan(sim.c_str());
    auto t2 = Clock::now();
    if (n != bytes) std::fprintf(stderr, "warning: the library changed during the run\n");
    bestRead = std::min(bestRead, Millis(t1 - t0));
    bestScan = std::min(bestScan, Millis(t2 - t1));
  }
  std::printf("aircraft.cfg bytes: %zu\n", bytes);
  std::printf("entries: %d%s\n", lib.GetCount(), lib.IsFull() ? " (table full)" : "");
  std::printf("read every aircraft.cfg (floor): %.2f ms (best of %d)\n", bestRead, runs);
  std::printf("Scan:                            %.2f ms (best of %d)\n", bestScan, runs);
  std::printf("ratio scan/floor: %.2f\n", bestScan / bestRead);
  // One line to quote.
  std::printf("floor %.1f ms, scan %.1f ms, ratio %.2f (%d entries, best of %d)\n", bestRead, bestScan,
              bestScan / bestRead, lib.GetCount(), runs);
  return 0;
}
