// The inside of a running CDialog: its Qt window, the controls built from
// its template, and the control objects bound to them. For the framework's
// own sources only.
#pragma once

#include <QDialog>
#include <QPointer>

#include <vector>

#include "platform/mfc/afxwin.h"
#include "platform/mfc/dialog_units.h"

namespace mfc {

class DialogWindow;

struct ControlEntry {
  int id;
  ControlKind kind;
  DWORD style;
  int group;  // radio groups: runs from one WS_GROUP control to the next
  QPointer<QWidget> widget;
};

}  // namespace mfc

struct CDialog::Impl {
  explicit Impl(CDialog* dialog) : owner(dialog) {}

  // Builds the window and its controls from the template; parent may be null.
  void Build(const DialogTemplate& t, QWidget* parent);
  QWidget* Find(int id) const;
  void Bind(CWnd* control, QWidget* widget);
  void Unbind(CWnd* control);
  void UnbindAll();
  void FocusFirstTabStop();
  void ApplyIcon();
  // A click on the control at `index`: an auto radio switches the other
  // radios of its group off, then the click goes to the message map.
  void Clicked(std::size_t index);
  void HelpRequested();

  CDialog* owner;
  const DialogTemplate* dialogTemplate = nullptr;
  QPointer<mfc::DialogWindow> window;
  mfc::DialogBaseUnits units{0, 0};
  std::vector<mfc::ControlEntry> controls;
  std::vector<CWnd*> bound;
  int result = IDCANCEL;
  bool ended = false;
  bool inPaint = false;
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
};

// Reaches the inside of a dialog from the framework's sources.
struct DialogAccess {
  static CDialog::Impl& Of(CDialog& dialog) { return *dialog.m_impl; }
  static const CDialog::Impl& Of(const CDialog& dialog) { return *dialog.m_impl; }
  static QWidget*& WidgetOf(CWnd& control) { return control.m_widget; }
  static CDialog*& BoundDialogOf(CWnd& control) { return control.m_boundDialog; }
};

namespace mfc {

// The Qt window of a dialog: turns keys, the close box and painting into
// the dialog's commands and messages.
class DialogWindow : public QDialog {
 public:
  DialogWindow(CDialog::Impl* impl, QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 public:
  // Esc and the close box: the Cancel command.
  void reject() override;

 private:
  CDialog::Impl* m_impl;
};

}  // namespace mfc
