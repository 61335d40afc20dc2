// gaugefit-where: prints, for FS2004 and FSX, the folder Gaugefit would use,
// where it comes from (the settings file, the Wine prefix's registry, or
// nowhere) and whether that folder exists. It follows the program's own rule
// (FindSimFolder) and only reads: the settings file is never written.
//
//   gaugefit-where          readable text
//   gaugefit-where --tab    one line per simulator, fields split by a tab:
//                           SIMULATOR SOURCE STATE FOLDER
//                           SOURCE: settings, registry or none
//                           STATE:  exists, missing or none (no folder)
//
// Exit status: 0 when at least one simulator's folder exists, 1 when none
// does, 2 on a wrong argument.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "library/aircraft_library.h"
#include "platform/files/files.h"
#include "platform/files/path_case.h"
#include "platform/shell/wine_prefix.h"
#include "settings/settings.h"

namespace {

enum class FolderState { kNone, kMissing, kExists };

struct SimFolder {
  const char* name;  // as the dialog names the simulator
  SimVersion version;
  SimFolderSource source;
  FolderState state;
  char folder[MAX_PATH];
};

const char* SourceWord(SimFolderSource source) {
  switch (source) {
    case SimFolderSource::kSettings:
      return "settings";
    case SimFolderSource::kRegistry:
      return "registry";
    default:
      return "none";
  }
}

const char* StateWord(FolderState state) {
  switch (state) {
    case FolderState::kExists:
      return "exists";
    case FolderState::kMissing:
      return "missing";
    default:
      return "none";
  }
}

// Folder names are matched without regard to case, as the scan matches them.
FolderState StateOf(const char* folder) {
  if (folder[0] == '\0') return FolderState::kNone;
  std::error_code error;
  return std::filesystem::is_directory(ResolvePathCase(folder), error) ? FolderState::kExists : FolderState::kMissing;
}

// `text` with control characters shown as '?', so that a name holding a tab
// or a line break cannot break the one-line-per-simulator output.
std::string Printable(const char* text) {
  std::string out(text);
  for (char& c : out) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) c = '?';
  }
  return out;
}

void PrintTab(const SimFolder& sim) {
  std::printf("%s\t%s\t%s\t%s\n", sim.name, SourceWord(sim.source), StateWord(sim.state),
              Printable(sim.folder).c_str());
}

void PrintText(const SimFolder& sim) {
  const char* indent = "        ";
  std::printf("%-8s", sim.name);
  if (sim.source == SimFolderSource::kNone) {
    std::printf("no folder: none chosen in the settings file, none found in the Wine prefix's registry\n");
    return;
  }
  if (sim.state == FolderState::kNone) {
    std::printf("no folder: the settings file holds an empty folder for it, which the registry does not override\n");
    return;
  }
  std::printf("%s\n%s%s; %s\n", Printable(sim.folder).c_str(), indent,
              sim.source == SimFolderSource::kSettings ? "chosen by hand, from the settings file"
                                                       : "from the Wine prefix's registry",
              sim.state == FolderState::kExists ? "the folder exists" : "the folder does not exist");
}

void PrintContext(CAircraftLibrary& library) {
  const char* settings = GetSettingsPath();
  if (settings == nullptr) {
    std::printf("Settings file: none (no usable HOME or XDG_CONFIG_HOME)\n");
  } else {
    std::printf("Settings file: %s%s\n", Printable(settings).c_str(),
                _access(settings, 0) == 0 ? "" : " (not written yet)");
  }
  std::string prefix;
  if (GetWinePrefix(&prefix)) {
    std::error_code error;
    std::printf("Wine prefix:   %s%s\n", Printable(prefix.c_str()).c_str(),
                std::filesystem::is_directory(prefix, error) ? "" : " (not there)");
  } else {
    std::printf("Wine prefix:   none (no usable HOME or WINEPREFIX)\n");
  }
  // The dialog opens on the last simulator used, FS2004 when none is recorded.
  const int last = library.ReadLastVersion();
  std::printf("Opens on:      %s\n\n", last == kSimFsx      ? "FSX (last used)"
                                       : last == kSimFs2004 ? "FS2004 (last used)"
                                                            : "FS2004 (none recorded)");
}

void PrintUsage(std::FILE* to) {
  std::fprintf(to,
               "Usage: gaugefit-where [--tab]\n"
               "Prints the FS2004 and FSX folders Gaugefit would use, where each comes from\n"
               "(settings, registry or none) and whether it exists (exists, missing or none).\n"
               "  --tab   one line per simulator: SIMULATOR, SOURCE, STATE, FOLDER split by tabs\n"
               "Exit status: 0 when a simulator folder exists, 1 when none does, 2 on a wrong argument.\n");
}

}  // namespace

int main(int argc, char** argv) {
  bool tab = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--tab") == 0) {
      tab = true;
    } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      PrintUsage(stdout);
      return 0;
    } else {
      std::fprintf(stderr, "gaugefit-where: unknown argument '%s'\n", argv[i]);
      PrintUsage(stderr);
      return 2;
    }
  }

  CAircraftLibrary library;
  SimFolder sims[] = {{"FS2004", kSimFs2004, SimFolderSource::kNone, FolderState::kNone, ""},
                      {"FSX", kSimFsx, SimFolderSource::kNone, FolderState::kNone, ""}};
  bool anyExists = false;
  for (SimFolder& sim : sims) {
    sim.source = FindSimFolder(sim.version, sim.folder);
    sim.state = StateOf(sim.folder);
    anyExists = anyExists || sim.state == FolderState::kExists;
  }

  if (!tab) PrintContext(library);
  for (const SimFolder& sim : sims) {
    if (tab) {
      PrintTab(sim);
    } else {
      PrintText(sim);
    }
  }
  if (!tab && !anyExists) {
    std::printf("\nNo simulator folder exists: in Gaugefit, choose one with Change...\n");
  }
  return anyExists ? 0 : 1;
}
