/*
 * Builds a small window tree whose windows append incoming private messages to one shared log, so
 * that a test can drive a widget with synthetic input and then ask what arrived where. Rig passes
 * the log by reference to each window it makes, so the log has to outlive them. The fake main
 * window and page stop at recording, while a pane records and then still runs its real handling.
 * Sent input is handled at once, but posted messages reach the log only after events have been
 * pumped.
 */
#pragma once
// A main window, a page and a 2 x 2 pane splitter that record the messages the view windows
// send them, for routing tests under Xvfb. The page is a fake CT page (IViewPage) with a
// 100 mm volume; the main window a fake IViewMainWindow.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWindow>
#include <optional>
#include <string>
#include <vector>

#include "ports/PostedRecordCopy.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"
#include "views/IViewPage.h"
#include "views/ViewPickInfo.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/PaneSplitter.h"

namespace viewtest {

// Decides whether Record unpacks wParam as a ViewPickInfo copy. A pick message missing here is
// logged with an empty pick, and a message listed here must really carry such a copy, because
// Record hands any non-zero wParam of it to TakeRecordCopy.
inline bool CarriesPick(UINT message) {
  switch (message) {
    case UM_VIEW_PICK_HOVER:
    case UM_LENS_APPLY:
    case UM_MAGNIFIER_MOVE:
    case UM_NERVE_POINT_ADD:
    case UM_IMPLANT_PLACE_AT:
    case UM_OBLIQUE_SLICE_POINT:
    case UM_MEASURE_CLICK:
    case UM_MAGNIFIER_SHOW:
    case UM_AIRWAY_SEED:
    case UM_LENS_RESIZE: return true;
    default: return false;
  }
}

enum class Receiver { Page, Main, Pane, View };

struct Received {
  Receiver to;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  // Filled while the message is being delivered and held by value, so a test reads the pick here
  // and does not unpack wParam a second time.
  std::optional<ViewPickInfo> pick;
};

/// Everything the rig's windows received, in order.
struct MessageLog {
  std::vector<Received> all;
  void Record(Receiver to, UINT message, WPARAM w, LPARAM l) {
    Received r{to, message, w, l, std::nullopt};
    // The test for zero keeps a pick message that was sent without a record from being unpacked;
    // it is logged with an empty pick.
    if (CarriesPick(message) && w) r.pick = *TakeRecordCopy<ViewPickInfo>(w);
    all.push_back(r);
  }
  // Each comparison adds 0 or 1, so repeated deliveries of the same message are counted
  // separately.
  int Count(Receiver to, UINT message) const {
    int n = 0;
    for (const Received& r : all) n += r.to == to && r.message == message;
    return n;
  }
  /// The log as "receiver:message" pairs, for failure messages.
  std::string Describe() const {
    std::string text;
    for (const Received& r : all)
      text += std::to_string(static_cast<int>(r.to)) + ":" + std::to_string(r.message) + " ";
    return text;
  }
  // Returns the earliest match, or null if there is none. The pointer refers into the vector, so a
  // later Record may invalidate it; read it before pumping more events.
  const Received* Find(Receiver to, UINT message) const {
    for (const Received& r : all)
      if (r.to == to && r.message == message) return &r;
    return nullptr;
  }
};

class FakeMain : public plat::Window, public IViewMainWindow {
 public:
  explicit FakeMain(MessageLog& log) : log_(log) { SetRole(plat::WindowRole::Main); }
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    // Messages from WM_USER up are logged and answered with 0 and never reach the base class;
    // lower ones go to the base and are not logged.
    if (m >= WM_USER) {
      log_.Record(Receiver::Main, m, w, l);
      return 0;
    }
    return plat::Window::WindowProc(m, w, l);
  }
  int GetOcclusionPickIndex() const override { return occlusionPickIndex; }
  vtkProp* GetOcclusionSurfaceActor() const override { return occlusionSurface; }
  void SetOcclusionPickedPoint(int index, const Point3& p) override {
    occlusionPicks.emplace_back(index, p);
  }
  int GetCurrent3DRenderType() const override { return renderType3D; }
  int occlusionPickIndex = -1;
  vtkProp* occlusionSurface = nullptr;
  int renderType3D = 0;
  std::vector<std::pair<int, Point3>> occlusionPicks;
  void SetSliceMenuCheck(int slice, bool checked) override { menuChecks[slice] = checked; }
  // Indexed by slice without a range check, so only slices 0 to 2 are valid.
  bool menuChecks[3] = {false, false, false};

 private:
  MessageLog& log_;
};

class FakePage : public plat::Window, public IViewPage {
 public:
  FakePage(plat::WindowBase* main, MessageLog& log) : plat::Window(main), log_(log) {
    SetRole(plat::WindowRole::Page);
  }
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m >= WM_USER) {
      log_.Record(Receiver::Page, m, w, l);
      return 0;
    }
    return plat::Window::WindowProc(m, w, l);
  }
  bool GetVolumeBounds(double bounds[6]) const override {
    // On failure the caller's array is left untouched, so the result must be checked before the
    // bounds are read.
    if (!hasVolume) return false;
    // Even entries are minima and odd ones maxima, which gives {0, 100, 0, 100, 0, 100}.
    for (int i = 0; i < 6; ++i) bounds[i] = i % 2 ? 100 : 0;
    return true;
  }
  Point3 GetCrossPoint() const override { return crossPoint; }
  void SetCrossPoint(const Point3& p) override { crossPoint = p; }
  // Slice 1 looks along x and slice 2 along y; slice 0 and any other number fall through to z.
  Point3 GetSliceNormal(int slice) const override {
    if (slice == 1) return {1, 0, 0};
    if (slice == 2) return {0, 1, 0};
    return {0, 0, 1};
  }
  void Move3DCursor(const Point3& p) override { cursor = p; }
  bool HasThickSlabModel() const override { return true; }
  double GetSlabHalfThickness(int) const override { return slabHalfThickness; }
  void UpdateSlabLines() override { ++slabLineUpdates; }
  void ShowSliceMarkers(int slice, bool shown) override { markersShown[slice] = shown; }
  void UpdateSliceScrollBars() override { ++sliceScrollUpdates; }
  void UpdatePanScrollBar() override { ++panScrollUpdates; }
  ThreadId GetSliceThreadId(int) const override { return 0; }
  void RedrawImplantSections(int) override { ++implantRedraws; }
  bool HasPanBaseObjects() const override { return false; }
  Point3 GetPanHandleCentre() const override { return {0, 0, 0}; }
  void SetPanHandlePosition(const Point3&) override {}
  void GetVolumePropYBounds(double& y0, double& y1) const override { y0 = y1 = 0; }
  Point3 GetPanCurveDirection() const override { return {0, 1, 0}; }
  Point3 GetPanCurveDrawingOrigin() const override { return {0, 0, 0}; }
  Point3 GetPanResliceOrigin() const override { return {0, 0, 0}; }
  void SetPanResliceOrigin(const Point3&) override {}
  void UpdateViewMeasurements(int) override {}
  void RenderView(int) override {}
  // Posts to the page's own window instead of refreshing, so the request comes back through
  // WindowProc, with the view id in wParam, once events are pumped.
  void RequestSliceRefresh(int viewId) override {
    plat::PostMessage(GetSafeHwnd(), UM_VIEW_REFRESH, static_cast<WPARAM>(viewId), 0);
  }
  bool IsPanoramaInverted() const override { return inverted; }

  bool hasVolume = true;
  // Starts at the centre of the volume that GetVolumeBounds reports.
  Point3 crossPoint{50, 50, 50};
  Point3 cursor{0, 0, 0};
  double slabHalfThickness = 0;
  int slabLineUpdates = 0;
  int sliceScrollUpdates = 0;
  int panScrollUpdates = 0;
  int implantRedraws = 0;
  bool markersShown[3] = {true, true, true};
  bool inverted = false;

 private:
  MessageLog& log_;
};

/// A pane that also records what reaches it.
class RecordingPane : public ChildWnd {
 public:
  RecordingPane(int kind, MessageLog& log) : ChildWnd(kind), log_(log) {}
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    // Recorded before the base class handles it, so messages that this handling sends directly
    // stand later in the log than their cause.
    if (m >= WM_USER) log_.Record(Receiver::Pane, m, w, l);
    return ChildWnd::WindowProc(m, w, l);
  }

 private:
  MessageLog& log_;
};

/// main -> page -> 2 x 2 splitter -> pane (row 0, column 0) of the given kind.
struct Rig {
  explicit Rig(int paneKind = 8) : main(log), page(&main, log), splitter(&page, 2, 2) {
    pane = new RecordingPane(paneKind, log);
    // Both panes have the same kind and sit in row 0, with ids 210 and 211; row 1 gets no
    // recording pane.
    pane->Create(0, 0, &splitter, 210, 0);
    pane->CreateButtons();
    other = new RecordingPane(paneKind, log);
    other->Create(0, 1, &splitter, 211, 0);
    other->CreateButtons();
    main.resize(900, 700);
    // Page and splitter fill the same 900 x 700 area as the main window.
    page.setGeometry(0, 0, 900, 700);
    splitter.setGeometry(0, 0, 900, 700);
    main.show();
    // The X server shows the window when it gets to it: a loaded machine takes its time.
    EXPECT_TRUE(plat::test::WaitUntil(
        [this] { return main.windowHandle() && main.windowHandle()->isExposed(); }));
    // Gives start-up events a further 50 ms. The log is not cleared afterwards, so whatever was
    // recorded during construction is still in it when the test begins.
    plat::test::PumpEventsFor(50);
  }
  // Call this between an action and a look at the log whenever the expected message is posted.
  void Pump() { plat::test::PumpEventsFor(30); }

  // Must stay the first member: members are built in this order and destroyed in reverse, so the
  // log exists before the windows that refer to it and goes after them.
  MessageLog log;
  FakeMain main;
  FakePage page;
  PaneSplitter splitter;
  RecordingPane* pane;  // owned by the splitter's widgets
  RecordingPane* other;
};

inline void SendMouse(QWidget* w, QEvent::Type type, Qt::MouseButton button, QPoint at) {
  // Qt reports the buttons still down after the event, so a release must not list the button just
  // let go.
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
  // sendEvent delivers synchronously, so the event can live on the stack and its handlers have
  // finished on return.
  QApplication::sendEvent(w, &e);
}

inline void Click(QWidget* w, Qt::MouseButton button, QPoint at) {
  SendMouse(w, QEvent::MouseButtonPress, button, at);
  SendMouse(w, QEvent::MouseButtonRelease, button, at);
}

// No button is held, so the widget sees a hover and not a drag.
inline void Move(QWidget* w, QPoint at) { SendMouse(w, QEvent::MouseMove, Qt::NoButton, at); }

// The delta becomes the vertical angle delta, in eighths of a degree; 120 is one notch of an
// ordinary wheel, and a negative value turns it the other way.
inline void Wheel(QWidget* w, int delta, QPoint at = QPoint(20, 20)) {
  QWheelEvent e(QPointF(at), QPointF(w->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(w, &e);
}

}  // namespace viewtest
