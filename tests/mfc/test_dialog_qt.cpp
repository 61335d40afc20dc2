// The test dialog's helpers on Qt.
#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "tests/mfc/test_dialog.h"

QWidget* ControlWidget(CDialog& dialog, int id) {
  QWidget* window = dialog.GetSafeHwnd();
  return window != nullptr ? window->findChild<QWidget*>(QStringLiteral("control_%1").arg(id)) : nullptr;
}

INT_PTR RunDialog(CDialog& dialog, const std::function<void()>& body) {
  QTimer::singleShot(0, [&dialog, body] {
    body();
    if (dialog.GetSafeHwnd() != nullptr && dialog.GetSafeHwnd()->isVisible()) dialog.EndDialog(-2);
  });
  return dialog.DoModal();
}

bool OnDialogsThread(CDialog& dialog) {
  return dialog.GetSafeHwnd() != nullptr && QThread::currentThread() == dialog.GetSafeHwnd()->thread();
}

void ProcessPendingEvents() { QCoreApplication::processEvents(); }

void CloseWithCloseBox(CDialog& dialog) { dialog.GetSafeHwnd()->close(); }
