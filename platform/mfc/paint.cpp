// Painting a dialog: the paint context of its paint handler, the icon
// background, and the messages that dialog code sends itself.
#include <QPainter>

#include "platform/mfc/afxwin.h"
#include "platform/mfc/dialog_window.h"
#include "platform/mfc/icons.h"
#include "platform/mfc/ui_thread.h"

namespace {
constexpr int kLargeIconSize = 32;
}

// Icon width and height match the square that DrawIcon paints, so positions computed from them
// fit; other indexes yield 0.
int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXICON:
    case SM_CYICON:
      return kLargeIconSize;
    default:
      return 0;
  }
}

// The painter stays null unless wnd is a CDialog inside its paint event; GetSafeHdc then returns
// null and DrawIcon returns FALSE.
CPaintDC::CPaintDC(CWnd* wnd) {
  auto* dialog = dynamic_cast<CDialog*>(wnd);
  if (dialog == nullptr) return;
  const CDialog::Impl& impl = DialogAccess::Of(*dialog);
  // A widget can be painted on only while it handles its paint event.
  if (impl.window && impl.inPaint) m_painter = std::make_unique<QPainter>(impl.window.data());
}

CPaintDC::~CPaintDC() = default;

HDC CPaintDC::GetSafeHdc() const { return m_painter.get(); }

BOOL CPaintDC::DrawIcon(int x, int y, HICON icon) {
  if (!m_painter || icon == nullptr) return FALSE;
  const QIcon qicon = mfc::IconOf(icon);
  if (qicon.isNull()) return FALSE;
  qicon.paint(m_painter.get(), QRect(x, y, kLargeIconSize, kLargeIconSize));
  return TRUE;
}

LRESULT CDialog::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // On any other thread the message is dropped, and the 0 returned looks the same as an unhandled
  // message.
  if (!mfc::IsUiThread()) return 0;
  switch (message) {
    case WM_SETICON:
      SetIcon(reinterpret_cast<HICON>(lParam), wParam == ICON_BIG ? TRUE : FALSE);
      return 0;
    case WM_ICONERASEBKGND: {
      // wParam must carry the handle from GetSafeHdc, which is really a QPainter pointer.
      auto* painter = static_cast<QPainter*>(reinterpret_cast<HDC>(wParam));
      if (painter == nullptr || !m_impl->window) return 0;
      painter->fillRect(m_impl->window->rect(), m_impl->window->palette().window());
      return 1;
    }
    case WM_QUERYDRAGICON: {
      LRESULT result = 0;
      return OnCmdMsg(AfxSig::QueryDragIcon, 0, &result) ? result : 0;
    }
    case WM_COMMAND: {
      LRESULT result = 0;
      // The low 16 bits are the command id, so 0x00010005 looks up id 5. Button-click entries
      // match too, and result stays 0 when no handler is found.
      OnCmdMsg(AfxSig::Command, static_cast<UINT>(wParam & 0xFFFF), &result);
      return result;
    }
    default:
      return 0;
  }
}
