#include "platform/ui/VtkViewHost.h"

#include <QImage>
#include <QTimer>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkNew.h>
#include <vtkRenderWindowInteractor.h>

namespace plat {

VtkViewHost::VtkViewHost(WindowBase* parent, int controlId)
    : QVTKOpenGLNativeWidget(parent ? parent->GetWidget() : nullptr),
      WindowBase(this, parent, controlId) {
  vtkNew<vtkGenericOpenGLRenderWindow> renderWindow;
  setRenderWindow(renderWindow);  // the widget keeps its own reference
}

VtkViewHost::~VtkViewHost() = default;

vtkGenericOpenGLRenderWindow* VtkViewHost::GetRenderWindow() const {
  return vtkGenericOpenGLRenderWindow::SafeDownCast(renderWindow());
}

vtkRenderWindowInteractor* VtkViewHost::GetInteractor() const {
  return renderWindow() ? renderWindow()->GetInteractor() : nullptr;
}

void VtkViewHost::Render() {
  if (vtkRenderWindow* window = renderWindow()) window->Render();
}

QImage VtkViewHost::GrabFrame() { return grabFramebuffer(); }

void VtkViewHost::closeEvent(QCloseEvent* event) { RouteCloseEvent(event); }

void VtkViewHost::showEvent(QShowEvent* event) {
  QVTKOpenGLNativeWidget::showEvent(event);
  // The first show paints the first frame anyway; a later one would show the frame from
  // before the view was hidden, though its scene changed meanwhile (a layout switch).
  if (shownBefore_) {
    QTimer::singleShot(0, this, [this] {
      if (isVisible()) Render();
    });
  }
  shownBefore_ = true;
}

}  // namespace plat
