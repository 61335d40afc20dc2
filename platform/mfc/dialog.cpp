// CDialog: a modal dialog built from its template, with the keyboard rules
// of a classic dialog (Enter, Esc, F1, tab order), message boxes and the
// end of the dialog.
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cstdio>

#include "platform/mfc/afxwin.h"
#include "platform/mfc/controls.h"
#include "platform/mfc/dialog_registry.h"
#include "platform/mfc/dialog_window.h"
#include "platform/mfc/icons.h"
#include "platform/mfc/text_codec.h"
#include "platform/mfc/ui_thread.h"

namespace mfc {

namespace {

// Whether a control of this kind shows a line of text that a label beside it
// names: an edit box, a list, a radio button or a check box.
bool IsField(ControlKind kind) {
  return kind == ControlKind::Edit || kind == ControlKind::DropDownList || kind == ControlKind::AutoRadioButton ||
         kind == ControlKind::AutoCheckBox;
}

// Templates place a label's top a little below its field's top, which with
// fonts other than the one they were laid out with leaves the label's text a
// few pixels above the field's. Each label that shares a row with a field
// (overlapping at least half its height; the nearest such field to its left
// or right) is centred on that field's height instead; the field's text line
// is centred in it. Labels beside no field keep their place.
void CentreLabelsOnTheirFields(const std::vector<ControlEntry>& controls) {
  for (const ControlEntry& label : controls) {
    if (label.kind != ControlKind::Label || !label.widget) continue;
    const QRect own = label.widget->geometry();
    const QWidget* field = nullptr;
    int nearest = 0;
    for (const ControlEntry& other : controls) {
      if (!IsField(other.kind) || !other.widget) continue;
      const QRect place = other.widget->geometry();
      const int overlap = std::min(own.bottom(), place.bottom()) - std::max(own.top(), place.top()) + 1;
      if (2 * overlap < own.height()) continue;
      const int gap = std::max({0, place.left() - own.right(), own.left() - place.right()});
      if (field == nullptr || gap < nearest) {
        field = other.widget;
        nearest = gap;
      }
    }
    if (field == nullptr) continue;
    const QRect place = field->geometry();
    const int height = std::max(own.height(), label.widget->sizeHint().height());
    label.widget->setGeometry(own.left(), place.top() + (place.height() - height) / 2, own.width(), height);
    if (auto* text = qobject_cast<QLabel*>(label.widget)) text->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
}

QByteArray Bytes(const char* text) { return QByteArray(text != nullptr ? text : ""); }

}  // namespace

DialogWindow::DialogWindow(CDialog::Impl* impl, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_impl(impl) {}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  // Keys reach the dialog when the control with the focus did not use them.
  const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (!plain) break;
      event->accept();
      // Enter on a push button presses it; anywhere else it is the OK
      // command (there is no default push button).
      if (auto* button = qobject_cast<QPushButton*>(focusWidget()); button != nullptr && button->isEnabled()) {
        button->click();
      } else {
        m_impl->owner->OnCmdMsg(AfxSig::Command, IDOK);
      }
      return;
    case Qt::Key_Escape:
      if (!plain) break;
      event->accept();
      reject();
      return;
    case Qt::Key_F1:
      if (!plain) break;
      event->accept();
      m_impl->HelpRequested();
      return;
    default:
      break;
  }
  QDialog::keyPressEvent(event);
}

void DialogWindow::paintEvent(QPaintEvent* event) {
  m_impl->inPaint = true;
  const bool handled = m_impl->owner->OnCmdMsg(AfxSig::Paint, 0);
  m_impl->inPaint = false;
  if (!handled) QDialog::paintEvent(event);
}

void DialogWindow::reject() { m_impl->owner->OnCmdMsg(AfxSig::Command, IDCANCEL); }

}  // namespace mfc

// ---------------------------------------------------------------------------
// Building the window from the template.

void CDialog::Impl::Build(const DialogTemplate& t, QWidget* parent) {
  using mfc::ControlEntry;
  dialogTemplate = &t;
  controls.clear();
  window = new mfc::DialogWindow(this, parent);
  const QFont font = mfc::DialogFont(t.fontName, t.pointSize);
  window->setFont(font);
  units = mfc::BaseUnitsOf(font);
  window->setFixedSize(mfc::DialogXToPixels(units, t.cx), mfc::DialogYToPixels(units, t.cy));
  mfc::SetWidgetBytes(window, mfc::Bytes(t.caption));

  int group = 0;
  for (std::size_t i = 0; i < t.controls.size(); ++i) {
    const DialogControlTemplate& c = t.controls[i];
    if (i > 0 && (c.style & WS_GROUP) != 0) ++group;
    const QRect place = mfc::DialogUnitsToPixels(units, c.x, c.y, c.cx, c.cy);
    const bool tabStop = (c.style & WS_TABSTOP) != 0;
    QWidget* widget = nullptr;
    switch (c.kind) {
      case ControlKind::PushButton: {
        auto* button = new QPushButton(window);
        button->setAutoDefault(false);
        button->setDefault(false);
        widget = button;
        break;
      }
      case ControlKind::GroupBox: {
        auto* box = new QGroupBox(window);
        // A group box is a frame drawn behind its neighbours; clicks go through it.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        widget = box;
        break;
      }
      case ControlKind::Label: {
        auto* label = new QLabel(window);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        widget = label;
        break;
      }
      case ControlKind::AutoRadioButton: {
        auto* radio = new mfc::AutoRadioButton(window);
        radio->setAutoExclusive(false);  // groups follow the template, not Qt's siblings
        widget = radio;
        break;
      }
      case ControlKind::AutoCheckBox:
        widget = new QCheckBox(window);
        break;
      case ControlKind::Edit: {
        auto* edit = new QLineEdit(window);
        edit->setFrame((c.style & WS_BORDER) != 0);
        edit->setReadOnly((c.style & ES_READONLY) != 0);
        edit->setAlignment(((c.style & ES_CENTER) != 0 ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        if (edit->isReadOnly()) {
          // A read-only box shows what lies behind it (the dialog or a group
          // box), as on the platform.
          QPalette palette = edit->palette();
          palette.setColor(QPalette::Base, Qt::transparent);
          edit->setPalette(palette);
        }
        widget = edit;
        break;
      }
      case ControlKind::DropDownList: {
        auto* combo = new mfc::ByteComboBox((c.style & CBS_SORT) != 0, window);
        widget = combo;
        break;
      }
    }
    widget->setObjectName(c.id >= 0 ? QStringLiteral("control_%1").arg(c.id) : QStringLiteral("static_%1").arg(i));
    widget->setProperty("gaugefit_id", c.id);
    if (c.kind != ControlKind::DropDownList) mfc::SetWidgetBytes(widget, mfc::Bytes(c.caption));

    QRect geometry = place;
    if (auto* combo = dynamic_cast<mfc::ByteComboBox*>(widget)) {
      // The template's height includes the dropped-down part; the closed
      // box is as high as the font needs.
      const int closed = std::min(combo->sizeHint().height(), mfc::DialogYToPixels(units, 14));
      geometry.setHeight(closed);
      const int itemHeight = std::max(1, combo->fontMetrics().height() + 2);
      combo->setMaxVisibleItems(std::max(1, (place.height() - closed) / itemHeight));
    }
    if (c.kind == ControlKind::Label) {
      // Fonts differ in their proportions from the ones templates were laid
      // out with: a label grows to the right rather than cut its text.
      geometry.setWidth(std::max(geometry.width(), widget->sizeHint().width()));
    }
    widget->setGeometry(geometry);

    if (c.kind == ControlKind::Label || c.kind == ControlKind::GroupBox) {
      widget->setFocusPolicy(Qt::NoFocus);
    } else {
      widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    }
    widget->setEnabled((c.style & WS_DISABLED) == 0);
    if (c.kind == ControlKind::GroupBox) widget->lower();

    controls.push_back(ControlEntry{c.id, c.kind, c.style, group, widget});
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      QObject::connect(button, &QAbstractButton::clicked, window, [this, i] { Clicked(i); });
    } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
      // `activated` comes from the user only (mouse, keys, wheel), never from
      // a selection set by the program.
      const UINT id = static_cast<UINT>(c.id);
      QObject::connect(combo, &QComboBox::activated, window,
                       [this, id](int) { owner->OnCmdMsg(AfxSig::CbnSelchange, id); });
    }
  }
  mfc::CentreLabelsOnTheirFields(controls);
  // Group boxes stay behind everything, in their template order.
  for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
    if (it->kind == ControlKind::GroupBox && it->widget) it->widget->lower();
  }

  QWidget* previous = nullptr;
  for (const ControlEntry& entry : controls) {
    if ((entry.style & WS_TABSTOP) == 0 || !entry.widget) continue;
    if (entry.kind == ControlKind::Label || entry.kind == ControlKind::GroupBox) continue;
    if (previous != nullptr) QWidget::setTabOrder(previous, entry.widget);
    previous = entry.widget;
  }
}

QWidget* CDialog::Impl::Find(int id) const {
  if (id < 0) return nullptr;
  for (const mfc::ControlEntry& entry : controls) {
    if (entry.id == id) return entry.widget;
  }
  return nullptr;
}

void CDialog::Impl::Clicked(std::size_t index) {
  if (index >= controls.size()) return;
  const mfc::ControlEntry& entry = controls[index];
  if (entry.kind == ControlKind::AutoRadioButton) {
    for (const mfc::ControlEntry& other : controls) {
      if (&other == &entry || other.group != entry.group || other.kind != ControlKind::AutoRadioButton) continue;
      if (auto* radio = qobject_cast<QRadioButton*>(other.widget.data())) radio->setChecked(false);
    }
  }
  if (entry.id >= 0) owner->OnCmdMsg(AfxSig::BnClicked, static_cast<UINT>(entry.id));
}

void CDialog::Impl::HelpRequested() {
  if (owner->OnCmdMsg(AfxSig::Command, ID_HELP)) return;
  if (CWinApp* app = AfxGetApp()) app->OnCmdMsg(AfxSig::Command, ID_HELP);
}

void CDialog::Impl::FocusFirstTabStop() {
  for (const mfc::ControlEntry& entry : controls) {
    if ((entry.style & WS_TABSTOP) == 0 || !entry.widget || !entry.widget->isEnabled()) continue;
    if (entry.widget->focusPolicy() == Qt::NoFocus) continue;
    entry.widget->setFocus(Qt::TabFocusReason);
    return;
  }
}

void CDialog::Impl::ApplyIcon() {
  if (!window) return;
  const HICON icon = bigIcon != nullptr ? bigIcon : smallIcon;
  if (icon != nullptr) window->setWindowIcon(mfc::IconOf(icon));
}

void CDialog::Impl::Bind(CWnd* control, QWidget* widget) {
  CDialog* previous = DialogAccess::BoundDialogOf(*control);
  if (previous != nullptr) DialogAccess::Of(*previous).Unbind(control);
  DialogAccess::WidgetOf(*control) = widget;
  DialogAccess::BoundDialogOf(*control) = owner;
  bound.push_back(control);
}

void CDialog::Impl::Unbind(CWnd* control) {
  bound.erase(std::remove(bound.begin(), bound.end(), control), bound.end());
  DialogAccess::WidgetOf(*control) = nullptr;
  DialogAccess::BoundDialogOf(*control) = nullptr;
}

void CDialog::Impl::UnbindAll() {
  for (CWnd* control : bound) {
    DialogAccess::WidgetOf(*control) = nullptr;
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
  delete m_impl->window.data();
}

INT_PTR CDialog::DoModal() {
  if (!mfc::IsUiThread()) {
    std::fprintf(stderr, "DoModal: dialog %u: not on the thread of the Qt application\n", m_templateId);
    return -1;
  }
  const DialogTemplate* dialogTemplate = mfc::FindDialogTemplate(m_templateId);
  if (dialogTemplate == nullptr) {
    std::fprintf(stderr, "DoModal: no dialog template %u\n", m_templateId);
    return -1;
  }
  if (m_impl->window) return -1;  // already running

  QWidget* parentWidget = m_parent != nullptr ? m_parent->m_widget : nullptr;
  m_impl->Build(*dialogTemplate, parentWidget);
  mfc::DialogWindow* window = m_impl->window;
  m_widget = window;
  m_impl->ended = false;
  m_impl->result = IDCANCEL;
  m_impl->ApplyIcon();

  if (OnInitDialog()) m_impl->FocusFirstTabStop();
  if (!m_impl->ended) {
    QScreen* screen = parentWidget != nullptr ? parentWidget->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) window->move(screen->availableGeometry().center() - window->rect().center());
    window->exec();
  }

  // The dialog has ended: its code stops its workers before any control goes.
  OnDestroy();
  m_impl->UnbindAll();
  m_widget = nullptr;
  m_impl->controls.clear();
  delete window;
  return m_impl->result;
}

void CDialog::EndDialog(int result) {
  m_impl->result = result;
  m_impl->ended = true;
  if (m_impl->window) m_impl->window->done(result);
}

BOOL CDialog::OnInitDialog() {
  if (m_impl->dialogTemplate != nullptr) {
    const auto& controls = m_impl->dialogTemplate->controls;
    for (std::size_t i = 0; i < controls.size() && i < m_impl->controls.size(); ++i) {
      auto* combo = dynamic_cast<mfc::ByteComboBox*>(m_impl->controls[i].widget.data());
      if (combo == nullptr) continue;
      for (const char* item : controls[i].initialItems) combo->AddBytes(mfc::Bytes(item));
    }
  }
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
  CDataExchange dx(this, saveAndValidate != FALSE);
  DoDataExchange(&dx);
  return TRUE;
}

int CDialog::MessageBox(const char* text, const char* caption, UINT type) {
  if (!mfc::IsUiThread()) {
    std::fprintf(stderr, "MessageBox: not on the dialog's thread; not shown: %s\n", text != nullptr ? text : "");
    return 0;
  }
  MessageBoxRecord record{text != nullptr ? text : "", caption != nullptr ? caption : AfxGetAppName(), type};
  const std::function<void(const MessageBoxRecord&)> observer = mfc::MessageBoxObserver();
  if (observer) {
    observer(record);
    return IDOK;
  }
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  switch (type & 0xF0) {
    case MB_ICONERROR:
      icon = QMessageBox::Critical;
      break;
    case MB_ICONQUESTION:
      icon = QMessageBox::Question;
      break;
    case MB_ICONWARNING:
      icon = QMessageBox::Warning;
      break;
    case MB_ICONINFORMATION:
      icon = QMessageBox::Information;
      break;
    default:
      break;
  }
  QMessageBox box(icon, mfc::DecodeForDisplay(QByteArray::fromStdString(record.caption)),
                  mfc::DecodeForDisplay(QByteArray::fromStdString(record.text)), QMessageBox::Ok, m_impl->window);
  box.setTextFormat(Qt::PlainText);  // texts are shown as they are, never as markup
  box.setWindowModality(Qt::ApplicationModal);
  box.exec();
  return IDOK;
}

void CDialog::SetIcon(HICON icon, BOOL bigIcon) {
  (bigIcon ? m_impl->bigIcon : m_impl->smallIcon) = icon;
  m_impl->ApplyIcon();
}

BOOL CDialog::IsIconic() const { return m_impl->window && m_impl->window->isMinimized() ? TRUE : FALSE; }

bool CDialog::RunOnDialogThread(const std::function<void()>& op) const {
  bool ran = false;
  mfc::RunOnUiThreadAndWait([&] {
    if (!m_impl->window) return;
    op();
    ran = true;
  });
  return ran;
}

void CDialog::SendNotification(AfxSig sig, UINT id) {
  mfc::RunOnUiThreadAndWait([&] {
    if (sig == AfxSig::BnClicked) {
      if (auto* button = qobject_cast<QAbstractButton*>(m_impl->Find(static_cast<int>(id)))) {
        button->click();  // toggles and notifies as a user's click does
        return;
      }
    }
    OnCmdMsg(sig, id);
  });
}

void CDialog::OnPaint() {}

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  if (pDX == nullptr || pDX->m_pDlgWnd == nullptr) return;
  CDialog::Impl& impl = DialogAccess::Of(*pDX->m_pDlgWnd);
  QWidget* widget = impl.Find(id);
  if (widget == nullptr) {
    std::fprintf(stderr, "DDX_Control: dialog %u has no control %d\n", pDX->m_pDlgWnd->GetTemplateId(), id);
    return;
  }
  if (DialogAccess::WidgetOf(control) == widget) return;
  impl.Bind(&control, widget);
}
