#include "platform/ui/SurfaceFormat.h"

#include <QByteArray>
#include <QSurfaceFormat>
#include <QtGlobal>
#include <QVTKOpenGLNativeWidget.h>

namespace plat {

void SetDefaultSurfaceFormat() {
  QSurfaceFormat format = QVTKOpenGLNativeWidget::defaultFormat();
  format.setVersion(3, 2);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setOption(QSurfaceFormat::DeprecatedFunctions, true);
  QSurfaceFormat::setDefaultFormat(format);
}

void SetImmediateWidgetUpdates() {
  if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
    qputenv("QT_QPA_UPDATE_IDLE_TIME", QByteArray("0"));
}

}  // namespace plat
