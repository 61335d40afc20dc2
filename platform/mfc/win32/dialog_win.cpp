// CDialog on Windows: the template runs as a system dialog
// (DialogBoxIndirectParamA), so the system draws the controls and handles
// the keys (Tab order, arrow keys between radios, Enter, Esc); its
// notifications go to the message map.
#include "platform/mfc/win32/dialog_win.h"

#include <cstdio>

#include "platform/mfc/dialog_registry.h"
#include "platform/mfc/ui_thread.h"

namespace {

// Null before WM_INITDIALOG has stored the pointer and again after WM_NCDESTROY has cleared it.
CDialog* DialogOf(HWND window) { return reinterpret_cast<CDialog*>(GetWindowLongPtrA(window, DWLP_USER)); }

INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    // Stored before Init runs, because Init calls OnInitDialog and sends messages, and what these
    // cause comes back here and needs the dialog.
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    auto* dialog = reinterpret_cast<CDialog*>(lParam);
    return DialogAccess::Of(*dialog).Init(window);
  }
  CDialog* dialog = DialogOf(window);
  // Some messages, such as WM_SETFONT, arrive before WM_INITDIALOG; the system handles them.
  if (dialog == nullptr) return FALSE;
  CDialog::Impl& impl = DialogAccess::Of(*dialog);
  switch (message) {
    case WM_COMMAND: {
      const UINT id = LOWORD(wParam);
      const UINT code = HIWORD(wParam);
      if (lParam == 0) {
        // A command without a control: the dialog manager's IDOK and
        // IDCANCEL for Enter and Esc, or an accelerator.
        dialog->OnCmdMsg(AfxSig::Command, id);
        return TRUE;
      }
      if (code == BN_CLICKED) {
        dialog->OnCmdMsg(AfxSig::BnClicked, id);
        return TRUE;
      }
      if (code == CBN_SELCHANGE) {
        dialog->OnCmdMsg(AfxSig::CbnSelchange, id);
        return TRUE;
      }
      return FALSE;
    }
    case WM_CLOSE:  // the close box and Alt+F4: the Cancel command
      dialog->OnCmdMsg(AfxSig::Command, IDCANCEL);
      return TRUE;
    case WM_HELP:  // F1
      impl.HelpRequested();
      return TRUE;
    case WM_PAINT: {
      impl.inPaint = true;
      impl.painted = false;
      dialog->OnCmdMsg(AfxSig::Paint, 0);
      impl.inPaint = false;
      // A handler that painted through CPaintDC has validated the window;
      // otherwise the system paints it as usual.
      return impl.painted ? TRUE : FALSE;
    }
    case WM_QUERYDRAGICON: {
      LRESULT result = 0;
      if (!dialog->OnCmdMsg(AfxSig::QueryDragIcon, 0, &result)) return FALSE;
      return static_cast<INT_PTR>(result);  // returned as the procedure's result
    }
    case WM_DESTROY:
      // The controls still exist: the dialog's code stops its workers here.
      dialog->OnDestroy();
      return FALSE;
    case WM_NCDESTROY:
      // The last message of the window. Clearing the handles here lets a later DoModal pass its
      // already running test and keeps the destructor from destroying a window that is gone.
      impl.UnbindAll();
      DialogAccess::WindowOf(*dialog) = nullptr;
      impl.window = nullptr;
      impl.controls.clear();
      SetWindowLongPtrA(window, DWLP_USER, 0);
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// CDialog::Impl

BOOL CDialog::Impl::Init(HWND dialogWindow) {
  // Set before any of the dialog's own code runs: EndDialog and RunOnDialogThread do their work on
  // the window only when this is not null.
  window = dialogWindow;
  DialogAccess::WindowOf(*owner) = dialogWindow;
  // The system makes the controls in template order, each below the one
  // before it, so the children from the top are the template's controls.
  controls.clear();
  HWND child = GetWindow(dialogWindow, GW_CHILD);
  for (const DialogControlTemplate& c : dialogTemplate->controls) {
    // With fewer children than template entries the list ends early, but index i still means the
    // same control in both lists.
    if (child == nullptr) break;
    controls.push_back(mfc::ControlEntry{c.id, c.kind, child});
    child = GetWindow(child, GW_HWNDNEXT);
  }
  if (bigIcon != nullptr) SendMessageA(dialogWindow, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(bigIcon));
  if (smallIcon != nullptr) SendMessageA(dialogWindow, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon));

  const BOOL focusFirst = owner->OnInitDialog();
  // OnInitDialog may already have called EndDialog or lost the window; there is then nothing to
  // place or focus.
  if (window == nullptr || ended) return FALSE;
  // Comes after OnInitDialog so that a size changed there is the one centred.
  CentreOnScreen();
  // FALSE from OnInitDialog means that it set the focus itself, and returning FALSE keeps the
  // system from moving it.
  if (!focusFirst) return FALSE;
  // The first tab stop gets the focus through the dialog manager, as Tab
  // gives it, so that a push button there is the default button: Enter
  // presses it.
  const HWND first = GetNextDlgTabItem(window, nullptr, FALSE);
  if (first == nullptr) return TRUE;
  // The focus is set by this message, so FALSE is returned to stop the system from setting it
  // again.
  SendMessageA(window, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
  return FALSE;
}

void CDialog::Impl::CentreOnScreen() {
  RECT frame{};
  if (!GetWindowRect(window, &frame)) return;
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  const HWND parent = GetParent(window);
  // The owner's monitor is preferred, so the dialog opens on the screen where its parent is.
  const HMONITOR screen = MonitorFromWindow(parent != nullptr ? parent : window, MONITOR_DEFAULTTOPRIMARY);
  if (!GetMonitorInfoA(screen, &monitor)) return;
  const RECT& area = monitor.rcWork;
  const LONG width = frame.right - frame.left;
  const LONG height = frame.bottom - frame.top;
  // Centred in the work area, which leaves out the taskbar: with an area from 0 to 1920 and a
  // dialog 400 wide, x is 0 + (1920 - 400) / 2 = 760. The area's left edge is added because it
  // need not be 0 on a second monitor.
  const LONG x = area.left + (area.right - area.left - width) / 2;
  const LONG y = area.top + (area.bottom - area.top - height) / 2;
  SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND CDialog::Impl::Find(int id) const {
  const mfc::ControlEntry* entry = EntryOf(id);
  return entry != nullptr ? entry->window : nullptr;
}

const mfc::ControlEntry* CDialog::Impl::EntryOf(int id) const {
  // Static texts share the id -1, so a negative id names no single control. Among equal ids of 0
  // or above, the first in template order is found.
  if (id < 0) return nullptr;
  for (const mfc::ControlEntry& entry : controls) {
    if (entry.id == id) return &entry;
  }
  return nullptr;
}

void CDialog::Impl::HelpRequested() {
  // The application gets the help command only when the dialog's own OnCmdMsg returns false.
  if (owner->OnCmdMsg(AfxSig::Command, ID_HELP)) return;
  if (CWinApp* app = AfxGetApp()) app->OnCmdMsg(AfxSig::Command, ID_HELP);
}

void CDialog::Impl::Bind(CWnd* control, HWND controlWindow) {
  CDialog* previous = DialogAccess::BoundDialogOf(*control);
  // A control object is bound to one dialog at a time. Without this step the previous dialog would
  // keep it in its list and clear the new handle when its own window goes. It also prevents a
  // double entry when the control is bound again to the same dialog.
  if (previous != nullptr) DialogAccess::Of(*previous).Unbind(control);
  DialogAccess::WindowOf(*control) = controlWindow;
  DialogAccess::BoundDialogOf(*control) = owner;
  bound.push_back(control);
}

void CDialog::Impl::Unbind(CWnd* control) {
  for (auto it = bound.begin(); it != bound.end();) {
    it = *it == control ? bound.erase(it) : it + 1;
  }
  DialogAccess::WindowOf(*control) = nullptr;
  DialogAccess::BoundDialogOf(*control) = nullptr;
}

// Resets only the control objects; their windows are left alone. It runs when the window goes and
// when the dialog object goes, whichever comes first, and the emptied list makes a second run
// harmless.
void CDialog::Impl::UnbindAll() {
  for (CWnd* control : bound) {
    DialogAccess::WindowOf(*control) = nullptr;
    DialogAccess::BoundDialogOf(*control) = nullptr;
  }
  bound.clear();
}

// ---------------------------------------------------------------------------
// CDialog

BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_templateId(templateId), m_parent(parent), m_impl(std::make_unique<Impl>(this)) {}

CDialog::~CDialog() {
  m_impl->UnbindAll();
  // DestroyWindow sends WM_DESTROY and WM_NCDESTROY through DialogProc before it returns. The
  // derived part of the object is already gone, so OnDestroy is CDialog's own, while m_impl still
  // exists until this body ends.
  if (m_impl->window != nullptr) DestroyWindow(m_impl->window);
}

INT_PTR CDialog::DoModal() {
  if (!mfc::IsUiThread()) {
    std::fprintf(stderr, "DoModal: dialog %u: not on the program's main thread\n", m_templateId);
    return -1;
  }
  const DialogTemplate* dialogTemplate = mfc::FindDialogTemplate(m_templateId);
  if (dialogTemplate == nullptr) {
    std::fprintf(stderr, "DoModal: no dialog template %u\n", m_templateId);
    return -1;
  }
  if (m_impl->window != nullptr) return -1;  // already running

  mfc::StartUiThread();
  // Must outlive the call below, which reads the template from this buffer.
  const std::vector<std::uint16_t> words = mfc::BuildDialogTemplate(*dialogTemplate);
  m_impl->dialogTemplate = dialogTemplate;
  m_impl->ended = false;
  // The answer when the window goes away without a call to EndDialog.
  m_impl->result = IDCANCEL;
  HWND parent = m_parent != nullptr ? m_parent->m_widget : nullptr;
  const INT_PTR result =
      DialogBoxIndirectParamA(GetModuleHandleA(nullptr), reinterpret_cast<LPCDLGTEMPLATEA>(words.data()), parent,
                              DialogProc, reinterpret_cast<LPARAM>(this));
  // -1 is the system's failure value but may also be passed to EndDialog; the ended flag tells the
  // two apart.
  if (result == -1 && !m_impl->ended) {
    std::fprintf(stderr, "DoModal: dialog %u could not be created (error %lu)\n", m_templateId, GetLastError());
    return -1;
  }
  return m_impl->result;
}

void CDialog::EndDialog(int result) {
  // Stored before the system call because DoModal returns this value, not the system's. The window
  // is not destroyed at once: the system does that after the current message has been handled, so
  // the caller can still use its controls.
  m_impl->result = result;
  m_impl->ended = true;
  if (m_impl->window != nullptr) ::EndDialog(m_impl->window, result);
}

BOOL CDialog::OnInitDialog() {
  if (m_impl->dialogTemplate != nullptr) {
    for (std::size_t i = 0; i < m_impl->controls.size(); ++i) {
      // The same index serves both lists because Init fills controls in template order.
      const DialogControlTemplate& c = m_impl->dialogTemplate->controls[i];
      if (c.kind != ControlKind::DropDownList) continue;
      for (const char* item : c.initialItems) {
        SendMessageA(m_impl->controls[i].window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
      }
    }
  }
  // Runs after the lists have their items, so that the data exchange can select one of them.
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnDestroy() {}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  // One DoDataExchange serves both directions, and the flag tells it which: TRUE reads from the
  // controls, FALSE fills them.
  CDataExchange dx(this, saveAndValidate != FALSE);
  DoDataExchange(&dx);
  return TRUE;
}

int CDialog::MessageBox(const char* text, const char* caption, UINT type) {
  if (!mfc::IsUiThread()) {
    std::fprintf(stderr, "MessageBox: not on the dialog's thread; not shown: %s\n", text != nullptr ? text : "");
    return 0;
  }
  const MessageBoxRecord record{text != nullptr ? text : "", caption != nullptr ? caption : AfxGetAppName(), type};
  // A copy is called, so the function stays alive even if the observer is replaced during the
  // call.
  const std::function<void(const MessageBoxRecord&)> observer = mfc::MessageBoxObserver();
  // With an observer no box appears and the answer is IDOK whatever the type, so a yes/no question
  // gets neither IDYES nor IDNO.
  if (observer) {
    observer(record);
    return IDOK;
  }
  // The 8-bit texts go to the system as they are: it reads them in the
  // ANSI code page.
  return ::MessageBoxA(m_impl->window, record.text.c_str(), record.caption.c_str(), type);
}

void CDialog::SetIcon(HICON icon, BOOL bigIcon) {
  (bigIcon ? m_impl->bigIcon : m_impl->smallIcon) = icon;
  // Without a window the icon is only remembered; Init sends it when the dialog opens.
  if (m_impl->window != nullptr) {
    SendMessageA(m_impl->window, WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
  }
}

BOOL CDialog::IsIconic() const { return m_impl->window != nullptr && ::IsIconic(m_impl->window) ? TRUE : FALSE; }

LRESULT CDialog::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!mfc::IsUiThread()) return 0;
  // Before the window exists only WM_SETICON has an effect, by way of SetIcon; other messages are
  // dropped with the result 0.
  if (m_impl->window == nullptr) {
    if (message == WM_SETICON) SetIcon(reinterpret_cast<HICON>(lParam), wParam == ICON_BIG ? TRUE : FALSE);
    return 0;
  }
  return SendMessageA(m_impl->window, message, wParam, lParam);
}

bool CDialog::RunOnDialogThread(const std::function<void()>& op) const {
  bool ran = false;
  mfc::RunOnUiThreadAndWait([&] {
    // Tested on the dialog's thread, since the window may close while the call is queued. The
    // result is then false although the posted call itself ran. Capturing locals by reference
    // works because the caller waits, and an abandoned call never touches them.
    if (m_impl->window == nullptr) return;
    op();
    ran = true;
  });
  return ran;
}

void CDialog::SendNotification(AfxSig sig, UINT id) {
  mfc::RunOnUiThreadAndWait([&] {
    HWND control = m_impl->Find(static_cast<int>(id));
    if (m_impl->window != nullptr && sig == AfxSig::BnClicked && control != nullptr) {
      // The button's own click: it toggles and notifies as a user's click
      // does. A disabled button takes no clicks.
      if (::IsWindowEnabled(control)) SendMessageA(control, BM_CLICK, 0, 0);
    } else if (m_impl->window != nullptr && sig == AfxSig::CbnSelchange && control != nullptr) {
      // Only the notification is sent; the list's selection stays as it is.
      SendMessageA(m_impl->window, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(control));
    } else if (m_impl->window != nullptr && sig == AfxSig::Command) {
      // The zero lParam leads DialogProc to its branch for commands without a control.
      SendMessageA(m_impl->window, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    } else {
      // Without a window, or for an id with no control, the message map is called directly, so the
      // handler can run while no dialog is shown.
      OnCmdMsg(sig, id);
    }
  });
}

void CDialog::OnPaint() {}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  if (pDX == nullptr || pDX->m_pDlgWnd == nullptr) return;
  CDialog::Impl& impl = DialogAccess::Of(*pDX->m_pDlgWnd);
  HWND window = impl.Find(id);
  if (window == nullptr) {
    std::fprintf(stderr, "DDX_Control: dialog %u has no control %d\n", pDX->m_pDlgWnd->GetTemplateId(), id);
    return;
  }
  // DoDataExchange runs again at each UpdateData; a control that already has this window keeps its
  // binding.
  if (DialogAccess::WindowOf(control) == window) return;
  impl.Bind(&control, window);
}
