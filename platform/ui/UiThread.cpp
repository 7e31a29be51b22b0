#include "platform/ui/UiThread.h"

#include "platform/ui/QtMessageBus.h"

#include <QCoreApplication>
#include <QThread>

namespace plat {

bool IsUiThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && app->thread() == QThread::currentThread();
}

bool RunOnUiThread(const std::function<void()>& work) {
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  if (app->thread() == QThread::currentThread()) {
    work();
    return true;
  }
  // Through the Qt bus the work is also served while the UI thread waits for a
  // worker (WaitServing), as Windows serves a worker's own message box.
  if (auto* bus = dynamic_cast<QtMessageBus*>(CurrentMessageBus())) {
    bus->RunOnUiThread(work);
    return true;
  }
  return QMetaObject::invokeMethod(
      app, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

}  // namespace plat
