// For tests that drive real dialogs.
#pragma once

#include <functional>

// Processes the dialog thread's events until `done` returns true or
// `timeoutMs` passed; returns what `done` says at the end.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 30000);
