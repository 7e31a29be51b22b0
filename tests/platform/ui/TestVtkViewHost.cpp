// The VTK view host renders a scene in the program's compatibility-profile context.
#include "platform/ui/GuiTestApp.h"

#include "platform/ui/VtkViewHost.h"
#include "support/QtVtkView.h"

#include <QImage>
#include <QOpenGLContext>
#include <QTest>
#include <gtest/gtest.h>
#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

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

}  // namespace
}  // namespace plat
