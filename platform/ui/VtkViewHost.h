#pragma once
// The host of one VTK render window in the widget tree: a QVTKOpenGLNativeWidget
// with its vtkGenericOpenGLRenderWindow and interactor, and the window part
// (handle, control id, parent chain, messages, timers) so view windows can derive
// from it.
#include "platform/ui/WindowBase.h"

#include <QVTKOpenGLNativeWidget.h>
#include <vtkCallbackCommand.h>
#include <vtkSmartPointer.h>

class QImage;
class vtkGenericOpenGLRenderWindow;
class vtkRenderWindowInteractor;

namespace plat {

/// Only the UI thread touches it. The render window is empty: callers add their
/// renderers.
class VtkViewHost : public QVTKOpenGLNativeWidget, public WindowBase {
 public:
  explicit VtkViewHost(WindowBase* parent = nullptr, int controlId = 0);
  ~VtkViewHost() override;

  vtkGenericOpenGLRenderWindow* GetRenderWindow() const;
  vtkRenderWindowInteractor* GetInteractor() const;
  /// Renders now when the widget is exposed, else at its next paint.
  void Render();
  /// Renders once when the event loop next turns, unless a frame was rendered meanwhile: the
  /// requests of a burst of input (and of the messages it posted) make one frame.
  void RequestRender();
  /// Frames the render window finished (its EndEvent), for tests and traces.
  int FramesRendered() const { return framesRendered_; }
  /// The last rendered frame as the widget shows it.
  QImage GrabFrame();

 protected:
  void closeEvent(QCloseEvent* event) override;
  /// A view shown again renders once: what it kept from before it was hidden may be stale.
  void showEvent(QShowEvent* event) override;
  /// Gives the widget a render window (null detaches) and counts its frames.
  void AttachRenderWindow(vtkGenericOpenGLRenderWindow* window);

 private:
  static void OnFrameRendered(vtkObject* caller, unsigned long event, void* client, void* call);

  bool shownBefore_ = false;
  bool renderQueued_ = false;
  int framesRendered_ = 0;
  int framesAtRequest_ = 0;
  vtkSmartPointer<vtkCallbackCommand> frameCommand_;
};

}  // namespace plat
