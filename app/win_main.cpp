// The program's entry on Windows: runs the application object on the
// program's main thread, which becomes the dialog's thread.
#include <cstdlib>

#include "app/setup_app.h"

// The one application object, constructed before the program starts.
CSetupApp theApp;

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return AfxWinMain(__argc, __argv); }
