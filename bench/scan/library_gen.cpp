/*
 * Builds a tree of made-up aircraft folders for the scan benchmark and keeps it between runs. Each
 * aircraft.cfg is composed as one string, by a uniform or a realistic recipe that also tells which
 * panel folders to make, and then written out. Remainders of the folder number pick names,
 * spellings and odd cases, while one generator, passed by reference throughout, supplies sizes and
 * values. Its state carries over from folder to folder, so adding, dropping or reordering a draw
 * changes the files built later. A marker written last tells a finished library from a partial
 * one.
 */
#include "bench/scan/library_gen.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Small deterministic generator, so every run builds the same library.
struct Rng {
  std::uint64_t state;
  std::uint32_t Next() {
    // A linear congruential step modulo 2^64, where unsigned overflow is the wrap it needs. The
    // low bits of such a state repeat quickly, so the shift drops 33 of them and returns the upper
    // 31.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state >> 33);
  }
  // Both ends are included: Range(4, 12) takes Next() modulo 9, giving 0 to 8, and adds 4. hi must
  // be at least lo; at lo - 1 the modulus would be zero.
  int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1)); }
  // Moves in steps of one hundred-thousandth of the span and stays below hi: Real(0, 400) gives at
  // most 399.996.
  double Real(double lo, double hi) { return lo + (hi - lo) * (Next() % 100000) / 100000.0; }
};

// WriteRealisticFolder indexes this with a literal 14, and kLiveries is indexed with a literal 8,
// so the lengths and those numbers have to change together.
const char* const kMakers[] = {"Boeing",  "Airbus",     "Cessna",       "Piper",  "Beechcraft", "Douglas", "Lockheed",
                               "Embraer", "Bombardier", "de Havilland", "Fokker", "Mooney",     "Grumman", "Extra"};
const char* const kLiveries[] = {"Blue", "Red", "Silver", "Classic", "Cargo", "Executive", "Trainer", "Floats"};

// CRLF line ends, as the simulator's tools write them.
struct Cfg {
  std::string text;
  Cfg& Line(const std::string& s) {
    text += s;
    text += "\r\n";
    return *this;
  }
};

std::string Num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", v);
  return buf;
}

// The first shape: every file alike in layout, [fltsim.N] sections first.
std::string UniformCfg(int index, const LibraryShape& shape, Rng& rng, std::string* panelSuffix) {
  const std::string maker = kMakers[static_cast<size_t>(index) % (sizeof kMakers / sizeof kMakers[0])];
  const std::string model = "M" + std::to_string(100 + index % 700);
  Cfg c;
  c.Line("// Aircraft configuration, generated for benchmarking").Line("");
  // Every third aircraft has a virtual cockpit panel for its later variations.
  *panelSuffix = index % 3 == 0 ? "vc" : "";
  for (int v = 0; v < shape.variations; ++v) {
    const std::string name = maker + " " + model + " " + kLiveries[(index + v) % 8];
    // Odd variations get the section name in capitals, so a scan that compares names exactly would
    // miss every second one.
    c.Line((v % 2 ? "[FLTSIM." : "[fltsim.") + std::to_string(v) + "]");
    c.Line("title=" + name);
    c.Line("sim=" + model);
    c.Line("model=");
    // In aircraft 0, variations 0 to 2 leave the value empty and 3 onwards name vc, so a shape of
    // three or fewer variations never names the vc folder it still gets.
    c.Line(!panelSuffix->empty() && v >= 3 ? "panel=" + *panelSuffix : "panel=");
    c.Line("sound=");
    c.Line("texture=" + std::to_string(v));
    c.Line("kb_checklists=" + model + "_check");
    c.Line("kb_reference=" + model + "_ref");
    c.Line("atc_id=N" + std::to_string(1000 + index * 7 + v));
    c.Line("atc_airline=");
    c.Line("atc_flight_number=");
    c.Line("ui_manufacturer=\"" + maker + "\"");
    c.Line("ui_type=" + model);
    c.Line("ui_variation=" + std::string(kLiveries[(index + v) % 8]));
    c.Line("ui_typerole=\"Commercial Airliner\"");
    c.Line("ui_createdby=\"Benchmark\"");
    // The doubled backslashes put a backslash and an n in the file, so the whole description stays
    // one line of the section.
    c.Line(
        "description=A generated aircraft for timing the library scan. It carries a long text, as real "
        "ones do, so that the section is not trivially short.\\n\\nVariation " +
        std::to_string(v) + ".");
    c.Line("");
  }
  c.Line("[General]")
      .Line("atc_type=" + maker)
      .Line("atc_model=" + model)
      .Line("editable=1")
      .Line("performance=\"Cruise speed\\t" + std::to_string(rng.Range(90, 480)) + " kts\"")
      .Line("category=airplane")
      .Line("");
  c.Line("[WEIGHT_AND_BALANCE]");
  c.Line("max_gross_weight=" + Num(rng.Real(2000, 400000)));
  c.Line("empty_weight=" + Num(rng.Real(1000, 200000)));
  c.Line("reference_datum_position=0.0, 0.0, 0.0");
  c.Line("empty_weight_CG_position=" + Num(rng.Real(-5, 5)) + ", 0.0, 0.0");
  // The bound is drawn afresh at each test, so the loop makes 4 to 12 passes and uses one number
  // per test, the failing one included. Drawing it once beforehand would shift all later values.
  for (int s = 0; s < rng.Range(4, 12); ++s) {
    c.Line("station_load." + std::to_string(s) + "=" + Num(rng.Real(0, 400)) + ", " + Num(rng.Real(-30, 30)) +
           ", 0.0, 0.0  ; station " + std::to_string(s));
  }
  c.Line("");
  c.Line("[flight_tuning]")
      .Line("cruise_lift_scalar=1.0")
      .Line("parasite_drag_scalar=1.0")
      .Line("induced_drag_scalar=1.0")
      .Line("elevator_effectiveness=1.0")
      .Line("aileron_effectiveness=1.0")
      .Line("rudder_effectiveness=1.0")
      .Line("pitch_stability=1.0")
      .Line("roll_stability=1.0")
      .Line("yaw_stability=1.0")
      .Line("");
  c.Line("[GeneralEngineData]").Line("engine_type=" + std::to_string(rng.Range(0, 5)));
  const int engines = rng.Range(1, 4);
  for (int e = 0; e < engines; ++e) {
    c.Line("Engine." + std::to_string(e) + "=" + Num(rng.Real(-10, 10)) + ", " + Num(rng.Real(-30, 30)) + ", 0.0");
  }
  c.Line("fuel_flow_scalar=1.0").Line("min_throttle_limit=-0.25").Line("");
  c.Line("[Contact_Points]");
  c.Line("// Class, longitudinal, lateral, vertical, impact damage, brake map, wheel radius, steer angle");
  const int points = rng.Range(20, 60);
  for (int p = 0; p < points; ++p) {
    c.Line("point." + std::to_string(p) + "=" + std::to_string(rng.Range(1, 4)) + ", " + Num(rng.Real(-60, 60)) + ", " +
           Num(rng.Real(-60, 60)) + ", " + Num(rng.Real(-10, 2)) +
           ", 1500, 0, 0.5, 0.0, 0.5, 2.5, 0.9, 4.0, 4.0, 0, 200.0, 200.0");
  }
  c.Line("static_pitch=" + Num(rng.Real(-3, 3))).Line("static_cg_height=" + Num(rng.Real(2, 12))).Line("");
  c.Line("[Views]").Line("eyepoint=" + Num(rng.Real(-40, 60)) + ", -1.5, 3.2").Line("");
  c.Line("[Radios]")
      .Line("Audio.1=1")
      .Line("Com.1=1, 1")
      .Line("Com.2=1, 1")
      .Line("Nav.1=1, 1, 1")
      .Line("Nav.2=1, 1, 0")
      .Line("Adf.1=1")
      .Line("Transponder.1=1")
      .Line("Marker.1=1")
      .Line("");
  c.Line("[airplane_geometry]")
      .Line("wing_area=" + Num(rng.Real(150, 5500)))
      .Line("wing_span=" + Num(rng.Real(30, 210)))
      .Line("wing_root_chord=" + Num(rng.Real(4, 40)))
      .Line("wing_dihedral=" + Num(rng.Real(0, 7)))
      .Line("wing_sweep=" + Num(rng.Real(0, 37)))
      .Line("");
  c.Line("[Reference Speeds]")
      .Line("flaps_up_stall_speed=" + Num(rng.Real(40, 150)))
      .Line("full_flaps_stall_speed=" + Num(rng.Real(35, 120)))
      .Line("cruise_speed=" + Num(rng.Real(90, 480)))
      .Line("max_indicated_speed=" + Num(rng.Real(120, 400)))
      .Line("");
  c.Line("[autopilot]")
      .Line("autopilot_available=1")
      .Line("flight_director_available=1")
      .Line("default_vertical_speed=1800.0")
      .Line("autothrottle_available=1")
      .Line("pitch_takeoff_ga=8.0")
      .Line("");
  c.Line("[LIGHTS]");
  for (int l = 0; l < rng.Range(6, 14); ++l) {
    c.Line("light." + std::to_string(l) + "=" + std::to_string(rng.Range(1, 5)) + ", " + Num(rng.Real(-60, 60)) + ", " +
           Num(rng.Real(-60, 60)) + ", " + Num(rng.Real(-5, 10)) + ", fx_navred");
  }
  c.Line("");
  // Pad with the maintenance log comments some repaints carry, to a size
  // between 10 and 20 KB.
  const std::size_t target = static_cast<std::size_t>(rng.Range(10 * 1024, 20 * 1024));
  c.Line("[keyboard_response]").Line("elevator=150, 250").Line("aileron=150, 250").Line("rudder=150, 250");
  int note = 0;
  // Each pass adds a whole line, so the text ends at or just past the target. A file whose
  // variations already exceed it gets no note.
  while (c.text.size() < target) {
    c.Line("; repaint note " + std::to_string(note++) +
           ": livery adjusted, textures converted, contact points "
           "checked against the manual");
  }
  return c.text;
}

// The realistic shape: each file 20 to 30 KB in 30 to 40 sections and 400 to
// 500 lines, as the simulators' own and add-on aircraft ship them.
const char* const kOtherSections[] = {"General",
                                      "WEIGHT_AND_BALANCE",
                                      "flight_tuning",
                                      "GeneralEngineData",
                                      "piston_engine",
                                      "propeller",
                                      "Contact_Points",
                                      "Views",
                                      "Radios",
                                      "airplane_geometry",
                                      "Reference Speeds",
                                      "autopilot",
                                      "LIGHTS",
                                      "keyboard_response",
                                      "electrical",
                                      "hydraulic_system",
                                      "pneumatic_system",
                                      "brakes",
                                      "gear_warning_system",
                                      "direction_indicators",
                                      "attitude_indicators",
                                      "turn_indicators",
                                      "exits",
                                      "effects",
                                      "fuel",
                                      "flaps.0",
                                      "flaps.1",
                                      "stall_warning",
                                      "pitot_static",
                                      "forcefeedback",
                                      "smokesystem",
                                      "TurbineEngineData",
                                      "jet_engine",
                                      "fuel_dump",
                                      "Sound",
                                      "EFFECTS",
                                      "Engine.0",
                                      "vertical_speed_indicators",
                                      "airspeed_indicators",
                                      "altimeters"};
constexpr int kOtherSectionCount = static_cast<int>(sizeof kOtherSections / sizeof kOtherSections[0]);

const char* const kSectionSpellings[] = {"fltsim.", "FLTSIM.", "FltSim.", "fltsim."};
// Entries 1 to 3 also name the extra panel folders in RealisticCfg, so their places matter. The
// three empty entries make a draw from all six come out empty about half the time.
const char* const kPanelValues[] = {"", "vc", "IFR", "2D", "", ""};

struct Lines {
  std::string text;
  const char* end;
  int count = 0;
  void Add(const std::string& s) {
    text += s;
    text += end;
    ++count;
  }
};

// One [fltsim.N] section: its keys in one of a few orders, some values
// quoted, a long description; without ui_variation when `dropVariation`.
void FltsimSection(Lines& c, int index, int v, const std::string& maker, const std::string& model,
                   const std::string& panel, bool dropVariation, Rng& rng) {
  const std::string livery = kLiveries[(index + v) % 8];
  const bool quote = rng.Range(0, 2) == 0;
  const auto q = [quote](const std::string& s) { return quote ? "\"" + s + "\"" : s; };
  c.Add("[" + std::string(kSectionSpellings[(index + v) % 4]) + std::to_string(v) + "]");
  // Later swaps address keys by position: 0 is title, 3 is panel, 14 is ui_type. Adding a key
  // before those moves the swaps to other keys. From v = 4 the title carries the number, which
  // keeps titles in a file distinct after the eight liveries start over.
  std::vector<std::string> keys = {
      "title=" + maker + " " + model + " " + livery + (v > 3 ? " " + std::to_string(v) : ""),
      "sim=" + model,
      "model=" + std::string(v % 3 == 0 ? "" : "heavy"),
      "panel=" + panel,
      "sound=",
      "texture=" + std::string(v == 0 ? "" : livery),
      "kb_checklists=" + model + "_check",
      "kb_reference=" + model + "_ref",
      "atc_id=N" + std::to_string(1000 + index * 7 + v),
      "atc_airline=" + std::string(v % 2 ? "SPEEDBIRD" : ""),
      "atc_flight_number=" + std::to_string(rng.Range(1, 9999)),
      "atc_heavy=0",
      "atc_parking_types=GATE,RAMP",
      "ui_manufacturer=" + q(maker),
      "ui_type=" + q(model),
      "ui_typerole=\"Commercial Airliner\"",
      "ui_createdby=\"Add-on team " + std::to_string(index % 40) + "\"",
      "visual_damage=1",
      "description=A " + maker + " " + model + " in the " + livery +
          " livery.\\n\\nRepainted and re-tuned; see the notes in the documentation folder for the panel options "
          "and the known issues of this variation."};
  if (!dropVariation) keys.push_back("ui_variation=" + q(livery));
  // Most files list the title first; some list the display keys first.
  if ((index + v) % 5 == 0) std::swap(keys[0], keys[14]);
  // The last key is ui_variation, or description where ui_variation was dropped, so the panel
  // value can come at the very end of a section.
  if ((index + v) % 7 == 0) std::swap(keys[3], keys[keys.size() - 1]);
  for (const std::string& k : keys) c.Add(k);
  c.Add("");
}

// `traffic`: an AI traffic model's file, 20 to 60 sections of liveries, each
// naming no panel, and no panel folder.
std::string RealisticCfg(int index, const LibraryShape& shape, bool traffic, Rng& rng,
                         std::vector<std::string>* panelFolders) {
  const std::string maker = kMakers[static_cast<size_t>(index) % (sizeof kMakers / sizeof kMakers[0])];
  const std::string model = "M" + std::to_string(100 + index % 700);
  Lines c{std::string(), index % 3 == 0 ? "\n" : "\r\n"};
  const int variations =
      traffic ? rng.Range(20, 60) : rng.Range(std::max(1, shape.variations - 3), shape.variations + 3);
  const int sections = traffic ? variations + rng.Range(15, 25) : rng.Range(30, 40);
  const int lines = traffic ? variations * 21 + rng.Range(150, 250) : rng.Range(400, 500);
  const std::size_t bytes =
      static_cast<std::size_t>(rng.Range(20 * 1024, 30 * 1024) + (traffic ? variations * 900 : 0));

  // Panel folders: always "panel"; some aircraft also "panel.vc", "panel.IFR"
  // or "panel.2D". A few sections name one that is not there.
  panelFolders->assign({index % 11 == 0 ? "Panel" : "panel"});
  for (int p = 1; p <= 3; ++p) {
    // Exactly one p in three passes the test, so each aircraft gets one extra folder before
    // traffic clears the list: index 3 gets 2D, 4 gets IFR and 5 gets vc.
    if ((index + p) % 3 == 0)
      panelFolders->push_back(std::string(index % 4 == 0 ? "Panel." : "panel.") + kPanelValues[p]);
  }
  if (traffic) panelFolders->clear();
  std::string fltsim;
  Lines f{std::string(), c.end};
  for (int v = 0; v < variations; ++v) {
    std::string panel = traffic ? std::string() : kPanelValues[rng.Range(0, 5)];
    // Every 13th aircraft keeps a panel value whose folder is not there in
    // every other section.
    if (!panel.empty() && (index % 13 != 0 || v % 2 == 1)) {
      bool there = false;
      for (const std::string& folder : *panelFolders) {
        // Skips the six characters of "panel." in either spelling and compares the rest, so
        // Panel.IFR matches IFR. The plain panel folder has five characters and never matches.
        there |= folder.size() > 6 && folder.compare(6, std::string::npos, panel) == 0;
      }
      if (!there) panel.clear();
    }
    FltsimSection(f, index, v, maker, model, panel, (index + v) % 29 == 0, rng);
  }

  // The other sections share the lines and bytes left over.
  const int otherSections = std::max(1, sections - variations);
  // Room for the two opening lines is taken off first, and each section is granted at least a
  // header and one key. With 450 lines and six full variations of 22 lines, 450 - 132 - 2 leaves
  // 316.
  const int otherLines = std::max(otherSections * 2, lines - f.count - 2);
  // The test guards the unsigned subtraction, which would wrap to a huge size where the [fltsim.N]
  // sections have used up the budget; 4096 bytes are shared out then.
  const std::size_t otherBytes = bytes > f.text.size() + 200 ? bytes - f.text.size() - 200 : 4096;
  const std::size_t lineLength = std::max<std::size_t>(12, otherBytes / static_cast<std::size_t>(otherLines));
  Lines o{std::string(), c.end};
  const int firstName = rng.Range(0, kOtherSectionCount - 1);
  int left = otherLines;
  for (int s = 0; s < otherSections; ++s) {
    // The last section absorbs what the random sizes of the others left over, and gets only its
    // header when nothing is left. With 316 lines in 29 sections, the others hold 316 / 29 - 1 = 9
    // keys, give or take 3.
    const int keys = s == otherSections - 1 ? left - 1 : std::max(1, otherLines / otherSections - 1 + rng.Range(-3, 3));
    left -= keys + 1;
    o.Add("[" + std::string(kOtherSections[(firstName + s) % kOtherSectionCount]) + "]");
    for (int k = 0; k < keys; ++k) {
      // Every ninth entry is a comment line that still looks like a key, so a parser has to skip
      // it by its semicolon.
      std::string line = (k % 9 == 8 ? "; " : "") + std::string("entry.") + std::to_string(k) + "=";
      while (line.size() + 8 < lineLength) line += Num(rng.Real(-100, 100)) + ", ";
      // The loop ends on a comma and a blank or adds nothing, so the closing 0 completes the list;
      // at the least length of 12 the first line is entry.0=0.
      line += "0";
      o.Add(line);
    }
    if (s % 4 == 3) o.Add("");
  }

  c.Add("// Aircraft configuration, generated for benchmarking");
  c.Add("");
  // The [fltsim.N] sections usually come first; some files keep them in the
  // middle or at the end.
  const int where = index % 20;
  // Searches from the halfway byte for a newline followed by a bracket, which fits both line ends
  // because CRLF also ends in a newline. Splitting one past it keeps that newline in the first
  // half, so the inserted section starts its own line.
  const std::size_t middle = o.text.find("\n[", o.text.size() / 2);
  // Of each 20 aircraft, 13 put the [fltsim.N] sections first, 4 in the middle and 3 last; a file
  // with no section header in the second half of its other text falls back to the first.
  if (where < 13 || middle == std::string::npos) {
    c.text += f.text + o.text;
  } else if (where < 17) {
    c.text += o.text.substr(0, middle + 1) + f.text + o.text.substr(middle + 1);
  } else {
    c.text += o.text + c.end + f.text;
  }
  return c.text;
}

bool WriteFile(const fs::path& path, const std::string& text, std::string* error) {
  // Binary mode keeps the chosen line ends as they are on Windows, where text mode would turn each
  // LF into CRLF. A failed open also shows in the one test after the write.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) {
    *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

namespace {

const char kPanelCfg[] =
    "[Window Titles]\r\nWindow00=Main Panel\r\nWindow01=Radio Stack\r\n\r\n[Window00]\r\n"
    "file=panel.bmp\r\nsize_mm=1024\r\nposition=7\r\nvisible=1\r\nident=MAIN_PANEL\r\n";

bool MakeFolder(const fs::path& folder, std::string* error) {
  std::error_code ec;
  // Makes missing parents as well and reports no error for a folder that exists, so no caller has
  // to create the root first.
  fs::create_directories(folder, ec);
  if (ec) *error = "cannot create " + folder.string() + ": " + ec.message();
  return !ec;
}

bool WriteUniformAircraft(const fs::path& root, int i, const LibraryShape& shape, Rng& rng, std::string* error) {
  char name[32];
  std::snprintf(name, sizeof name, "Plane%04d", i);
  const fs::path folder = root / name;
  std::string panelSuffix;
  const std::string cfg = UniformCfg(i, shape, rng, &panelSuffix);
  for (const char* sub : {"panel", "model", "texture"}) {
    if (!MakeFolder(folder / sub, error)) return false;
  }
  if (!panelSuffix.empty() && !MakeFolder(folder / ("panel." + panelSuffix), error)) return false;
  if (!WriteFile(folder / "aircraft.cfg", cfg, error) || !WriteFile(folder / "panel" / "panel.cfg", kPanelCfg, error)) {
    return false;
  }
  return panelSuffix.empty() || WriteFile(folder / ("panel." + panelSuffix) / "panel.cfg", kPanelCfg, error);
}

// `name` in capitals when `capitals` is set.
std::string Spelled(std::string name, bool capitals) {
  if (capitals) {
    // The cast to unsigned char matters: toupper is undefined for negative char values other than
    // EOF.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

// One folder of the realistic library: most hold an aircraft, some only
// textures of another aircraft, a few nothing at all.
bool WriteRealisticFolder(const fs::path& root, int i, const LibraryShape& shape, Rng& rng, std::string* error) {
  char name[48];
  // Folder 6 becomes Lockheed 106 Pack, 3 becomes plane0003 and 4 becomes Plane_0004. The number
  // in each keeps the names distinct.
  if (i % 5 == 1) {
    std::snprintf(name, sizeof name, "%s %d Pack", kMakers[i % 14], 100 + i);
  } else {
    std::snprintf(name, sizeof name, i % 2 ? "plane%04d" : "Plane_%04d", i);
  }
  const fs::path folder = root / name;
  // This return and the next come before any draw, so folders such as 5 and 102, or 7 and 48,
  // leave the generator as it was.
  if (i % 97 == 5) return MakeFolder(folder, error);  // empty
  if (i % 41 == 7) {                                  // textures only
    return MakeFolder(folder / "texture.Red", error) && WriteFile(folder / "texture.Red" / "fuselage.bmp", "BM", error);
  }
  std::vector<std::string> panelFolders;
  const bool traffic = shape.traffic && i % 3 == 2;
  const std::string cfg = RealisticCfg(i, shape, traffic, rng, &panelFolders);
  const bool capitals = shape.capitals && i % 2 == 0;
  // Folder 14 gives aircraft.CFG and 16 gives Aircraft.cfg, but with capitals set each even number
  // gives AIRCRAFT.CFG; the reader has to match names in any case.
  const std::string cfgName =
      Spelled(i % 4 == 0 ? "Aircraft.cfg" : (i % 7 == 0 ? "aircraft.CFG" : "aircraft.cfg"), capitals);
  for (const char* sub : {"model", "texture", "sound"}) {
    if (!MakeFolder(folder / Spelled(sub, capitals), error)) return false;
  }
  for (const std::string& p : panelFolders) {
    // Every 23rd aircraft has extra panel folders without a panel file.
    const std::string panelName =
        Spelled(i % 23 == 0 && p != panelFolders[0] ? "panel.bmp" : (i % 9 == 0 ? "Panel.cfg" : "panel.cfg"), capitals);
    const fs::path panelFolder = folder / Spelled(p, capitals);
    if (!MakeFolder(panelFolder, error) || !WriteFile(panelFolder / panelName, kPanelCfg, error)) return false;
  }
  return WriteFile(folder / cfgName, cfg, error);
}

}  // namespace

bool EnsureLibrary(const std::string& simFolder, const LibraryShape& shape, std::string* error) {
  const fs::path root = fs::path(simFolder) / "Aircraft";
  const fs::path marker = fs::path(simFolder) / "library-shape.txt";
  // The whole shape goes into this text, so a change in one field forces a rebuild. The generator
  // number stands for the recipes: unless it changes with them, a library built by older code is
  // kept.
  const std::string shapeText = std::to_string(shape.aircraft) + " aircraft, " + std::to_string(shape.variations) +
                                " variations, " + (shape.realistic ? "realistic" : "uniform") +
                                (shape.capitals ? ", capitals" : "") + (shape.traffic ? ", traffic" : "") +
                                ", generator 3\n";
  {
    // The inner block closes the marker before it is removed below, which Windows can refuse for
    // an open file.
    std::ifstream in(marker, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (in && ss.str() == shapeText) return true;  // already there
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::remove(marker, ec);
  // With this fixed seed and all other fields equal, a library of 100 aircraft has the same
  // folders as the first 100 of a larger one.
  Rng rng{12345};
  for (int i = 0; i < shape.aircraft; ++i) {
    const bool ok = shape.realistic ? WriteRealisticFolder(root, i, shape, rng, error)
                                    : WriteUniformAircraft(root, i, shape, rng, error);
    if (!ok) return false;
  }
  // Reached only when each folder succeeded; the old marker was removed above, so a broken run
  // leaves none and the next call starts over.
  return WriteFile(marker, shapeText, error);
}
