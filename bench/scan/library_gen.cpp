#include "bench/scan/library_gen.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Small deterministic generator, so every run builds the same library.
struct Rng {
  std::uint64_t state;
  std::uint32_t Next() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(state >> 33);
  }
  int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<std::uint32_t>(hi - lo + 1)); }
  double Real(double lo, double hi) { return lo + (hi - lo) * (Next() % 100000) / 100000.0; }
};

const char* const kMakers[] = {"Boeing", "Airbus", "Cessna", "Piper", "Beechcraft", "Douglas", "Lockheed",
                               "Embraer", "Bombardier", "de Havilland", "Fokker", "Mooney", "Grumman", "Extra"};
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

std::string AircraftCfg(int index, const LibraryShape& shape, Rng& rng, std::string* panelSuffix) {
  const std::string maker = kMakers[static_cast<size_t>(index) % (sizeof kMakers / sizeof kMakers[0])];
  const std::string model = "M" + std::to_string(100 + index % 700);
  Cfg c;
  c.Line("// Aircraft configuration, generated for benchmarking").Line("");
  // Every third aircraft has a virtual cockpit panel for its later variations.
  *panelSuffix = index % 3 == 0 ? "vc" : "";
  for (int v = 0; v < shape.variations; ++v) {
    const std::string name = maker + " " + model + " " + kLiveries[(index + v) % 8];
    c.Line((v % 2 ? "[FLTSIM." : "[fltsim.") + std::to_string(v) + "]");
    c.Line("title=" + name);
    c.Line("sim=" + model);
    c.Line("model=");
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
    c.Line("description=A generated aircraft for timing the library scan. It carries a long text, as real "
           "ones do, so that the section is not trivially short.\\n\\nVariation " + std::to_string(v) + ".");
    c.Line("");
  }
  c.Line("[General]").Line("atc_type=" + maker).Line("atc_model=" + model).Line("editable=1").Line(
      "performance=\"Cruise speed\\t" + std::to_string(rng.Range(90, 480)) + " kts\"").Line("category=airplane").Line("");
  c.Line("[WEIGHT_AND_BALANCE]");
  c.Line("max_gross_weight=" + Num(rng.Real(2000, 400000)));
  c.Line("empty_weight=" + Num(rng.Real(1000, 200000)));
  c.Line("reference_datum_position=0.0, 0.0, 0.0");
  c.Line("empty_weight_CG_position=" + Num(rng.Real(-5, 5)) + ", 0.0, 0.0");
  for (int s = 0; s < rng.Range(4, 12); ++s) {
    c.Line("station_load." + std::to_string(s) + "=" + Num(rng.Real(0, 400)) + ", " + Num(rng.Real(-30, 30)) +
           ", 0.0, 0.0  ; station " + std::to_string(s));
  }
  c.Line("");
  c.Line("[flight_tuning]").Line("cruise_lift_scalar=1.0").Line("parasite_drag_scalar=1.0").Line(
      "induced_drag_scalar=1.0").Line("elevator_effectiveness=1.0").Line("aileron_effectiveness=1.0").Line(
      "rudder_effectiveness=1.0").Line("pitch_stability=1.0").Line("roll_stability=1.0").Line("yaw_stability=1.0").Line("");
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
    c.Line("point." + std::to_string(p) + "=" + std::to_string(rng.Range(1, 4)) + ", " + Num(rng.Real(-60, 60)) +
           ", " + Num(rng.Real(-60, 60)) + ", " + Num(rng.Real(-10, 2)) + ", 1500, 0, 0.5, 0.0, 0.5, 2.5, 0.9, 4.0, 4.0, 0, 200.0, 200.0");
  }
  c.Line("static_pitch=" + Num(rng.Real(-3, 3))).Line("static_cg_height=" + Num(rng.Real(2, 12))).Line("");
  c.Line("[Views]").Line("eyepoint=" + Num(rng.Real(-40, 60)) + ", -1.5, 3.2").Line("");
  c.Line("[Radios]").Line("Audio.1=1").Line("Com.1=1, 1").Line("Com.2=1, 1").Line("Nav.1=1, 1, 1").Line(
      "Nav.2=1, 1, 0").Line("Adf.1=1").Line("Transponder.1=1").Line("Marker.1=1").Line("");
  c.Line("[airplane_geometry]").Line("wing_area=" + Num(rng.Real(150, 5500))).Line(
      "wing_span=" + Num(rng.Real(30, 210))).Line("wing_root_chord=" + Num(rng.Real(4, 40))).Line(
      "wing_dihedral=" + Num(rng.Real(0, 7))).Line("wing_sweep=" + Num(rng.Real(0, 37))).Line("");
  c.Line("[Reference Speeds]").Line("flaps_up_stall_speed=" + Num(rng.Real(40, 150))).Line(
      "full_flaps_stall_speed=" + Num(rng.Real(35, 120))).Line("cruise_speed=" + Num(rng.Real(90, 480))).Line(
      "max_indicated_speed=" + Num(rng.Real(120, 400))).Line("");
  c.Line("[autopilot]").Line("autopilot_available=1").Line("flight_director_available=1").Line(
      "default_vertical_speed=1800.0").Line("autothrottle_available=1").Line("pitch_takeoff_ga=8.0").Line("");
  c.Line("[LIGHTS]");
  for (int l = 0; l < rng.Range(6, 14); ++l) {
    c.Line("light." + std::to_string(l) + "=" + std::to_string(rng.Range(1, 5)) + ", " + Num(rng.Real(-60, 60)) +
           ", " + Num(rng.Real(-60, 60)) + ", " + Num(rng.Real(-5, 10)) + ", fx_navred");
  }
  c.Line("");
  // Pad with the maintenance log comments some repaints carry, to a size
  // between 10 and 20 KB.
  const std::size_t target = static_cast<std::size_t>(rng.Range(10 * 1024, 20 * 1024));
  c.Line("[keyboard_response]").Line("elevator=150, 250").Line("aileron=150, 250").Line("rudder=150, 250");
  int note = 0;
  while (c.text.size() < target) {
    c.Line("; repaint note " + std::to_string(note++) + ": livery adjusted, textures converted, contact points "
           "checked against the manual");
  }
  return c.text;
}

bool WriteFile(const fs::path& path, const std::string& text, std::string* error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (!out) {
    *error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace

bool EnsureLibrary(const std::string& simFolder, const LibraryShape& shape, std::string* error) {
  const fs::path root = fs::path(simFolder) / "Aircraft";
  const fs::path marker = fs::path(simFolder) / "library-shape.txt";
  const std::string shapeText = std::to_string(shape.aircraft) + " aircraft, " + std::to_string(shape.variations) +
                                " variations, generator 1\n";
  {
    std::ifstream in(marker, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (in && ss.str() == shapeText) return true;  // already there
  }
  std::error_code ec;
  fs::remove_all(root, ec);
  fs::remove(marker, ec);
  Rng rng{12345};
  for (int i = 0; i < shape.aircraft; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "Plane%04d", i);
    const fs::path folder = root / name;
    std::string panelSuffix;
    const std::string cfg = AircraftCfg(i, shape, rng, &panelSuffix);
    fs::create_directories(folder / "panel", ec);
    fs::create_directories(folder / "model", ec);
    fs::create_directories(folder / "texture", ec);
    if (!panelSuffix.empty()) fs::create_directories(folder / ("panel." + panelSuffix), ec);
    if (ec) {
      *error = "cannot create " + folder.string() + ": " + ec.message();
      return false;
    }
    const std::string panel = "[Window Titles]\r\nWindow00=Main Panel\r\nWindow01=Radio Stack\r\n\r\n[Window00]\r\n"
                              "file=panel.bmp\r\nsize_mm=1024\r\nposition=7\r\nvisible=1\r\nident=MAIN_PANEL\r\n";
    if (!WriteFile(folder / "aircraft.cfg", cfg, error) || !WriteFile(folder / "panel" / "panel.cfg", panel, error)) {
      return false;
    }
    if (!panelSuffix.empty() && !WriteFile(folder / ("panel." + panelSuffix) / "panel.cfg", panel, error)) {
      return false;
    }
  }
  return WriteFile(marker, shapeText, error);
}
