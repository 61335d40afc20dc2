// Waiting in tests that drive real Win32 dialogs: the messages of the
// dialog's thread are dispatched as a modal dialog's own loop does, keys
// going through the dialog manager of the dialog they are meant for.
#include "platform/win_types.h"
#include "tests/support/wait.h"

namespace {

void DispatchPending() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    const HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    if (root != nullptr && IsDialogMessageA(root, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

bool WaitUntil(const std::function<bool()>& done, int timeoutMs) {
  const ULONGLONG start = GetTickCount64();
  while (!done()) {
    if (GetTickCount64() - start > static_cast<ULONGLONG>(timeoutMs)) return done();
    DispatchPending();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 2, QS_ALLINPUT);
  }
  DispatchPending();
  return true;
}
