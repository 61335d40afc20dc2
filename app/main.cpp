// The program's entry: checks that there is a display to show the dialog on,
// then runs the application object; says how to run it when there is none.
#include <cstdio>
#include <cstdlib>

#include "app/setup_app.h"

// The one application object, constructed before the program starts.
CSetupApp theApp;

namespace {

const char* g_program = "gaugefit";

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

void ExplainHowToRun() {
  std::fprintf(stderr,
               "Start it from a desktop session, or under a virtual display:\n"
               "  xvfb-run -a %s\n",
               g_program);
}

void DisplayCouldNotBeOpened(const char* display) {
  std::fprintf(stderr, "gaugefit: the display could not be opened (%s).\n", display);
  ExplainHowToRun();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 0 && argv[0] != nullptr) g_program = argv[0];
  if (!IsSet("QT_QPA_PLATFORM") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "gaugefit: no graphical desktop found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n");
    ExplainHowToRun();
    return 2;
  }
  // A display that is set but cannot be opened (no server there, no
  // authority for it) ends the program with the same advice.
  AfxSetDisplayFailureHandler(DisplayCouldNotBeOpened);
  return AfxWinMain(argc, argv);
}
