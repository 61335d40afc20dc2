// Carrying a call over to the dialog's thread (the thread of the Qt
// application; on Windows the program's main thread) and waiting for it.
#pragma once

#include <functional>

namespace mfc {

// True on the dialog's thread.
bool IsUiThread();

// Queues `run` to be called once on the dialog's thread, from its event
// loop, and returns at once; false (nothing queued) when there is no
// dialog's thread to run it. Each side of the framework provides it.
bool PostToUiThread(std::function<void()> run);

// Runs `op` on the dialog's thread and waits until it ran; on that thread it
// runs at once. From a CWorkerThread that is told to stop, the waiting call
// is abandoned (op never runs) and later calls are refused. Returns whether
// op ran; false also when there is no dialog's thread to run it.
bool RunOnUiThreadAndWait(const std::function<void()>& op);

}  // namespace mfc
