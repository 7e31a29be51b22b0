#pragma once
// A real VTK render window with a renderer and an interactor for widget and view tests (under
// Xvfb), and synthetic mouse and key events sent through the interactor as a user's would be.
// Qt-hosted views put the same helpers on their own interactor with SendMouse/SendKey.
#include <cstdlib>
#include <string>
#include <vector>

#include "vtkCallbackCommand.h"
#include "vtkCamera.h"
#include "vtkCommand.h"
#include "vtkNew.h"
#include "vtkObject.h"
#include "vtkRenderWindow.h"
#include "vtkRenderWindowInteractor.h"
#include "vtkRenderer.h"

namespace testsupport {

inline bool HaveDisplay() { return std::getenv("DISPLAY") != nullptr; }

/// Modifier keys held during a synthetic event.
struct Modifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
};

/// Sends one interactor event at display pixel (x, y) (VTK's origin: bottom left).
inline void SendMouse(vtkRenderWindowInteractor* interactor, unsigned long event, int x, int y,
                      Modifiers mods = {}, int repeat = 0) {
  interactor->SetEventInformation(x, y, mods.control, mods.shift, 0, repeat);
  interactor->SetAltKey(mods.alt);
  interactor->InvokeEvent(event, nullptr);
}

/// Sends a key event (KeyPressEvent, CharEvent or KeyReleaseEvent) with its key symbol.
inline void SendKey(vtkRenderWindowInteractor* interactor, unsigned long event, char code,
                    const char* keySym, Modifiers mods = {}) {
  int x = 0;
  int y = 0;
  interactor->GetEventPosition(x, y);
  interactor->SetEventInformation(x, y, mods.control, mods.shift, code, 0, keySym);
  interactor->SetAltKey(mods.alt);
  interactor->InvokeEvent(event, nullptr);
}

/// Window, renderer and interactor of a given size, parallel projection optional. The
/// interactor is initialised but never started: events are sent by hand.
class VtkEventWindow {
 public:
  explicit VtkEventWindow(int width = 400, int height = 300) {
    Window->SetSize(width, height);
    Window->AddRenderer(Renderer);
    Interactor->SetRenderWindow(Window);
    Interactor->Initialize();
  }
  VtkEventWindow(const VtkEventWindow&) = delete;
  VtkEventWindow& operator=(const VtkEventWindow&) = delete;
  ~VtkEventWindow() { Window->Finalize(); }

  void Render() { Window->Render(); }

  void Move(int x, int y, Modifiers m = {}) {
    SendMouse(Interactor, vtkCommand::MouseMoveEvent, x, y, m);
  }
  void LeftPress(int x, int y, Modifiers m = {}, int repeat = 0) {
    SendMouse(Interactor, vtkCommand::LeftButtonPressEvent, x, y, m, repeat);
  }
  void LeftRelease(int x, int y, Modifiers m = {}) {
    SendMouse(Interactor, vtkCommand::LeftButtonReleaseEvent, x, y, m);
  }
  void MiddlePress(int x, int y, Modifiers m = {}) {
    SendMouse(Interactor, vtkCommand::MiddleButtonPressEvent, x, y, m);
  }
  void MiddleRelease(int x, int y, Modifiers m = {}) {
    SendMouse(Interactor, vtkCommand::MiddleButtonReleaseEvent, x, y, m);
  }
  void RightPress(int x, int y, Modifiers m = {}, int repeat = 0) {
    SendMouse(Interactor, vtkCommand::RightButtonPressEvent, x, y, m, repeat);
  }
  void RightRelease(int x, int y, Modifiers m = {}) {
    SendMouse(Interactor, vtkCommand::RightButtonReleaseEvent, x, y, m);
  }
  void WheelForward(int x, int y, Modifiers m = {}) {
    SendMouse(Interactor, vtkCommand::MouseWheelForwardEvent, x, y, m);
  }
  void WheelBackward(int x, int y, Modifiers m = {}) {
    SendMouse(Interactor, vtkCommand::MouseWheelBackwardEvent, x, y, m);
  }
  /// A left drag from (x0, y0) to (x1, y1) in `steps` moves, released at the end.
  void LeftDrag(int x0, int y0, int x1, int y1, int steps = 4, Modifiers m = {}) {
    Move(x0, y0, m);
    LeftPress(x0, y0, m);
    for (int i = 1; i <= steps; ++i)
      Move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, m);
    LeftRelease(x1, y1, m);
  }

  vtkNew<vtkRenderWindow> Window;
  vtkNew<vtkRenderer> Renderer;
  vtkNew<vtkRenderWindowInteractor> Interactor;
};

/// Records the ids of the events an object fires, in order.
class EventLog {
 public:
  EventLog(vtkObject* watched, std::vector<unsigned long> events) : Watched(watched) {
    Callback->SetClientData(this);
    Callback->SetCallback([](vtkObject*, unsigned long event, void* client, void*) {
      auto* self = static_cast<EventLog*>(client);
      self->Events.push_back(event);
    });
    for (unsigned long e : events) Tags.push_back(watched->AddObserver(e, Callback));
  }
  EventLog(const EventLog&) = delete;
  EventLog& operator=(const EventLog&) = delete;
  ~EventLog() {
    for (unsigned long tag : Tags) Watched->RemoveObserver(tag);
  }
  int Count(unsigned long event) const {
    int n = 0;
    for (unsigned long e : Events) n += e == event;
    return n;
  }

  std::vector<unsigned long> Events;

 private:
  vtkObject* Watched;
  vtkNew<vtkCallbackCommand> Callback;
  std::vector<unsigned long> Tags;
};

}  // namespace testsupport
