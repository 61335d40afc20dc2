// The operations on controls on Windows: each is the control's own message,
// sent on the dialog's thread; from another thread the operation is carried
// there and waited for (ui_thread.h). 8-bit texts go to the A messages as
// they are.
#include "platform/mfc/ui_thread.h"
#include "platform/mfc/win32/dialog_win.h"

namespace {

LPARAM TextParam(const char* text) { return reinterpret_cast<LPARAM>(text); }
// The sign is kept when the int is widened: -1 becomes a WPARAM with all bits set, on 64-bit
// Windows too, and the combo box messages read it as -1 again.
WPARAM IndexParam(int index) { return static_cast<WPARAM>(static_cast<INT_PTR>(index)); }

}  // namespace

// ---------------------------------------------------------------------------
// CWnd

CWnd::CWnd() = default;

// The dialog's list of bound controls holds plain pointers, so a control that dies first has to
// take itself out. This runs on the destroying thread and is not carried over.
CWnd::~CWnd() {
  if (m_boundDialog != nullptr) DialogAccess::Of(*m_boundDialog).Unbind(this);
}

// The window handle is read inside the carried call, on the dialog's thread. False means that no
// window was bound and `op` did not run; the callers below then return the value they set
// beforehand. Capturing locals by reference works because the call is waited for.
bool CWnd::RunOnUiThread(const std::function<void(HWND)>& op) const {
  bool ran = false;
  mfc::RunOnUiThreadAndWait([&] {
    if (m_widget == nullptr) return;
    op(m_widget);
    ran = true;
  });
  return ran;
}

// Returns the state before the call: disabling an enabled control gives FALSE, doing it again
// gives TRUE.
BOOL CWnd::EnableWindow(BOOL enable) {
  BOOL wasDisabled = FALSE;
  RunOnUiThread([&](HWND window) { wasDisabled = ::EnableWindow(window, enable) ? TRUE : FALSE; });
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
  BOOL enabled = FALSE;
  RunOnUiThread([&](HWND window) { enabled = ::IsWindowEnabled(window) ? TRUE : FALSE; });
  return enabled;
}

void CWnd::SetWindowText(const char* text) {
  RunOnUiThread([&](HWND window) { SetWindowTextA(window, text != nullptr ? text : ""); });
}

int CWnd::GetWindowText(char* buffer, int maxCount) const {
  if (buffer == nullptr || maxCount <= 0) return 0;
  // Ended here first, so that an unbound control leaves an empty string behind.
  buffer[0] = '\0';
  int count = 0;
  RunOnUiThread([&](HWND window) { count = GetWindowTextA(window, buffer, maxCount); });
  return count;
}

// The system may report more than the real length when it converts between character sets, so
// treat this as an upper bound, without the terminator.
int CWnd::GetWindowTextLength() const {
  int length = 0;
  RunOnUiThread([&](HWND window) { length = GetWindowTextLengthA(window); });
  return length;
}

int CWnd::GetDlgCtrlID() const {
  int id = 0;
  RunOnUiThread([&](HWND window) { id = ::GetDlgCtrlID(window); });
  return id;
}

void CWnd::SetFocus() {
  RunOnUiThread([](HWND window) {
    // Through the dialog, so that its default push button follows the focus.
    const HWND dialog = GetParent(window);
    if (dialog != nullptr) {
      // TRUE in lParam says that wParam is the handle of the control to focus; with FALSE it would
      // be read as a next-or-previous flag.
      SendMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(window), TRUE);
    } else {
      ::SetFocus(window);
    }
  });
}

void CWnd::GetClientRect(LPRECT rect) const {
  if (rect == nullptr) return;
  *rect = RECT{0, 0, 0, 0};
  RunOnUiThread([&](HWND window) { ::GetClientRect(window, rect); });
}

// Read on the caller's own thread, not carried; null while no window is bound.
HWND CWnd::GetSafeHwnd() const { return m_widget; }

// ---------------------------------------------------------------------------
// CButton

int CButton::GetCheck() const {
  int check = BST_UNCHECKED;
  RunOnUiThread([&](HWND window) { check = static_cast<int>(SendMessageA(window, BM_GETCHECK, 0, 0)); });
  return check;
}

void CButton::SetCheck(int check) {
  RunOnUiThread([&](HWND window) { SendMessageA(window, BM_SETCHECK, static_cast<WPARAM>(check), 0); });
}

// ---------------------------------------------------------------------------
// CComboBox

int CComboBox::GetCount() const {
  // CB_ERR tells an unbound control from an empty list, which gives 0.
  int count = CB_ERR;
  RunOnUiThread([&](HWND window) { count = static_cast<int>(SendMessageA(window, CB_GETCOUNT, 0, 0)); });
  return count;
}

int CComboBox::GetCurSel() const {
  int index = CB_ERR;
  RunOnUiThread([&](HWND window) { index = static_cast<int>(SendMessageA(window, CB_GETCURSEL, 0, 0)); });
  return index;
}

int CComboBox::SetCurSel(int index) {
  int result = CB_ERR;
  RunOnUiThread([&](HWND window) {
    // An index out of range leaves nothing selected, as -1 does.
    const auto count = static_cast<int>(SendMessageA(window, CB_GETCOUNT, 0, 0));
    // With 3 items, index 2 is selected, while 3 and -5 both become -1. CB_SETCURSEL answers
    // CB_ERR to -1, so clearing the selection returns CB_ERR although it worked.
    const int wanted = index >= 0 && index < count ? index : -1;
    result = static_cast<int>(SendMessageA(window, CB_SETCURSEL, IndexParam(wanted), 0));
  });
  return result;
}

// The message carries no buffer size: the caller must provide GetLBTextLen(index) + 1 bytes.
int CComboBox::GetLBText(int index, char* buffer) const {
  if (buffer == nullptr) return CB_ERR;
  int length = CB_ERR;
  RunOnUiThread([&](HWND window) {
    length = static_cast<int>(SendMessageA(window, CB_GETLBTEXT, IndexParam(index), reinterpret_cast<LPARAM>(buffer)));
  });
  return length;
}

int CComboBox::GetLBTextLen(int index) const {
  int length = CB_ERR;
  RunOnUiThread(
      [&](HWND window) { length = static_cast<int>(SendMessageA(window, CB_GETLBTEXTLEN, IndexParam(index), 0)); });
  return length;
}

// In a sorted combo box the index is the place the text was sorted into, and later items move down
// by one.
int CComboBox::AddString(const char* text) {
  if (text == nullptr) return CB_ERR;
  int index = CB_ERR;
  RunOnUiThread([&](HWND window) { index = static_cast<int>(SendMessageA(window, CB_ADDSTRING, 0, TextParam(text))); });
  return index;
}

// The search begins after `startAfter` and wraps round to the top; -1 searches from the first
// item. Letter case is ignored.
int CComboBox::FindStringExact(int startAfter, const char* text) const {
  if (text == nullptr) return CB_ERR;
  int index = CB_ERR;
  RunOnUiThread([&](HWND window) {
    index = static_cast<int>(SendMessageA(window, CB_FINDSTRINGEXACT, IndexParam(startAfter), TextParam(text)));
  });
  return index;
}

void CComboBox::ResetContent() {
  RunOnUiThread([](HWND window) { SendMessageA(window, CB_RESETCONTENT, 0, 0); });
}

void CComboBox::SetRedraw(BOOL redraw) {
  // Turning drawing back on also asks for the one repaint that was held back.
  RunOnUiThread([redraw](HWND window) {
    SendMessageA(window, WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
    if (redraw) InvalidateRect(window, nullptr, TRUE);
  });
}
