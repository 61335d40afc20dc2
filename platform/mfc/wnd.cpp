// The operations on controls. Every operation runs on the
// dialog's thread; from another thread it is carried there and waited for.
#include <QAbstractButton>
#include <QWidget>

#include <cstring>

#include "platform/mfc/afxwin.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog_window.h"
#include "platform/mfc/ui_thread.h"

namespace {

// Null when the widget is of another class. The CComboBox methods below then do nothing, and those
// with a result return CB_ERR.
mfc::ByteComboBox* ComboOf(QWidget* widget) { return dynamic_cast<mfc::ByteComboBox*>(widget); }

}  // namespace

// ---------------------------------------------------------------------------
// CWnd

CWnd::CWnd() = default;

// An object that was never bound, or is bound no longer, has no dialog to tell. The call is made
// directly on the destroying thread.
CWnd::~CWnd() {
  if (m_boundDialog != nullptr) DialogAccess::Of(*m_boundDialog).Unbind(this);
}

// Returns whether `op` ran; false means that no widget was bound. `call` and `op` stay on the
// caller's stack, which is sound only because the carried call is waited for.
bool CWnd::RunOnUiThread(const std::function<void(QWidget*)>& op) const {
  // The carried call holds one pointer, so std::function keeps it without
  // allocating: a list fill makes thousands of these calls.
  struct Call {
    const CWnd* wnd;
    const std::function<void(QWidget*)>* op;
    bool ran;
  } call{this, &op, false};
  mfc::RunOnUiThreadAndWait([c = &call] {
    if (c->wnd->m_widget == nullptr) return;
    (*c->op)(c->wnd->m_widget);
    c->ran = true;
  });
  return call.ran;
}

BOOL CWnd::EnableWindow(BOOL enable) {
  BOOL wasDisabled = FALSE;
  RunOnUiThread([&](QWidget* widget) {
    // Read before setEnabled changes it. Qt also reports a widget as disabled while its parent is,
    // so TRUE may come from the parent's state.
    wasDisabled = widget->isEnabled() ? FALSE : TRUE;
    widget->setEnabled(enable != FALSE);
  });
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
  BOOL enabled = FALSE;
  RunOnUiThread([&](QWidget* widget) { enabled = widget->isEnabled() ? TRUE : FALSE; });
  return enabled;
}

void CWnd::SetWindowText(const char* text) {
  // A null text becomes an empty one, which clears the control.
  const QByteArray bytes(text != nullptr ? text : "");
  RunOnUiThread([&](QWidget* widget) { mfc::SetWidgetBytes(widget, bytes); });
}

int CWnd::GetWindowText(char* buffer, int maxCount) const {
  if (buffer == nullptr || maxCount <= 0) return 0;
  buffer[0] = '\0';
  QByteArray bytes;
  // Only the fetch runs on the dialog's thread; the cut and the copy work on the local bytes
  // afterwards.
  if (!RunOnUiThread([&](QWidget* widget) { bytes = mfc::WidgetBytes(widget); })) return 0;
  // One byte is kept for the terminator: "Gauge" with a maxCount of 4 stores "Gau" and returns 3.
  // The cut is made at a byte, so a multibyte character can be split.
  const int count = std::min(static_cast<int>(bytes.size()), maxCount - 1);
  std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(count));
  buffer[count] = '\0';
  return count;
}

// Counts bytes, not characters, and leaves out the terminator: GetWindowText needs a maxCount of
// one more to return the whole text.
int CWnd::GetWindowTextLength() const {
  int length = 0;
  RunOnUiThread([&](QWidget* widget) { length = static_cast<int>(mfc::WidgetBytes(widget).size()); });
  return length;
}

int CWnd::GetDlgCtrlID() const {
  int id = 0;
  RunOnUiThread([&](QWidget* widget) {
    // A widget without this property gives an invalid QVariant, and the id is then 0, the same as
    // for an unbound control.
    const QVariant value = widget->property("gaugefit_id");
    id = value.isValid() ? value.toInt() : 0;
  });
  return id;
}

void CWnd::GetClientRect(LPRECT rect) const {
  if (rect == nullptr) return;
  *rect = RECT{0, 0, 0, 0};
  // The rectangle is in the widget's own coordinates, so left and top are 0, and right and bottom
  // equal its size.
  RunOnUiThread([&](QWidget* widget) { *rect = RECT{0, 0, widget->width(), widget->height()}; });
}

QWidget* CWnd::GetSafeHwnd() const { return m_widget; }

// ---------------------------------------------------------------------------
// CButton

int CButton::GetCheck() const {
  int check = BST_UNCHECKED;
  RunOnUiThread([&](QWidget* widget) {
    // A widget that is not a button leaves the result at BST_UNCHECKED.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
      check = button->isChecked() ? BST_CHECKED : BST_UNCHECKED;
  });
  return check;
}

void CButton::SetCheck(int check) {
  RunOnUiThread([&](QWidget* widget) {
    auto* button = qobject_cast<QAbstractButton*>(widget);
    // Only BST_CHECKED sets the mark; every other value, BST_INDETERMINATE included, clears it.
    if (button != nullptr && button->isCheckable()) button->setChecked(check == BST_CHECKED);
  });
}

// ---------------------------------------------------------------------------
// CComboBox

int CComboBox::GetCount() const {
  int count = CB_ERR;
  RunOnUiThread([&](QWidget* widget) {
    if (auto* combo = ComboOf(widget)) count = combo->ItemCount();
  });
  return count;
}

int CComboBox::GetCurSel() const {
  int index = CB_ERR;
  RunOnUiThread([&](QWidget* widget) {
    // Whatever negative value stands for no selection comes back as CB_ERR.
    if (auto* combo = ComboOf(widget)) index = combo->Selected() >= 0 ? combo->Selected() : CB_ERR;
  });
  return index;
}

int CComboBox::SetCurSel(int index) {
  int result = CB_ERR;
  RunOnUiThread([&](QWidget* widget) {
    auto* combo = ComboOf(widget);
    if (combo == nullptr) return;
    // With 3 items, index 2 is selected and returned; 3 or -1 clears the selection and returns
    // CB_ERR, so CB_ERR is also the result of a deliberate clear.
    if (index >= 0 && index < combo->ItemCount()) {
      combo->Select(index);
      result = index;
    } else {
      combo->Select(-1);
    }
  });
  return result;
}

int CComboBox::GetLBText(int index, char* buffer) const {
  if (buffer == nullptr) return CB_ERR;
  QByteArray bytes;
  // Kept apart from the bytes because an item may be empty: that is a success with length 0, not
  // CB_ERR.
  bool found = false;
  RunOnUiThread([&](QWidget* widget) {
    auto* combo = ComboOf(widget);
    if (combo == nullptr || index < 0 || index >= combo->ItemCount()) return;
    // Copied while still on the dialog's thread, because the list may change before the caller's
    // thread uses the bytes.
    bytes = combo->BytesAt(index).toByteArray();
    found = true;
  });
  if (!found) return CB_ERR;
  std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(bytes.size()));
  // The caller's buffer must hold GetLBTextLen(index) + 1 bytes: "None" fills 5 and returns 4.
  buffer[bytes.size()] = '\0';
  return static_cast<int>(bytes.size());
}

int CComboBox::GetLBTextLen(int index) const {
  int length = CB_ERR;
  RunOnUiThread([&](QWidget* widget) {
    auto* combo = ComboOf(widget);
    if (combo != nullptr && index >= 0 && index < combo->ItemCount())
      length = static_cast<int>(combo->BytesAt(index).size());
  });
  return length;
}

int CComboBox::AddString(const char* text) {
  if (text == nullptr) return CB_ERR;
  // A view, not a copy: `text` has to stay valid until the carried call is done, which the wait
  // ensures.
  const QByteArrayView bytes(text);
  int index = CB_ERR;
  RunOnUiThread([&](QWidget* widget) {
    if (auto* combo = ComboOf(widget)) index = combo->AddBytes(bytes);  // -1 is CB_ERR
  });
  return index;
}

int CComboBox::FindStringExact(int startAfter, const char* text) const {
  if (text == nullptr) return CB_ERR;
  const QByteArrayView bytes(text);
  int index = CB_ERR;
  RunOnUiThread([&](QWidget* widget) {
    // `startAfter` is handed on unchecked, so its range and the starting point are FindExact's to
    // settle.
    if (auto* combo = ComboOf(widget)) index = combo->FindExact(startAfter, bytes);
  });
  return index;
}

void CComboBox::ResetContent() {
  RunOnUiThread([](QWidget* widget) {
    if (auto* combo = ComboOf(widget)) combo->Reset();
  });
}

// FALSE opens a batch and TRUE closes it, so a caller that turns drawing off before a fill must
// turn it on again afterwards.
void CComboBox::SetRedraw(BOOL redraw) {
  RunOnUiThread([redraw](QWidget* widget) {
    auto* combo = ComboOf(widget);
    if (combo == nullptr) return;
    if (redraw) {
      combo->EndBatch();
    } else {
      combo->BeginBatch();
    }
  });
}
