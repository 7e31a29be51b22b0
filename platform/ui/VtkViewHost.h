#pragma once
// The host of one VTK render window in the widget tree: a GL window of its own per view
// (QVTKOpenGLStereoWidget), so a frame of one view is swapped alone instead of Qt composing
// the whole top-level window; with its vtkGenericOpenGLRenderWindow and interactor, and the
// window part (handle, control id, parent chain, messages, timers) so view windows can derive
// from it.
//
// Input: the GL window's input events come to this widget as its own events, once (the GL
// window's own interactor adapter never sees them): a deriving view routes them in event();
// what reaches VtkViewHost::event goes on to the interactor, as a QVTKOpenGLNativeWidget
// would pass it. The GL window takes no keyboard focus: keys come through this widget.
// The cursor set on this widget (or by VTK) is the GL window's. No widget may overlap a
// view: the GL window is drawn above its sibling widgets.
#include "platform/ui/WindowBase.h"

#include <QVTKInteractorAdapter.h>
#include <QVTKOpenGLStereoWidget.h>
#include <vtkCallbackCommand.h>
#include <vtkSmartPointer.h>

#include <functional>
#include <memory>

class QImage;
class QOpenGLContext;
class vtkGenericOpenGLRenderWindow;
class vtkRenderWindowInteractor;

namespace plat {

class GlBlitWarmUp;

/// Only the UI thread touches it. The render window is empty: callers add their
/// renderers.
class VtkViewHost : public QVTKOpenGLStereoWidget, public WindowBase {
 public:
  explicit VtkViewHost(WindowBase* parent = nullptr, int controlId = 0);
  ~VtkViewHost() override;

  vtkGenericOpenGLRenderWindow* GetRenderWindow() const;
  vtkRenderWindowInteractor* GetInteractor() const;
  /// Renders now when the view is shown, else at its first paint.
  void Render();
  /// Renders once when the event loop next turns, unless a frame was rendered meanwhile: the
  /// requests of a burst of input (and of the messages it posted) make one frame.
  void RequestRender();
  /// Frames the render window finished (its EndEvent), for tests and traces.
  int FramesRendered() const { return framesRendered_; }
  /// The last rendered frame, the pixels the GL window shows; a view that has none yet
  /// renders one, shown or not.
  QImage GrabFrame();
  /// The GL window's context (null before it was first shown).
  QOpenGLContext* context() const;
  /// Keeps the GL window unmade and hidden, the view black and its renders undone, until
  /// ReleaseGlWindow: with a software renderer a GL window's first frames cost some 150 ms of
  /// the UI thread (buffers, shader compiles), which a view with nothing to show yet need not
  /// take from a start.
  void HoldGlWindow();
  /// Shows the GL window and renders (once PrepareGlWindow's thread is done).
  void ReleaseGlWindow();
  /// For a held view: makes its GL context now and has a thread of its own compile the blit
  /// that shows a frame (GlBlitWarmUp), so that the first frame after ReleaseGlWindow does not;
  /// `ready` runs on this thread when that is done (at once when there is nothing to do). The
  /// view stays held meanwhile. VTK asking for the context meanwhile (a prop leaving a renderer
  /// releases its graphics resources) waits for the thread.
  void PrepareGlWindow(std::function<void()> ready);
  bool IsGlWindowHeld() const { return glWindowHeld_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  /// A view shown again renders once: what it kept from before it was hidden may be stale.
  void showEvent(QShowEvent* event) override;
  /// The render window takes the new size at once, not when the GL window follows later: a
  /// frame rendered meanwhile has the size the view's input and overlays are computed for. A
  /// shown view renders once at its new size.
  void resizeEvent(QResizeEvent* event) override;
  /// Gives the view a render window (null detaches) and counts its frames.
  void AttachRenderWindow(vtkGenericOpenGLRenderWindow* window);

 private:
  /// Waits for PrepareGlWindow's thread and lets the render window draw again.
  void FinishGlPreparation();
  static void OnFrameRendered(vtkObject* caller, unsigned long event, void* client, void* call);
  static void OnMakeCurrent(vtkObject* caller, unsigned long event, void* client, void* call);
  static void OnVtkCursor(vtkObject* caller, unsigned long event, void* client, void* call);
  void ObserveRenderWindow(vtkRenderWindow* window, bool observe);
  /// Makes the GL window's context now if it has none yet.
  void InitialiseGlWindow();

  /// What holds the GL window in the widget (Qt's window container).
  QWidget* GlWindowContainer() const;

  bool shownBefore_ = false;
  bool glWindowHeld_ = false;
  /// PrepareGlWindow's thread while it has the context; renders wait for it.
  std::unique_ptr<GlBlitWarmUp> blitWarmUp_;
  bool renderQueued_ = false;
  int framesRendered_ = 0;
  int framesAtRequest_ = 0;
  vtkSmartPointer<vtkCallbackCommand> frameCommand_;
  vtkSmartPointer<vtkCallbackCommand> makeCurrentCommand_;
  vtkSmartPointer<vtkCallbackCommand> cursorCommand_;
  // No Qt parent: a child made with this as parent would send this a ChildAdded event, handled
  // by event() before the adapter is whole.
  QVTKInteractorAdapter interactorAdapter_{nullptr};
};

}  // namespace plat
