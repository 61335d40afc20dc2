// Keys in the Windows dialog tests.
#pragma once

#include "platform/win_types.h"

// A key as the user presses it, down and up, through the system's input
// queue to the control with the focus and the dialog's message loop.
void PressKey(WORD key);
