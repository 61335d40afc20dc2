// The program's own resources: the main dialog's template and the icon.
#pragma once

#include <string>
#include <vector>

#include "platform/mfc/afxwin.h"

// The template IDD_MAIN.
const DialogTemplate& MainDialogTemplate();

// The icon IDR_MAINFRAME as PNG images of 16, 32 and 48 pixels: a round
// gauge dial with a needle, drawn when the program starts.
std::vector<std::string> DrawMainIconImages();

// Registers IDD_MAIN and IDR_MAINFRAME with the framework (once).
void RegisterSetupResources();
