// The program's entry: checks that there is a display to show the dialog on,
// then runs the application object.
#include <cstdio>
#include <cstdlib>

#include "app/setup_app.h"

// The one application object, constructed before the program starts.
CSetupApp theApp;

namespace {

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

int main(int argc, char** argv) {
  if (!IsSet("QT_QPA_PLATFORM") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
    std::fprintf(stderr,
                 "gaugefit: no graphical desktop found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "Start it from a desktop session, or under a virtual display:\n"
                 "  xvfb-run -a %s\n",
                 argv[0]);
    return 2;
  }
  return AfxWinMain(argc, argv);
}
