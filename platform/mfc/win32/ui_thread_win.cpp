// The dialog's thread on Windows: the program's main thread, the one that
// runs the static initialisers and then WinMain. Calls from other threads
// are posted to a message-only window that the dialog's thread owns; every
// message loop of that thread (the dialog's, a message box's, the folder
// browser's) dispatches them.
#include <atomic>
#include <functional>
#include <memory>

#include "platform/mfc/ui_thread.h"
#include "platform/mfc/win32/dialog_win.h"

namespace {

const DWORD g_uiThreadId = GetCurrentThreadId();
std::atomic<HWND> g_callWindow{nullptr};

constexpr UINT kRunCall = WM_APP + 0x100;
constexpr char kCallWindowClass[] = "GaugefitCallWindow";

LRESULT CALLBACK CallWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kRunCall) {
    const std::unique_ptr<std::function<void()>> run(reinterpret_cast<std::function<void()>*>(lParam));
    (*run)();
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

namespace mfc {

bool IsUiThread() { return GetCurrentThreadId() == g_uiThreadId; }

void StartUiThread() {
  if (!IsUiThread() || g_callWindow.load() != nullptr) return;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = CallWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kCallWindowClass;
  RegisterClassA(&windowClass);
  g_callWindow.store(CreateWindowExA(0, kCallWindowClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                     GetModuleHandleA(nullptr), nullptr));
}

bool PostToUiThread(std::function<void()> run) {
  const HWND window = g_callWindow.load();
  if (window == nullptr) return false;
  auto* posted = new std::function<void()>(std::move(run));
  if (PostMessageA(window, kRunCall, 0, reinterpret_cast<LPARAM>(posted))) return true;
  delete posted;
  return false;
}

}  // namespace mfc
