// The paint context of a dialog's WM_PAINT handler on Windows.
#include "platform/mfc/win32/dialog_win.h"

CPaintDC::CPaintDC(CWnd* wnd) {
  auto* dialog = dynamic_cast<CDialog*>(wnd);
  if (dialog == nullptr) return;
  CDialog::Impl& impl = DialogAccess::Of(*dialog);
  // BeginPaint belongs to WM_PAINT only.
  if (impl.window == nullptr || !impl.inPaint) return;
  m_dc = BeginPaint(impl.window, &m_paint);
  if (m_dc == nullptr) return;
  m_window = impl.window;
  impl.painted = true;
}

CPaintDC::~CPaintDC() {
  if (m_dc != nullptr) EndPaint(m_window, &m_paint);
}

HDC CPaintDC::GetSafeHdc() const { return m_dc; }

BOOL CPaintDC::DrawIcon(int x, int y, HICON icon) {
  if (m_dc == nullptr || icon == nullptr) return FALSE;
  return ::DrawIcon(m_dc, x, y, icon) ? TRUE : FALSE;
}
