#include "app/CaptureCommands.h"

#include <QApplication>
#include <QEvent>
#include <QPaintDeviceWindow>
#include <QWidget>
#include <QWindow>

#include <utility>

#include "ports/MainWindowPort.h"
#include "platform/ui/VtkViewHost.h"
#include "platform/ui/WindowBase.h"
#include "print/compose/ScreenCaptureCommands.h"

namespace {

/// Every shown window draws itself on the screen now: the widgets, and each view its frame.
void RedrawShownWindows() {
  // A repaint draws a widget and shows it on the screen before it returns; a widget with a
  // window of its own (a view) is shown only by its own.
  for (QWidget* widget : QApplication::allWidgets())
    if (widget->isVisible() && (widget->isWindow() || widget->internalWinId())) widget->repaint();
  for (QWidget* widget : QApplication::allWidgets()) {
    auto* view = dynamic_cast<plat::VtkViewHost*>(widget);
    if (!view || !view->isVisible()) continue;
    if (view->IsGlWindowHeld()) {
      // A held view (its GL window not shown yet) is a black widget, which its window's
      // repaint leaves as the screen showed it (the menu) until the window system's expose
      // is served: it repaints itself.
      view->repaint();
    } else if (view->FramesRendered() == 0) {
      // A view without a frame yet has nothing its GL window could show.
      view->Render();
    }
  }
  // A view's GL window is a window of its own, under no widget's paint: its update request,
  // handled here, shows the last frame again.
  for (QWindow* window : QGuiApplication::allWindows()) {
    auto* gl = qobject_cast<QPaintDeviceWindow*>(window);
    if (!gl || !gl->isVisible()) continue;
    gl->update();
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(gl, &request);
  }
}

}  // namespace

void MapCaptureCommands(plat::WindowBase& window, std::function<void()> captureScreen) {
  window.MapCommand(kScreenCaptureCommand, [capture = std::move(captureScreen)] {
    RedrawShownWindows();
    capture();
  });
  window.MapCommand(tooltable::kWindowCaptureCommand, [&window] {
    // Armed, the capture takes the next press alone.
    auto* main = dynamic_cast<IMainWindow*>(&window);
    if (IToolPanel* panel = main ? main->GetToolPanel() : nullptr)
      panel->EndTools(tooltable::kAnotherTool, tooltable::kWindowCaptureCommand);
    OnWindowCapture();
  });
}
