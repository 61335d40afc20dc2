/*
 * Drives a modal dialog from inside its own event loop and reads its controls back as byte
 * strings.
 */
#include "tests/support/dialog_support.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include "tests/support/qt_support.h"

INT_PTR RunDialog(CDialog& dialog, const std::function<void()>& script, const std::function<bool()>& ready) {
  // Queued before DoModal blocks, so it runs once the event loop turns; the captured references
  // stay valid while this function waits in DoModal.
  QTimer::singleShot(0, [&dialog, &script, &ready] {
    const bool shown = WaitUntil(
        [&] { return dialog.GetSafeHwnd() != nullptr && dialog.GetSafeHwnd()->isVisible() && (!ready || ready()); });
    if (shown) {
      script();
    } else {
      ADD_FAILURE() << "the dialog did not get ready";
    }
    // Checked afresh because the script may have closed the dialog itself, and its result must
    // then stand.
    if (dialog.GetSafeHwnd() != nullptr && dialog.GetSafeHwnd()->isVisible()) dialog.EndDialog(kDialogLeftOpen);
  });
  return dialog.DoModal();
}

QWidget* ControlWidget(CDialog& dialog, int id) {
  QWidget* window = dialog.GetSafeHwnd();
  return window != nullptr ? window->findChild<QWidget*>(QStringLiteral("control_%1").arg(id)) : nullptr;
}

std::string TextOf(const CWnd& control) {
  // The extra byte is room for the terminator, which the resize drops: "abc" takes a buffer of 4
  // and ends with size 3.
  std::string text(static_cast<size_t>(control.GetWindowTextLength()) + 1, '\0');
  const int length = control.GetWindowText(text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(length < 0 ? 0 : length));
  return text;
}

std::vector<std::string> ItemsOf(const CComboBox& list) {
  std::vector<std::string> items;
  for (int i = 0; i < list.GetCount(); ++i) {
    const int length = list.GetLBTextLen(i);
    // A negative length, the error result, is treated as an empty text.
    std::string text(static_cast<size_t>(length < 0 ? 0 : length) + 1, '\0');
    list.GetLBText(i, text.data());
    text.resize(static_cast<size_t>(length < 0 ? 0 : length));
    items.push_back(text);
  }
  return items;
}

std::string SelectedOf(const CComboBox& list) {
  const int selected = list.GetCurSel();
  if (selected == CB_ERR) return "";
  return ItemsOf(list).at(static_cast<size_t>(selected));
}
