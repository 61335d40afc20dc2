/*
 * Composes aircraft.cfg text by plain concatenation, without escaping, so field values reach the
 * text exactly as given.
 */
#include "tests/support/aircraft_cfg.h"

std::string FltsimSection(int n, const CfgVariation& v, const std::string& eol) {
  // Manufacturer "A", type "B" and variation "C" give "A B C"; empty parts still leave their
  // spaces.
  const std::string title = v.title.empty() ? v.manufacturer + " " + v.type + " " + v.variation : v.title;
  std::string text = "[fltsim." + std::to_string(n) + "]" + eol + "title=" + title + eol;
  if (!v.panel.empty()) text += "panel=" + v.panel + eol;
  text += "ui_manufacturer=" + v.manufacturer + eol + "ui_type=" + v.type + eol + "ui_variation=" + v.variation + eol;
  return text + eol;
}

std::string AircraftCfgText(const std::vector<CfgVariation>& variations, const std::string& eol) {
  std::string text;
  for (std::size_t i = 0; i < variations.size(); ++i) text += FltsimSection(static_cast<int>(i), variations[i], eol);
  return text;
}
