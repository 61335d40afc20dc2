// A synthetic aircraft library for the scan benchmarks, in two shapes.
// Realistic: aircraft.cfg files of 20 to 30 KB in 30 to 40 sections and 400
// to 500 lines, the [fltsim.N] sections first or among the others, mixed-case
// file, folder and section names, CRLF and LF line ends, quoted values,
// several panel folders per aircraft, texture-only and empty folders.
// Uniform: 10 to 20 KB files of about 17 sections, all laid out alike.
// Realistic with capitals: the same, but every second aircraft names its
// files and folders in capitals ("AIRCRAFT.CFG", "PANEL.VC/PANEL.CFG"), as
// older packages ship them.
// Realistic with traffic: the same, but every third folder an AI traffic
// model: many [fltsim.N] sections, each "panel=", and no panel folder.
#pragma once

#include <string>

struct LibraryShape {
  int aircraft = 2000;
  int variations = 5;  // per aircraft; the realistic shape varies it by up to 3
  bool realistic = true;
  bool capitals = false;  // realistic shape only
  // Realistic shape only: every third folder holds an AI traffic model, with
  // 20 to 60 liveries and no panel folder, as traffic packages install them.
  bool traffic = false;
};

// Writes the library under `simFolder` ("<simFolder>/Aircraft/..."), or
// reuses it when a finished library of the same shape is already there.
// Returns false with a message in `error` when it cannot be written.
bool EnsureLibrary(const std::string& simFolder, const LibraryShape& shape, std::string* error);
