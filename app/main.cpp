// The program's entry: checks that there is a display to show the dialog on,
// then runs the application object.
#include <cstdio>
#include <cstdlib>

#include "app/setup_app.h"

// The one application object, constructed before the program starts.
CSetupApp theApp;

int main(int argc, char** argv) {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if ((platform == nullptr || *platform == '\0') && std::getenv("DISPLAY") == nullptr &&
      std::getenv("WAYLAND_DISPLAY") == nullptr) {
    std::fprintf(stderr,
                 "gaugefit: no graphical desktop found (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "Start it from a desktop session, or under a virtual display:\n"
                 "  xvfb-run -a %s\n",
                 argv[0]);
    return 2;
  }
  return AfxWinMain(argc, argv);
}
