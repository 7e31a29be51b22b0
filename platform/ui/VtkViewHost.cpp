#include "platform/ui/VtkViewHost.h"

#include "platform/ui/GlBlitWarmUp.h"

#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QLayout>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QResizeEvent>
#include <QTimer>
#include <QVTKOpenGLWindow.h>
#include <vtkCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkNew.h>
#include <vtkOpenGLFramebufferObject.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkUnsignedCharArray.h>

namespace plat {

namespace {

/// What the GL window receives on the view's behalf: pointer, wheel, keys and touch.
bool IsViewInput(const QEvent& event) {
  switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel: return true;
    default: return false;
  }
}

/// A QWindow gets the press that makes a double click as well as the double click; a widget
/// gets only the double click.
bool IsPressOfDoubleClick(const QEvent& event) {
  return event.type() == QEvent::MouseButtonPress &&
         static_cast<const QMouseEvent&>(event).flags().testFlag(Qt::MouseEventCreatedDoubleClick);
}

/// VTK's cursor shapes as Qt shows them.
QCursor CursorOfVtkShape(int shape) {
  switch (shape) {
    case VTK_CURSOR_CROSSHAIR: return Qt::CrossCursor;
    case VTK_CURSOR_SIZEALL: return Qt::SizeAllCursor;
    case VTK_CURSOR_SIZENS: return Qt::SizeVerCursor;
    case VTK_CURSOR_SIZEWE: return Qt::SizeHorCursor;
    case VTK_CURSOR_SIZENE:
    case VTK_CURSOR_SIZESW: return Qt::SizeBDiagCursor;
    case VTK_CURSOR_SIZENW:
    case VTK_CURSOR_SIZESE: return Qt::SizeFDiagCursor;
    case VTK_CURSOR_HAND: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
  }
}

}  // namespace

VtkViewHost::VtkViewHost(WindowBase* parent, int controlId)
    : QVTKOpenGLStereoWidget(vtkSmartPointer<vtkGenericOpenGLRenderWindow>::New(),
                             /*shareContext=*/nullptr, parent ? parent->GetWidget() : nullptr),
      WindowBase(this, parent, controlId) {
  frameCommand_ = vtkSmartPointer<vtkCallbackCommand>::New();
  frameCommand_->SetClientData(this);
  frameCommand_->SetCallback(OnFrameRendered);
  makeCurrentCommand_ = vtkSmartPointer<vtkCallbackCommand>::New();
  makeCurrentCommand_->SetClientData(this);
  makeCurrentCommand_->SetCallback(OnMakeCurrent);
  cursorCommand_ = vtkSmartPointer<vtkCallbackCommand>::New();
  cursorCommand_->SetClientData(this);
  cursorCommand_->SetCallback(OnVtkCursor);
  QVTKOpenGLWindow* glWindow = embeddedOpenGLWindow();
  // The GL window's events reach this widget only through eventFilter: input once, and
  // nothing of the window's own (its resize and show are not this widget's).
  QObject::disconnect(glWindow, &QVTKOpenGLWindow::windowEvent, nullptr, nullptr);
  glWindow->installEventFilter(this);
  // A click on the view leaves the keyboard focus with the top-level window.
  glWindow->setFlag(Qt::WindowDoesNotAcceptFocus, true);
  ObserveRenderWindow(renderWindow(), true);  // the one made with the GL window
}

VtkViewHost::~VtkViewHost() {
  blitWarmUp_.reset();  // the thread lets the context go before the GL window goes
  ObserveRenderWindow(renderWindow(), false);
}

void VtkViewHost::ObserveRenderWindow(vtkRenderWindow* window, bool observe) {
  if (!window) return;
  if (!observe) {
    window->RemoveObserver(frameCommand_);
    window->RemoveObserver(makeCurrentCommand_);
    window->RemoveObserver(cursorCommand_);
    return;
  }
  if (!window->HasObserver(vtkCommand::EndEvent, frameCommand_))
    window->AddObserver(vtkCommand::EndEvent, frameCommand_);
  // Before Qt's adapter, which makes the GL window's context current on this thread.
  if (!window->HasObserver(vtkCommand::WindowMakeCurrentEvent, makeCurrentCommand_))
    window->AddObserver(vtkCommand::WindowMakeCurrentEvent, makeCurrentCommand_, 1.0f);
  // After every other observer: a view that shows a cursor of its own stops the event first.
  if (!window->HasObserver(vtkCommand::CursorChangedEvent, cursorCommand_))
    window->AddObserver(vtkCommand::CursorChangedEvent, cursorCommand_, -1.0f);
}

void VtkViewHost::AttachRenderWindow(vtkGenericOpenGLRenderWindow* window) {
  vtkRenderWindow* old = renderWindow();
  if (old && old != window) ObserveRenderWindow(old, false);
  setRenderWindow(window);
  ObserveRenderWindow(window, true);
}

void VtkViewHost::OnFrameRendered(vtkObject*, unsigned long, void* client, void*) {
  ++static_cast<VtkViewHost*>(client)->framesRendered_;
}

void VtkViewHost::OnMakeCurrent(vtkObject*, unsigned long, void* client, void*) {
  // VTK takes the context also while the view is held (a prop leaving a renderer releases its
  // graphics resources). Mesa lets a context be current on two threads at once, and the first
  // to let it go takes the window-system frame buffers from the other, which crashes at its
  // next bind. The thread's work is short: it ends first.
  static_cast<VtkViewHost*>(client)->FinishGlPreparation();
}

void VtkViewHost::OnVtkCursor(vtkObject*, unsigned long, void* client, void* call) {
  if (call)
    static_cast<VtkViewHost*>(client)->setCursor(CursorOfVtkShape(*static_cast<int*>(call)));
}

vtkGenericOpenGLRenderWindow* VtkViewHost::GetRenderWindow() const {
  return vtkGenericOpenGLRenderWindow::SafeDownCast(renderWindow());
}

vtkRenderWindowInteractor* VtkViewHost::GetInteractor() const {
  return renderWindow() ? renderWindow()->GetInteractor() : nullptr;
}

QOpenGLContext* VtkViewHost::context() const { return embeddedOpenGLWindow()->context(); }

void VtkViewHost::InitialiseGlWindow() {
  QVTKOpenGLWindow* glWindow = embeddedOpenGLWindow();
  if (glWindow->context()) return;
  // A GL window makes its context at its first resize event, which the X server sends some
  // time after the window was mapped. A hidden view (a frame grabbed for a snapshot) gets an
  // unmapped window of its size.
  if (!isVisible()) glWindow->resize(size());
  if (!glWindow->handle()) glWindow->create();
  QResizeEvent resize(glWindow->size(), glWindow->size());
  QCoreApplication::sendEvent(glWindow, &resize);
}

QWidget* VtkViewHost::GlWindowContainer() const {
  QLayout* box = layout();
  QLayoutItem* item = box && box->count() > 0 ? box->itemAt(0) : nullptr;
  return item ? item->widget() : nullptr;
}

void VtkViewHost::HoldGlWindow() {
  if (glWindowHeld_) return;
  glWindowHeld_ = true;
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);
  if (QWidget* container = GlWindowContainer()) container->hide();
}

void VtkViewHost::PrepareGlWindow(std::function<void()> ready) {
  vtkGenericOpenGLRenderWindow* window = GetRenderWindow();
  if (!glWindowHeld_ || blitWarmUp_ || context() || !window) {
    if (ready) ready();
    return;
  }
  // The context is made at the view's size, the size of its first frame.
  QVTKOpenGLWindow* glWindow = embeddedOpenGLWindow();
  glWindow->resize(size());
  InitialiseGlWindow();
  QOpenGLContext* glContext = context();
  const double ratio = effectiveDevicePixelRatio();
  if (!glContext || !glContext->makeCurrent(glWindow)) {
    if (ready) ready();
    return;
  }
  // Nothing on this thread may make the context current while the thread has it.
  window->SetReadyForRendering(false);
  blitWarmUp_ = std::make_unique<GlBlitWarmUp>(
      *glContext, static_cast<int>(width() * ratio), static_cast<int>(height() * ratio),
      [this, ready] {
        QMetaObject::invokeMethod(
            this,
            [this, ready] {
              FinishGlPreparation();
              if (ready) ready();
            },
            Qt::QueuedConnection);
      });
  if (!blitWarmUp_->Started()) {
    FinishGlPreparation();
    if (ready) ready();
  }
}

void VtkViewHost::FinishGlPreparation() {
  if (!blitWarmUp_) return;
  blitWarmUp_.reset();
  if (vtkGenericOpenGLRenderWindow* window = GetRenderWindow()) window->SetReadyForRendering(true);
}

void VtkViewHost::ReleaseGlWindow() {
  FinishGlPreparation();
  if (!glWindowHeld_) return;
  glWindowHeld_ = false;
  if (QWidget* container = GlWindowContainer()) container->show();
  Render();
}

void VtkViewHost::Render() {
  if (glWindowHeld_) return;
  // A hidden view renders nothing until it is shown (or grabbed).
  if (isVisible()) InitialiseGlWindow();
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

QImage VtkViewHost::GrabFrame() {
  FinishGlPreparation();
  vtkGenericOpenGLRenderWindow* window = GetRenderWindow();
  if (!window) return {};
  InitialiseGlWindow();
  // The frame the GL window shows is a copy of VTK's display buffer.
  vtkOpenGLFramebufferObject* shown = window->GetDisplayFramebuffer();
  if (!window->GetReadyForRendering() || !shown) return {};
  if (shown->GetLastSize()[0] <= 0) window->Render();  // no frame yet
  const int width = shown->GetLastSize()[0];
  const int height = shown->GetLastSize()[1];
  if (width <= 0 || height <= 0) return {};
  vtkNew<vtkUnsignedCharArray> rgb;
  if (window->GetPixelData(0, 0, width - 1, height - 1, /*front=*/1, rgb, /*right=*/0) != VTK_OK)
    return {};
  QImage frame(width, height, QImage::Format_RGB32);
  const unsigned char* pixels = rgb->GetPointer(0);
  for (int y = 0; y < height; ++y) {
    // VTK's rows start at the bottom.
    const unsigned char* row = pixels + static_cast<size_t>(height - 1 - y) * width * 3;
    auto* out = reinterpret_cast<QRgb*>(frame.scanLine(y));
    for (int x = 0; x < width; ++x) out[x] = qRgb(row[3 * x], row[3 * x + 1], row[3 * x + 2]);
  }
  return frame;
}

bool VtkViewHost::event(QEvent* e) {
  if (e->type() == QEvent::CursorChange) embeddedOpenGLWindow()->setCursor(cursor());
  // What a deriving view passed on goes to the interactor, as the native widget did.
  if (vtkRenderWindowInteractor* interactor = GetInteractor()) {
    interactorAdapter_.SetDevicePixelRatio(static_cast<float>(effectiveDevicePixelRatio()));
    interactorAdapter_.ProcessEvent(e, interactor);
  }
  return QVTKOpenGLStereoWidget::event(e);
}

bool VtkViewHost::eventFilter(QObject* watched, QEvent* e) {
  if (watched == embeddedOpenGLWindow() && IsViewInput(*e)) {
    // The GL window covers this widget from its top left: its pixels are the widget's.
    if (!IsPressOfDoubleClick(*e)) QCoreApplication::sendEvent(this, e);
    return true;
  }
  return QVTKOpenGLStereoWidget::eventFilter(watched, e);
}

void VtkViewHost::closeEvent(QCloseEvent* event) { RouteCloseEvent(event); }

void VtkViewHost::showEvent(QShowEvent* event) {
  QVTKOpenGLStereoWidget::showEvent(event);
  // The first show paints the first frame anyway; a later one would show the frame from
  // before the view was hidden, though its scene changed meanwhile (a layout switch).
  if (shownBefore_) {
    QTimer::singleShot(0, this, [this] {
      if (isVisible()) Render();
    });
  }
  shownBefore_ = true;
}

void VtkViewHost::resizeEvent(QResizeEvent* event) {
  QVTKOpenGLStereoWidget::resizeEvent(event);
  const double ratio = effectiveDevicePixelRatio();
  const int width = static_cast<int>(event->size().width() * ratio);
  const int height = static_cast<int>(event->size().height() * ratio);
  if (vtkRenderWindowInteractor* interactor = GetInteractor())
    interactor->UpdateSize(width, height);
  else if (vtkRenderWindow* window = renderWindow())
    window->SetSize(width, height);
  // The GL window re-renders only when its own size changes; when a layout passes through
  // another size and comes back (a pane maximised and restored), it keeps showing the frame of
  // the passing size, stretched over the view.
  if (isVisible() && event->size() != event->oldSize()) RequestRender();
}

}  // namespace plat
