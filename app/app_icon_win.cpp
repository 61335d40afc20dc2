// The program's icon on Windows is its icon resource IDR_MAINFRAME, which
// the build writes from the same drawing (16, 32 and 48 pixels) and links
// into gaugefit.exe; AfxLoadIcon finds it there. Nothing is drawn at run
// time.
#include "app/setup_resources.h"

std::vector<std::string> DrawMainIconImages() { return {}; }
