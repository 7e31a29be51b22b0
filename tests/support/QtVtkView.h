#pragma once
// A Qt-hosted VTK view for view, page and widget tests (under Xvfb): a plat::VtkViewHost with
// one renderer, shown and exposed, and synthetic input two ways:
// - interactor events (SendMouse/SendKey of VtkEventWindow.h), VTK's display pixels, origin
//   bottom left, for code that observes the interactor;
// - Qt events sent to the widget (QCoreApplication::sendEvent), widget pixels, origin top left,
//   for code that must see what Qt delivers (QVTKInteractorAdapter turns them into the same
//   interactor events).
// Needs the QApplication of platform_ui_testapp (link it with the target test_qt_vtk_view).
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include "platform/ui/VtkViewHost.h"
#include "support/VtkEventWindow.h"

#include "vtkGenericOpenGLRenderWindow.h"
#include "vtkNew.h"
#include "vtkRenderWindowInteractor.h"
#include "vtkRenderer.h"

namespace testsupport {

/// True when Qt windows render through X (VTK renders only there on this system).
inline bool QtRendersThroughX() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

class QtVtkView {
 public:
  /// A host of width x height pixels with one renderer; optionally a child window of parent.
  explicit QtVtkView(int width = 400, int height = 300, plat::WindowBase* parent = nullptr,
                     int controlId = 0)
      : Host(parent, controlId) {
    Host.resize(width, height);
    Host.GetRenderWindow()->AddRenderer(Renderer);
  }
  QtVtkView(const QtVtkView&) = delete;
  QtVtkView& operator=(const QtVtkView&) = delete;

  /// Shows the host and waits until it is exposed (the interactor is initialised then);
  /// false when it was not exposed in time.
  bool Show() {
    Host.show();
    return QTest::qWaitForWindowExposed(&Host);
  }
  void Render() { Host.Render(); }
  vtkRenderWindowInteractor* Interactor() const { return Host.GetInteractor(); }
  int Width() const { return Host.width(); }
  int Height() const { return Host.height(); }
  /// Widget row (Qt, from the top) of a VTK display row (from the bottom), and back.
  int QtY(int vtkY) const { return Host.height() - 1 - vtkY; }
  int VtkY(int qtY) const { return Host.height() - 1 - qtY; }

  // Interactor events at VTK display pixels.
  void Move(int x, int y, Modifiers m = {}) {
    SendMouse(Interactor(), vtkCommand::MouseMoveEvent, x, y, m);
  }
  void LeftPress(int x, int y, Modifiers m = {}, int repeat = 0) {
    SendMouse(Interactor(), vtkCommand::LeftButtonPressEvent, x, y, m, repeat);
  }
  void LeftRelease(int x, int y, Modifiers m = {}) {
    SendMouse(Interactor(), vtkCommand::LeftButtonReleaseEvent, x, y, m);
  }
  void RightPress(int x, int y, Modifiers m = {}, int repeat = 0) {
    SendMouse(Interactor(), vtkCommand::RightButtonPressEvent, x, y, m, repeat);
  }
  void RightRelease(int x, int y, Modifiers m = {}) {
    SendMouse(Interactor(), vtkCommand::RightButtonReleaseEvent, x, y, m);
  }
  void MiddlePress(int x, int y, Modifiers m = {}) {
    SendMouse(Interactor(), vtkCommand::MiddleButtonPressEvent, x, y, m);
  }
  void MiddleRelease(int x, int y, Modifiers m = {}) {
    SendMouse(Interactor(), vtkCommand::MiddleButtonReleaseEvent, x, y, m);
  }
  void WheelForward(int x, int y, Modifiers m = {}) {
    SendMouse(Interactor(), vtkCommand::MouseWheelForwardEvent, x, y, m);
  }
  void WheelBackward(int x, int y, Modifiers m = {}) {
    SendMouse(Interactor(), vtkCommand::MouseWheelBackwardEvent, x, y, m);
  }
  /// A left drag in VTK display pixels from (x0, y0) to (x1, y1) in `steps` moves.
  void LeftDrag(int x0, int y0, int x1, int y1, int steps = 4, Modifiers m = {}) {
    Move(x0, y0, m);
    LeftPress(x0, y0, m);
    for (int i = 1; i <= steps; ++i)
      Move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, m);
    LeftRelease(x1, y1, m);
  }
  /// KeyPress, Char and KeyRelease of one key on the interactor.
  void Key(char code, const char* keySym, Modifiers m = {}) {
    SendKey(Interactor(), vtkCommand::KeyPressEvent, code, keySym, m);
    SendKey(Interactor(), vtkCommand::CharEvent, code, keySym, m);
    SendKey(Interactor(), vtkCommand::KeyReleaseEvent, code, keySym, m);
  }

  // Qt events at widget pixels (origin top left).
  /// type: QEvent::MouseButtonPress, MouseButtonRelease, MouseButtonDblClick or MouseMove.
  void QtMouse(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // Qt's convention: buttons() holds the buttons down after the event.
    Qt::MouseButtons held = heldButtons_;
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) held |= button;
    if (type == QEvent::MouseButtonRelease) held &= ~Qt::MouseButtons(button);
    heldButtons_ = held;
    // Presses and releases go through QTest, which keeps Qt's own button state as a real
    // click does. (An interactor style grabs the interactor's focus from press to release:
    // other observers of the interactor then miss the events in between.)
    switch (type) {
      case QEvent::MouseButtonPress: QTest::mousePress(&Host, button, mods, at); return;
      case QEvent::MouseButtonRelease: QTest::mouseRelease(&Host, button, mods, at); return;
      case QEvent::MouseButtonDblClick: QTest::mouseDClick(&Host, button, mods, at); return;
      default: break;
    }
    QMouseEvent event(type, QPointF(at), QPointF(Host.mapToGlobal(at)), Qt::NoButton, held, mods);
    QCoreApplication::sendEvent(&Host, &event);
  }
  /// A click (press and release) of button at a widget pixel.
  void QtClick(QPoint at, Qt::MouseButton button = Qt::LeftButton,
               Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QtMouse(QEvent::MouseButtonPress, at, button, mods);
    QtMouse(QEvent::MouseButtonRelease, at, button, mods);
  }
  /// A left drag in widget pixels from a to b in `steps` moves.
  void QtDrag(QPoint a, QPoint b, int steps = 4, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QtMouse(QEvent::MouseMove, a, Qt::NoButton, mods);
    QtMouse(QEvent::MouseButtonPress, a, Qt::LeftButton, mods);
    for (int i = 1; i <= steps; ++i)
      QtMouse(QEvent::MouseMove, a + (b - a) * i / steps, Qt::NoButton, mods);
    QtMouse(QEvent::MouseButtonRelease, b, Qt::LeftButton, mods);
  }
  /// One wheel notch (120 eighths of a degree) forward (notches > 0) or backward.
  void QtWheel(QPoint at, int notches, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWheelEvent event(QPointF(at), QPointF(Host.mapToGlobal(at)), QPoint(),
                      QPoint(0, 120 * notches), heldButtons_, mods, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&Host, &event);
  }
  /// Press and release of a key sent to the widget.
  void QtKey(Qt::Key key, const QString& text = QString(),
             Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QCoreApplication::sendEvent(&Host, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QCoreApplication::sendEvent(&Host, &release);
  }

  plat::VtkViewHost Host;
  vtkNew<vtkRenderer> Renderer;

 private:
  Qt::MouseButtons heldButtons_ = Qt::NoButton;
};

}  // namespace testsupport
