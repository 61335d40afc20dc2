// The test dialog's helpers on Qt (RunDialog and ControlWidget are the
// shared ones of tests/support/dialog_support.h).
#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include "tests/mfc/test_dialog.h"

bool OnDialogsThread(CDialog& dialog) {
  return dialog.GetSafeHwnd() != nullptr && QThread::currentThread() == dialog.GetSafeHwnd()->thread();
}

void ProcessPendingEvents() { QCoreApplication::processEvents(); }

void CloseWithCloseBox(CDialog& dialog) { dialog.GetSafeHwnd()->close(); }
