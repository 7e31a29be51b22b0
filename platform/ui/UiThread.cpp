#include "platform/ui/UiThread.h"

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
  return QMetaObject::invokeMethod(app, [&work] { work(); }, Qt::BlockingQueuedConnection);
}

}  // namespace plat
