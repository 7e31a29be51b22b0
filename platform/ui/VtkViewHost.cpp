#include "platform/ui/VtkViewHost.h"

#include <QImage>
#include <QTimer>
#include <vtkCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkNew.h>
#include <vtkRenderWindowInteractor.h>

namespace plat {

VtkViewHost::VtkViewHost(WindowBase* parent, int controlId)
    : QVTKOpenGLNativeWidget(parent ? parent->GetWidget() : nullptr),
      WindowBase(this, parent, controlId) {
  frameCommand_ = vtkSmartPointer<vtkCallbackCommand>::New();
  frameCommand_->SetClientData(this);
  frameCommand_->SetCallback(OnFrameRendered);
  vtkNew<vtkGenericOpenGLRenderWindow> renderWindow;
  AttachRenderWindow(renderWindow);  // the widget keeps its own reference
}

VtkViewHost::~VtkViewHost() {
  if (vtkRenderWindow* window = renderWindow()) window->RemoveObserver(frameCommand_);
}

void VtkViewHost::AttachRenderWindow(vtkGenericOpenGLRenderWindow* window) {
  vtkRenderWindow* old = renderWindow();
  if (old && old != window) old->RemoveObserver(frameCommand_);
  setRenderWindow(window);
  if (window && !window->HasObserver(vtkCommand::EndEvent, frameCommand_))
    window->AddObserver(vtkCommand::EndEvent, frameCommand_);
}

void VtkViewHost::OnFrameRendered(vtkObject*, unsigned long, void* client, void*) {
  ++static_cast<VtkViewHost*>(client)->framesRendered_;
}

vtkGenericOpenGLRenderWindow* VtkViewHost::GetRenderWindow() const {
  return vtkGenericOpenGLRenderWindow::SafeDownCast(renderWindow());
}

vtkRenderWindowInteractor* VtkViewHost::GetInteractor() const {
  return renderWindow() ? renderWindow()->GetInteractor() : nullptr;
}

void VtkViewHost::Render() {
  if (vtkRenderWindow* window = renderWindow()) window->Render();
}

void VtkViewHost::RequestRender() {
  // Only a frame after the latest request may stand in for it.
  framesAtRequest_ = framesRendered_;
  if (renderQueued_) return;
  renderQueued_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        renderQueued_ = false;
        // A frame rendered since the request already shows what was asked for.
        if (framesRendered_ == framesAtRequest_) Render();
      },
      Qt::QueuedConnection);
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
