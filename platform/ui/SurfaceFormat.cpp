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
  // Opaque windows: VTK draws into its own RGBA buffers and makes the window's alpha 1 anyway,
  // while a window with alpha under an opaque root is composited by the X server itself (a
  // pixmap filled on each map, a blend of every frame).
  format.setAlphaBufferSize(0);
  QSurfaceFormat::setDefaultFormat(format);
}

void SetImmediateWidgetUpdates() {
  if (!qEnvironmentVariableIsSet("QT_QPA_UPDATE_IDLE_TIME"))
    qputenv("QT_QPA_UPDATE_IDLE_TIME", QByteArray("0"));
}

}  // namespace plat
