// Carrying a call over to the dialog's thread (the thread of the Qt
// application) and waiting for it.
#pragma once

#include <functional>

namespace mfc {

// True on the thread that runs the Qt application.
bool IsUiThread();

// Runs `op` on the dialog's thread and waits until it ran; on that thread it
// runs at once. From a CWorkerThread that is told to stop, the waiting call
// is abandoned (op never runs) and later calls are refused. Returns whether
// op ran; false also when there is no Qt application.
bool RunOnUiThreadAndWait(const std::function<void()>& op);

}  // namespace mfc
