// The VTK view host renders a scene in the program's compatibility-profile context.
#include "platform/ui/GuiTestApp.h"

#include "platform/ui/VtkViewHost.h"
#include "support/QtVtkView.h"
#include "support/ViewsOnScreen.h"

#include <QCoreApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QVTKOpenGLWindow.h>
#include <QTest>
#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

#include "XWindowDepth.h"

namespace plat {
namespace {

TEST(VtkViewHost, RendersASceneInACompatibilityProfile) {
  if (!test::RendersThroughX()) GTEST_SKIP() << "VTK renders only through X here";
  VtkViewHost host(nullptr, 3051);
  host.resize(160, 120);
  vtkNew<vtkSphereSource> sphere;
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(sphere->GetOutputPort());
  vtkNew<vtkActor> actor;
  actor->SetMapper(mapper);
  actor->GetProperty()->SetColor(1.0, 1.0, 1.0);
  vtkNew<vtkRenderer> renderer;
  renderer->SetBackground(0.0, 0.0, 0.0);
  renderer->AddActor(actor);
  host.GetRenderWindow()->AddRenderer(renderer);
  ASSERT_NE(host.GetInteractor(), nullptr);

  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  host.Render();
  const QImage frame = host.GrabFrame();
  ASSERT_FALSE(frame.isNull());
  int lit = 0;
  for (int y = 0; y < frame.height(); ++y) {
    for (int x = 0; x < frame.width(); ++x) {
      if (qGray(frame.pixel(x, y)) > 64) ++lit;
    }
  }
  EXPECT_GT(lit, frame.width() * frame.height() / 20);  // the sphere covers a good part
  EXPECT_LT(lit, frame.width() * frame.height());       // and the background shows around it

  ASSERT_NE(host.context(), nullptr);
  EXPECT_EQ(host.context()->format().profile(), QSurfaceFormat::CompatibilityProfile);
  EXPECT_EQ(host.GetDlgCtrlID(), 3051);
}

// A view hidden while its scene changes (a page switching layouts) renders when shown again;
// otherwise it would show the frame it held before.
TEST(VtkViewHost, AViewShownAgainRendersOnce) {
  VtkViewHost host(nullptr, 3048);
  host.resize(80, 60);
  vtkNew<vtkRenderer> renderer;
  host.GetRenderWindow()->AddRenderer(renderer);
  int renders = 0;
  vtkNew<vtkCallbackCommand> counter;
  counter->SetClientData(&renders);
  counter->SetCallback(
      [](vtkObject*, unsigned long, void* count, void*) { ++*static_cast<int*>(count); });
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  host.Render();
  QTest::qWait(50);
  host.GetRenderWindow()->AddObserver(vtkCommand::EndEvent, counter);
  host.hide();
  renderer->SetBackground(1, 0, 0);
  QTest::qWait(20);
  EXPECT_EQ(renders, 0);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  EXPECT_TRUE(QTest::qWaitFor([&] { return renders > 0; }, 2000));
}

// Shows the host at 80 x 60 pixels with its GL window held; false when it is not exposed.
bool ShowHeld(VtkViewHost& host) {
  host.resize(80, 60);
  host.HoldGlWindow();
  host.show();
  return QTest::qWaitForWindowExposed(&host);
}

// A held view makes no GL window and draws nothing; released, it shows its frame at once.
TEST(VtkViewHost, AHeldViewDrawsOnlyOnceReleased) {
  VtkViewHost host(nullptr, 3051);
  vtkNew<vtkRenderer> renderer;
  renderer->SetBackground(0.8, 0.3, 0.1);
  host.GetRenderWindow()->AddRenderer(renderer);
  ASSERT_TRUE(ShowHeld(host));
  EXPECT_TRUE(host.IsGlWindowHeld());
  host.Render();
  host.RequestRender();
  QTest::qWait(50);
  EXPECT_EQ(host.FramesRendered(), 0);
  EXPECT_EQ(host.context(), nullptr);
  EXPECT_FALSE(host.embeddedOpenGLWindow()->isExposed());

  host.ReleaseGlWindow();
  EXPECT_FALSE(host.IsGlWindowHeld());
  EXPECT_GT(host.FramesRendered(), 0);
  ASSERT_NE(host.context(), nullptr);
  if (!test::RendersThroughX()) return;
  int differing = -1;
  EXPECT_TRUE(test::WaitUntil(
      [&] { return (differing = testsupport::PixelsDifferingOnScreen(host)) == 0; }, 10000))
      << differing << " pixels differ";
}

// A held view prepared beside: its context is made at once and lent to a thread that compiles
// the blit; it stays held (no frame) until the thread is done, and then shows its frame.
TEST(VtkViewHost, APreparedViewStaysHeldUntilReadyAndThenShowsItsFrame) {
  VtkViewHost host(nullptr, 3051);
  vtkNew<vtkRenderer> renderer;
  renderer->SetBackground(0.1, 0.6, 0.3);
  host.GetRenderWindow()->AddRenderer(renderer);
  ASSERT_TRUE(ShowHeld(host));
  int readyCalls = 0;
  host.PrepareGlWindow([&] { ++readyCalls; });
  EXPECT_NE(host.context(), nullptr);
  EXPECT_TRUE(host.IsGlWindowHeld());
  host.Render();  // no frame while the context is lent
  EXPECT_EQ(host.FramesRendered(), 0);
  ASSERT_TRUE(test::WaitUntil([&] { return readyCalls > 0; }, 10000));
  EXPECT_EQ(readyCalls, 1);
  host.PrepareGlWindow([&] { ++readyCalls; });  // made already: ready at once, no thread
  EXPECT_EQ(readyCalls, 2);

  host.ReleaseGlWindow();
  EXPECT_GT(host.FramesRendered(), 0);
  if (!test::RendersThroughX()) return;
  int differing = -1;
  EXPECT_TRUE(test::WaitUntil(
      [&] { return (differing = testsupport::PixelsDifferingOnScreen(host)) == 0; }, 10000))
      << differing << " pixels differ";
}

// A view that goes while its thread has the context takes the thread with it; a view released
// before the thread is done waits for it.
TEST(VtkViewHost, APreparationEndsWithItsViewOrItsRelease) {
  int readyCalls = 0;
  {
    VtkViewHost host(nullptr, 3051);
    ASSERT_TRUE(ShowHeld(host));
    host.PrepareGlWindow([&] { ++readyCalls; });
  }
  // The thread's call was posted to the view before it went: it is dropped.
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(readyCalls, 0);

  VtkViewHost host(nullptr, 3051);
  vtkNew<vtkRenderer> renderer;
  host.GetRenderWindow()->AddRenderer(renderer);
  ASSERT_TRUE(ShowHeld(host));
  host.PrepareGlWindow([&] { ++readyCalls; });
  host.ReleaseGlWindow();
  EXPECT_FALSE(host.IsGlWindowHeld());
  EXPECT_GT(host.FramesRendered(), 0);
}

// VTK takes a view's context of its own accord, also while the context is lent to the
// preparing thread: a prop leaving the renderer releases its graphics resources. The thread is
// done before the context is current here (current on both, the context loses its frame
// buffers and the next bind crashes); the view stays held until it is released.
TEST(VtkViewHost, VtkTakingTheContextOfAPreparedViewWaitsForTheThread) {
  // Whether the thread was done when Qt's adapter had made the context current; outlives the
  // view, whose going takes the context too.
  struct Taken {
    vtkGenericOpenGLRenderWindow* window = nullptr;
    int times = 0;
    bool threadDone = false;
  } taken;
  vtkNew<vtkCallbackCommand> watch;
  watch->SetClientData(&taken);
  watch->SetCallback([](vtkObject*, unsigned long, void* client, void*) {
    auto* t = static_cast<Taken*>(client);
    ++t->times;
    t->threadDone = t->window->GetReadyForRendering();
  });
  VtkViewHost host(nullptr, 3051);
  vtkNew<vtkRenderer> renderer;
  renderer->SetBackground(0.7, 0.2, 0.5);
  vtkNew<vtkActor> actor;
  renderer->AddActor(actor);
  taken.window = host.GetRenderWindow();
  taken.window->AddRenderer(renderer);
  ASSERT_TRUE(ShowHeld(host));
  int readyCalls = 0;
  host.PrepareGlWindow([&] { ++readyCalls; });
  if (taken.window->GetReadyForRendering()) GTEST_SKIP() << "no thread took the context (no GLX)";
  taken.window->AddObserver(vtkCommand::WindowMakeCurrentEvent, watch, -1.0f);

  renderer->RemoveActor(actor);
  ASSERT_GT(taken.times, 0);
  EXPECT_TRUE(taken.threadDone);
  EXPECT_EQ(QOpenGLContext::currentContext(), host.context());
  EXPECT_TRUE(host.IsGlWindowHeld());
  EXPECT_EQ(host.FramesRendered(), 0);
  ASSERT_TRUE(test::WaitUntil([&] { return readyCalls > 0; }, 10000));
  EXPECT_EQ(readyCalls, 1);

  host.ReleaseGlWindow();
  EXPECT_GT(host.FramesRendered(), 0);
  int differing = -1;
  EXPECT_TRUE(test::WaitUntil(
      [&] { return (differing = testsupport::PixelsDifferingOnScreen(host)) == 0; }, 10000))
      << differing << " pixels differ";
}

// Qt input on the host reaches its interactor at the same pixel in VTK's frame (rows from the
// bottom): the shared Qt-hosted view fixture relies on it.
TEST(VtkViewHost, QtInputReachesTheInteractorAtTheFlippedPixel) {
  if (!test::RendersThroughX()) GTEST_SKIP() << "VTK renders only through X here";
  testsupport::QtVtkView view(200, 150);
  ASSERT_TRUE(view.Show());
  view.Render();
  vtkRenderWindowInteractor* interactor = view.Interactor();
  // A style grabs the interactor's focus between press and release; the log sees every event.
  interactor->SetInteractorStyle(nullptr);
  testsupport::EventLog log(
      interactor, {vtkCommand::LeftButtonPressEvent, vtkCommand::LeftButtonReleaseEvent,
                   vtkCommand::MouseWheelForwardEvent, vtkCommand::MouseWheelBackwardEvent,
                   vtkCommand::KeyPressEvent});

  view.QtMouse(QEvent::MouseButtonPress, QPoint(30, 20));
  int x = -1;
  int y = -1;
  interactor->GetEventPosition(x, y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, view.VtkY(20));
  view.QtMouse(QEvent::MouseButtonRelease, QPoint(30, 20));
  view.QtWheel(QPoint(50, 50), 1);
  view.QtWheel(QPoint(50, 50), -1);
  view.QtKey(Qt::Key_A, QStringLiteral("a"), Qt::ShiftModifier);
  EXPECT_NE(interactor->GetShiftKey(), 0);
  EXPECT_EQ(log.Events, (std::vector<unsigned long>{
                            vtkCommand::LeftButtonPressEvent, vtkCommand::LeftButtonReleaseEvent,
                            vtkCommand::MouseWheelForwardEvent, vtkCommand::MouseWheelBackwardEvent,
                            vtkCommand::KeyPressEvent}));

  // Interactor-level helpers put the event where they are told.
  view.LeftPress(12, 34, {.shift = false, .control = true});
  interactor->GetEventPosition(x, y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, 34);
  EXPECT_EQ(interactor->GetControlKey(), 1);
}

/// A view that records what reaches its event handler, as the program's views route it.
class RecordingHost : public VtkViewHost {
 public:
  std::vector<QEvent::Type> Received;

 protected:
  bool event(QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::KeyRelease: Received.push_back(e->type()); break;
      default: break;
    }
    return VtkViewHost::event(e);
  }
};

// The GL window covers the view and gets the pointer: each of its input events reaches the
// view's handler once at the same pixel, and from there the interactor once (not a second time
// through the GL window's own adapter); the press Qt sends a window before its double click
// is not a widget's event.
TEST(VtkViewHost, InputOfTheGlWindowReachesTheViewOnce) {
  if (!test::RendersThroughX()) GTEST_SKIP() << "VTK renders only through X here";
  RecordingHost host;
  host.resize(200, 150);
  vtkNew<vtkRenderer> renderer;
  host.GetRenderWindow()->AddRenderer(renderer);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  ASSERT_TRUE(test::WaitUntil([&] { return host.FramesRendered() > 0; }));
  vtkRenderWindowInteractor* interactor = host.GetInteractor();
  interactor->SetInteractorStyle(nullptr);
  testsupport::EventLog log(
      interactor,
      {vtkCommand::LeftButtonPressEvent, vtkCommand::LeftButtonReleaseEvent,
       vtkCommand::LeftButtonDoubleClickEvent, vtkCommand::MouseMoveEvent,
       vtkCommand::MouseWheelForwardEvent, vtkCommand::KeyPressEvent, vtkCommand::KeyReleaseEvent});
  // Through Qt's window input path, which makes a double click of the second press.
  QWindow* glWindow = host.embeddedOpenGLWindow();
  const QPoint at(30, 20);
  QTest::mouseMove(glWindow, at);
  QTest::mouseDClick(glWindow, Qt::LeftButton, Qt::NoModifier, at);
  QWheelEvent wheel(QPointF(at), QPointF(host.mapToGlobal(at)), QPoint(), QPoint(0, 120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(glWindow, &wheel);
  QTest::keyClick(glWindow, Qt::Key_A);
  int x = -1;
  int y = -1;
  interactor->GetEventPosition(x, y);
  EXPECT_EQ(x, at.x());
  EXPECT_EQ(y, host.height() - 1 - at.y());

  EXPECT_EQ(host.Received,
            (std::vector<QEvent::Type>{QEvent::MouseMove, QEvent::MouseButtonPress,
                                       QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                       QEvent::MouseButtonRelease, QEvent::Wheel, QEvent::KeyPress,
                                       QEvent::KeyRelease}));
  // The double click reaches VTK as its double click, not as a press as well.
  EXPECT_EQ(log.Events,
            (std::vector<unsigned long>{
                vtkCommand::MouseMoveEvent, vtkCommand::LeftButtonPressEvent,
                vtkCommand::LeftButtonReleaseEvent, vtkCommand::LeftButtonDoubleClickEvent,
                vtkCommand::LeftButtonReleaseEvent, vtkCommand::MouseWheelForwardEvent,
                vtkCommand::KeyPressEvent, vtkCommand::KeyReleaseEvent}));
}

// The pointer over a view is over its GL window: the cursor the view sets, and the one VTK
// asks for, are shown there.
TEST(VtkViewHost, TheGlWindowShowsTheViewsCursor) {
  VtkViewHost host;
  host.resize(80, 60);
  QWindow* glWindow = host.embeddedOpenGLWindow();
  host.setCursor(Qt::CrossCursor);
  EXPECT_EQ(glWindow->cursor().shape(), Qt::CrossCursor);
  struct {
    int vtkShape;
    Qt::CursorShape shown;
  } const cases[] = {{VTK_CURSOR_HAND, Qt::PointingHandCursor},
                     {VTK_CURSOR_SIZEWE, Qt::SizeHorCursor},
                     {VTK_CURSOR_SIZENE, Qt::SizeBDiagCursor},
                     {VTK_CURSOR_DEFAULT, Qt::ArrowCursor}};
  for (const auto& c : cases) {
    host.GetRenderWindow()->SetCurrentCursor(c.vtkShape);
    EXPECT_EQ(host.cursor().shape(), c.shown) << c.vtkShape;
    EXPECT_EQ(glWindow->cursor().shape(), c.shown) << c.vtkShape;
  }
}

// A view laid out anew renders at its new size at once, before the GL window follows: the
// pixels its input and overlays are computed for.
TEST(VtkViewHost, ARenderAfterAResizeHasTheNewSize) {
  if (!test::RendersThroughX()) GTEST_SKIP() << "VTK renders only through X here";
  VtkViewHost host;
  host.resize(120, 90);
  vtkNew<vtkRenderer> renderer;
  host.GetRenderWindow()->AddRenderer(renderer);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  ASSERT_TRUE(test::WaitUntil([&] { return host.FramesRendered() > 0; }));
  host.resize(170, 110);
  host.Render();
  const int* size = host.GetRenderWindow()->GetSize();
  EXPECT_EQ(size[0], 170);
  EXPECT_EQ(size[1], 110);
  EXPECT_EQ(host.GrabFrame().size(), QSize(170, 110));
}

// What the screen shows of a view is exactly the frame VTK rendered, after each render.
TEST(VtkViewHost, TheScreenShowsTheRenderedFrame) {
  if (!test::RendersThroughX()) GTEST_SKIP() << "VTK renders only through X here";
  testsupport::QtVtkView view(160, 120);
  vtkNew<vtkSphereSource> sphere;
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(sphere->GetOutputPort());
  vtkNew<vtkActor> actor;
  actor->SetMapper(mapper);
  view.Renderer->AddActor(actor);
  ASSERT_TRUE(view.Show());
  for (const double red : {0.2, 0.8}) {
    view.Renderer->SetBackground(red, 0.3, 0.1);
    view.Render();
    int differing = -1;
    EXPECT_TRUE(test::WaitUntil(
        [&] { return (differing = testsupport::PixelsDifferingOnScreen(view.Host)) == 0; }, 10000))
        << differing << " pixels differ, background red " << red;
  }
}

// The program's windows, the views' GL windows too, are opaque: a window with an alpha channel
// under an opaque root is composited by the X server itself (a pixmap per window filled on
// each map, then a blend of every frame).
TEST(VtkViewHost, WindowsHaveTheScreensOwnDepth) {
  if (!test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
  QWidget topLevel;
  topLevel.resize(200, 150);
  topLevel.show();
  VtkViewHost host(nullptr, 3052);
  host.resize(160, 120);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&topLevel));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(host.embeddedOpenGLWindow()));

  for (const WId window : {topLevel.winId(), host.embeddedOpenGLWindow()->winId()}) {
    const test::XDepths depths = test::XWindowDepth(window);
    ASSERT_NE(depths.screen, -1);
    EXPECT_EQ(depths.window, depths.screen);
  }
}

}  // namespace
}  // namespace plat
