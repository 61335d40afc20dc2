// The dialog's thread on Qt: the thread of the Qt application. Calls are
// posted to the application object as queued functors.
#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include "platform/mfc/ui_thread.h"

namespace mfc {

bool IsUiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

bool PostToUiThread(std::function<void()> run) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) return false;
  QMetaObject::invokeMethod(app, std::move(run), Qt::QueuedConnection);
  return true;
}

}  // namespace mfc
