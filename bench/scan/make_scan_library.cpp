// Writes the synthetic aircraft library of the scan benchmark, or leaves it
// when it is already there.   make_scan_library <sim-folder>
#include <cstdio>
#include <string>

#include "bench/scan/library_gen.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_scan_library <sim-folder>\n");
    return 2;
  }
  std::string error;
  if (!EnsureLibrary(argv[1], LibraryShape{}, &error)) {
    std::fprintf(stderr, "make_scan_library: %s\n", error.c_str());
    return 1;
  }
  std::printf("library ready in %s/Aircraft\n", argv[1]);
  return 0;
}
