#include "platform/ui/SurfaceFormat.h"

#include <QSurfaceFormat>
#include <QVTKOpenGLNativeWidget.h>

namespace plat {

void SetDefaultSurfaceFormat() {
  QSurfaceFormat format = QVTKOpenGLNativeWidget::defaultFormat();
  format.setVersion(3, 2);
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  format.setOption(QSurfaceFormat::DeprecatedFunctions, true);
  QSurfaceFormat::setDefaultFormat(format);
}

}  // namespace plat
