// aircraft.cfg text for the tests: [fltsim.N] sections with the display keys
// the scan reads.
#pragma once

#include <string>
#include <vector>

struct CfgVariation {
  std::string title;  // "" gives "<manufacturer> <type> <variation>"
  std::string manufacturer;
  std::string type;
  std::string variation;
  std::string panel;  // the panel key, written only when not empty
};

// One complete section [fltsim.`n`], each line ended with `eol`, and an
// empty line after it.
std::string FltsimSection(int n, const CfgVariation& v, const std::string& eol = "\n");
// One section per variation, numbered from 0 in order.
std::string AircraftCfgText(const std::vector<CfgVariation>& variations, const std::string& eol = "\n");
