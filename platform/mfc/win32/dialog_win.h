// The inside of a running CDialog on Windows: its window, the controls that
// the system made from the template, and the control objects bound to them.
// For the framework's own sources only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/mfc/afxwin.h"

namespace mfc {

struct ControlEntry {
  int id;
  ControlKind kind;
  HWND window;
};

// The template as the system's in-memory dialog template (the extended
// DLGTEMPLATEEX with DS_SETFONT and the template's font, then one
// DLGITEMTEMPLATEEX per control), ready for DialogBoxIndirectParamA. Texts are turned into UTF-16 from the
// ANSI code page, as the system's A functions turn them.
std::vector<std::uint16_t> BuildDialogTemplate(const DialogTemplate& dialogTemplate);

// Makes the call window of the dialog's thread (ui_thread_win.cpp) when the
// caller is that thread and it does not exist yet.
void StartUiThread();

}  // namespace mfc

struct CDialog::Impl {
  explicit Impl(CDialog* dialog) : owner(dialog) {}

  // WM_INITDIALOG: finds the controls, runs OnInitDialog, centres the window.
  BOOL Init(HWND dialogWindow);
  HWND Find(int id) const;
  const mfc::ControlEntry* EntryOf(int id) const;
  void Bind(CWnd* control, HWND window);
  void Unbind(CWnd* control);
  void UnbindAll();
  void HelpRequested();
  void CentreOnScreen();

  CDialog* owner;
  const DialogTemplate* dialogTemplate = nullptr;
  HWND window = nullptr;
  std::vector<mfc::ControlEntry> controls;
  std::vector<CWnd*> bound;
  INT_PTR result = IDCANCEL;
  bool ended = false;    // EndDialog ran before the window did
  bool inPaint = false;  // WM_PAINT is being handled
  bool painted = false;  // a CPaintDC painted during this WM_PAINT
  HICON bigIcon = nullptr;
  HICON smallIcon = nullptr;
};

// Reaches the inside of a dialog from the framework's sources.
struct DialogAccess {
  static CDialog::Impl& Of(CDialog& dialog) { return *dialog.m_impl; }
  static const CDialog::Impl& Of(const CDialog& dialog) { return *dialog.m_impl; }
  static HWND& WindowOf(CWnd& control) { return control.m_widget; }
  static CDialog*& BoundDialogOf(CWnd& control) { return control.m_boundDialog; }
};
