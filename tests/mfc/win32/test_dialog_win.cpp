// The test dialog's helpers on Windows.
#include <gtest/gtest.h>

#include "tests/mfc/test_dialog.h"
#include "tests/mfc/win32/keys_win.h"

namespace {

// The dialog a RunDialog waits to see running, and what it then runs.
struct PendingBody {
  CDialog* dialog;
  const std::function<void()>* body;
  UINT_PTR timer;
};
PendingBody* g_pending = nullptr;

void CALLBACK RunWhenShown(HWND, UINT, UINT_PTR, DWORD) {
  PendingBody* pending = g_pending;
  if (pending == nullptr) return;
  const HWND window = pending->dialog->GetSafeHwnd();
  if (window == nullptr || !IsWindowVisible(window)) return;
  KillTimer(nullptr, pending->timer);
  g_pending = nullptr;
  (*pending->body)();
  // A dialog that the body ended is hidden until its loop returns.
  const HWND after = pending->dialog->GetSafeHwnd();
  if (after != nullptr && IsWindowVisible(after)) pending->dialog->EndDialog(-2);
}

}  // namespace

HWND ControlWidget(CDialog& dialog, int id) {
  const HWND window = dialog.GetSafeHwnd();
  return window != nullptr ? GetDlgItem(window, id) : nullptr;
}

INT_PTR RunDialog(CDialog& dialog, const std::function<void()>& body) {
  // A thread timer: the dialog's own message loop dispatches it.
  PendingBody pending{&dialog, &body, 0};
  pending.timer = SetTimer(nullptr, 0, 1, RunWhenShown);
  g_pending = &pending;
  const INT_PTR result = dialog.DoModal();
  if (g_pending == &pending) {
    ADD_FAILURE() << "the dialog ended before it showed";
    KillTimer(nullptr, pending.timer);
    g_pending = nullptr;
  }
  return result;
}

bool OnDialogsThread(CDialog& dialog) {
  const HWND window = dialog.GetSafeHwnd();
  return window != nullptr && GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId();
}

void ProcessPendingEvents() {
  WaitUntil([] { return true; });
}

void CloseWithCloseBox(CDialog& dialog) { SendMessageA(dialog.GetSafeHwnd(), WM_SYSCOMMAND, SC_CLOSE, 0); }

void PressKey(WORD key) {
  INPUT keys[2] = {};
  keys[0].type = keys[1].type = INPUT_KEYBOARD;
  keys[0].ki.wVk = keys[1].ki.wVk = key;
  keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
  ASSERT_EQ(SendInput(2, keys, sizeof(INPUT)), 2u);
  ProcessPendingEvents();
}
