// A synthetic aircraft library for the scan benchmark: aircraft folders with
// realistic aircraft.cfg files (10 to 20 KB, CRLF line ends, comments, the
// usual engineering sections, mixed-case section names) and panel folders.
#pragma once

#include <string>

struct LibraryShape {
  int aircraft = 2000;
  int variations = 5;
};

// Writes the library under `simFolder` ("<simFolder>/Aircraft/..."), or
// reuses it when a finished library of the same shape is already there.
// Returns false with a message in `error` when it cannot be written.
bool EnsureLibrary(const std::string& simFolder, const LibraryShape& shape, std::string* error);
