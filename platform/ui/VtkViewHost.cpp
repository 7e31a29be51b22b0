#include "platform/ui/VtkViewHost.h"

#include <QImage>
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

}  // namespace plat
