// The 3D view of the program's window under real mouse events: a 3D distance shows the length
// it keeps from the frame drawn while its name is asked for, a 3D angle's value reads in the
// view, a mode holds a half-drawn 3D measurement while its drag turns the view, an implant
// hidden from the planted list stays hidden in the 3D view whatever is clicked there, a double
// click is told by the events' own times, and a double click on an implant selects it without
// taking a measurement's point that lies on it.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <vtkAngleRepresentation.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkMath.h>
#include <vtkRenderer.h>
#include <vtkVolumeCollection.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/MeasureToolsPort.h"
#include "implant/ImplantManager.h"
#include "implant/ImplantTestScene.h"
#include "implant/ui/CImplantListDlg.h"
#include "implant/ui/ImplantDialogs.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ModalAnswerer.h"
#include "tests/app/ProgramWindowRig.h"
#include "tests/workspaces/ct/RampVolume.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/ToolTable.h"
#include "widgets/vtkZeDistanceRepresentation3D.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"
#include "widgets/vtkZeImplant3DHandleWidget.h"
#include "workspaces/ct/ui/View3DWindow.h"

namespace {

/// Counts the mouse releases a widget is given; the widget has handled each by the next turn
/// of the event loop.
struct ReleaseCounter : QObject {
  int count = 0;
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonRelease) ++count;
    return false;
  }
};

class View3DInMainWindow : public programwindow::ProgramWindowTest {
 protected:
  /// Runs script in the program's window, with its measurement tools and 3D view control,
  /// once the CT page shows the ramp and the 3D view renders it.
  void Run(const std::function<void(CTolvaneDlg&, MeasureToolsPort&, vtkMFCWindowZE&)>& script) {
    if (IsSkipped()) return;
    StudyInfo.Settings.IMPLANT_LINE_LENGTH = 2;
    StudyInfo.Settings.SHOW_3D_MODEL = 1;  // volume rendering
    StudyInfo.Settings.MODEL_TYPE_3D = 0;
    // Opaque from the ramp's value 50 up, as a preset makes bone opaque: the ramp's front face
    // is a surface a 3D point can snap to.
    const float positions[4] = {0, 40, 50, 3000};
    const float opacities[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
      StudyInfo.Settings.MODEL_POSITION_VR_3D[i] = positions[i];
      StudyInfo.Settings.MODEL_OPACITY_3D[i] = opacities[i];
      StudyInfo.Settings.MODEL_COLOR_3D[i] = 0x00C0C0C0;
    }
    CurrentWindowLevel = {500, 2000};
    ServiceLog log;
    std::unique_ptr<CTolvaneDlg> window = MakeWindow(log);
    auto made = std::make_unique<MeasureToolsPort>(*window);
    MeasureToolsPort& port = *made;
    window->SetMeasureTools(std::move(made));
    // The 3D view's control as the program gives it.
    ASSERT_TRUE(Install3DViewControl(*window));
    vtkSmartPointer<vtkImageData> ramp = ctslicestest::MakeRampVolume();
    // The volume as the reader hands it to the window: the CT page and the 3D scene.
    programwindow::RunWithVolumeLoaded(*window, log, ramp, [&](C3DDialog&) {
      ASSERT_TRUE(View3DWindow);
      vtkRenderer* renderer = window->Get3DViewControl()->Renderer();
      ASSERT_TRUE(renderer);
      ASSERT_TRUE(plat::test::WaitUntil(
          [&] { return renderer->GetVolumes()->GetNumberOfItems() > 0; }));
      script(*window, port, *View3DWindow);
      port.Manager().RemoveAll();
    });
  }

  /// Posts a mouse event at the widget pixel as the window system delivers it.
  static void Mouse(vtkMFCWindowZE& view, QEvent::Type type, QPoint at, Qt::MouseButton button,
                    Qt::MouseButtons held) {
    QCoreApplication::postEvent(&view, new QMouseEvent(type, QPointF(at),
                                                       QPointF(view.mapToGlobal(at)), button,
                                                       held, Qt::NoModifier));
  }
  /// The pointer moves to the pixel, presses and lets go there.
  static void Click(vtkMFCWindowZE& view, QPoint at) {
    Mouse(view, QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
    Mouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    Mouse(view, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
  }

  /// A click at the pixel as the window system delivers it at its own time (ms) to the view's
  /// window: Qt tells a double click by these times, whenever the clicks are handled. Handled
  /// before it returns.
  static void SystemClick(vtkMFCWindowZE& view, QPoint at, int time) {
    QWindow* window = view.embeddedOpenGLWindow();
    const QPointF global = window->mapToGlobal(at);
    qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton,
                        QEvent::MouseButtonPress, Qt::NoModifier, time);
    qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton,
                        QEvent::MouseButtonRelease, Qt::NoModifier, time + 1);
  }
  /// The window system's clock for these clicks: later by after (ms) at each call, so that a
  /// test's clicks are far past those of the tests before it.
  static int EventTime(int after) {
    static int now = 1000000;
    now += after;
    return now;
  }
  /// A double click at the pixel, its clicks 150 ms apart in their own times.
  static void SystemDoubleClick(vtkMFCWindowZE& view, QPoint at) {
    SystemClick(view, at, EventTime(10000));
    SystemClick(view, at, EventTime(150));
  }

  /// Plants an implant standing on (0, 0, -5) whose crown lies under the middle of the view.
  static ImplantNode* PlantInTheMiddle(CTolvaneDlg& window) {
    ImplantManager& implants = *window.GetImplantManager();
    implants.ModelPolyData = CylinderModel(2, 10, 64);
    ImplantManager::AddAxisLine(implants.ModelPolyData);
    implants.CurrentImplant = LibraryRow(10);
    const double foot[3] = {0, 0, -5};
    implants.AddImplant(foot);
    return implants.Count == 1 ? implants.GetNode(0) : nullptr;
  }

  /// Clicks times at the pixel and waits until the view has handled the clicks.
  static void ClickAndWait(vtkMFCWindowZE& view, QPoint at, int times) {
    ReleaseCounter releases;
    view.installEventFilter(&releases);
    for (int i = 0; i < times; ++i) Click(view, at);
    EXPECT_TRUE(plat::test::WaitUntil([&] { return releases.count == times; }));
    view.removeEventFilter(&releases);
  }
};

// The label text of each frame, the one drawn while the name dialog is open, and the value
// kept: a point that snaps to the surface at the click must not leave the frame of the move
// before it on the screen.
TEST_F(View3DInMainWindow, TheDistanceLabelShowsTheKeptLengthWhileItIsNamed) {
  Run([](CTolvaneDlg& window, MeasureToolsPort& port, vtkMFCWindowZE& view) {
    MeasureToolManager& manager = port.Manager();
    plat::SendMessage(window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(32859, 0), 0);
    ASSERT_TRUE(manager.Drawing()) << "Measure > 3D > 3D distance starts a distance";
    auto* rep = vtkZeDistanceRepresentation3D::SafeDownCast(manager.Drawing()->GetRepresentation());
    ASSERT_TRUE(rep);

    struct Drawn {
      vtkZeDistanceRepresentation3D* rep;
      std::string label;
    } drawn{rep, {}};
    vtkNew<vtkCallbackCommand> recorder;
    recorder->SetClientData(&drawn);
    recorder->SetCallback([](vtkObject*, unsigned long, void* data, void*) {
      auto* d = static_cast<Drawn*>(data);
      const char* text = d->rep->GetLabelText();
      d->label = text ? text : "";
    });
    view.GetRenderWindow()->AddObserver(vtkCommand::EndEvent, recorder);

    std::string shownWhileNamed;
    plat::test::ModalAnswerer answerer([&](QWidget* modal) {
      auto* dialog = dynamic_cast<plat::Dialog*>(modal);
      if (!dialog) return false;
      shownWhileNamed = drawn.label;
      qobject_cast<QPushButton*>(dialog->GetDlgItem(IDOK))->click();  // Return
      return true;
    });
    // Both ends on the ramp's cube, which fills the middle of the view.
    const QPoint middle(view.width() / 2, view.height() / 2);
    const QPoint step(view.width() / 12, view.height() / 16);
    Click(view, middle - step);
    Mouse(view, QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton);
    Click(view, middle + step);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return answerer.Finished() && manager.Count() == 1; }));
    const double kept = MeasureToolManager::GetValue(manager.Active().front());
    char text[64];
    std::snprintf(text, sizeof text, "%-.2f", kept);
    EXPECT_GT(kept, 0);
    EXPECT_EQ(shownWhileNamed, text) << "the frame under the name dialog";
    ASSERT_TRUE(plat::test::WaitUntil([&] { return drawn.label == text; }))
        << "the frame after the dialog shows " << drawn.label << ", kept: " << text;
    view.GetRenderWindow()->RemoveObserver(recorder);
  });
}

// Measure > 3D > 3D angle with three clicks on the ramp, named with Return: its value shows in
// the 3D view as a screen text in the angle's red above the middle of the arc, as large as the
// distance's length.
TEST_F(View3DInMainWindow, TheAngleValueIsReadableInThe3DView) {
  Run([](CTolvaneDlg& window, MeasureToolsPort& port, vtkMFCWindowZE& view) {
    MeasureToolManager& manager = port.Manager();
    plat::SendMessage(window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(32860, 0), 0);
    ASSERT_TRUE(manager.Drawing()) << "Measure > 3D > 3D angle starts an angle";
    auto* rep = vtkAngleRepresentation::SafeDownCast(manager.Drawing()->GetRepresentation());
    ASSERT_TRUE(rep);
    plat::test::ModalAnswerer answerer([&](QWidget* modal) {
      auto* dialog = dynamic_cast<plat::Dialog*>(modal);
      if (!dialog) return false;
      qobject_cast<QPushButton*>(dialog->GetDlgItem(IDOK))->click();
      return true;
    });
    // A right angle opening upwards on the ramp's face; the rays leave the text's box free.
    const int s = std::max(24, std::min(view.width(), view.height()) / 16);
    const QPoint vertex(view.width() / 2, view.height() / 2 + s);
    Click(view, vertex + QPoint(-2 * s, -2 * s));
    Click(view, vertex);
    Click(view, vertex + QPoint(2 * s, -2 * s));
    ASSERT_TRUE(plat::test::WaitUntil([&] { return answerer.Finished() && manager.Count() == 1; }));

    // The middle of the arc, where the label stands: half the shorter arm from the vertex,
    // halfway between the rays.
    double p1[3], c[3], p2[3], u1[3], u2[3];
    rep->GetPoint1WorldPosition(p1);
    rep->GetCenterWorldPosition(c);
    rep->GetPoint2WorldPosition(p2);
    vtkMath::Subtract(p1, c, u1);
    vtkMath::Subtract(p2, c, u2);
    const double arc = std::min(vtkMath::Normalize(u1), vtkMath::Normalize(u2)) / 2;
    double middle[3];
    vtkMath::Add(u1, u2, middle);
    vtkMath::Normalize(middle);
    vtkMath::MultiplyScalar(middle, arc);
    vtkMath::Add(c, middle, middle);
    vtkRenderer* renderer = window.Get3DViewControl()->Renderer();
    renderer->SetWorldPoint(middle[0], middle[1], middle[2], 1);
    renderer->WorldToDisplay();
    const double* display = renderer->GetDisplayPoint();

    view.Render();
    const QImage frame = view.GrabFrame();
    ASSERT_FALSE(frame.isNull());
    // A box just above the arc's middle, narrower than the rays are apart there.
    const int x = static_cast<int>(display[0]);
    const int y = frame.height() - 1 - static_cast<int>(display[1]);
    int red = 0;
    for (int row = y - 24; row <= y - 3; ++row)
      for (int column = x - s + 4; column <= x + s - 4; ++column) {
        if (!frame.valid(column, row)) continue;
        const QColor colour = frame.pixelColor(column, row);
        red += colour.red() > 200 && colour.green() < 100 && colour.blue() < 100;
      }
    EXPECT_GT(red, 60) << "the angle's value is drawn in red above the arc";
  });
}

// Pan, spin or zoom pressed while a 3D distance or angle has its first point holds it: the
// drag turns the 3D view (the modes are the slice views'; a drag turns the 3D view under any)
// and takes nothing of the measurement, the menu item stays ticked, and once the mode is
// released the next clicks finish the measurement.
TEST_F(View3DInMainWindow, AModeHoldsAHalfDrawn3DMeasurement) {
  const struct {
    UINT command;
    int clicksAfterTheFirst;
  } kTools[] = {{32859, 1}, {32860, 2}};
  for (const auto& tool : kTools)
    for (UINT mode : {1022u, 1023u, 1024u}) {
      SCOPED_TRACE("tool " + std::to_string(tool.command) + ", mode " + std::to_string(mode));
      Run([&](CTolvaneDlg& window, MeasureToolsPort& port, vtkMFCWindowZE& view) {
        MeasureToolManager& manager = port.Manager();
        IToolPanel& panel = *window.GetToolPanel();
        const auto toggle = [&](UINT command) {
          const int id = static_cast<int>(command);
          panel.SetButtonPressed(id, !panel.IsButtonPressed(id));
          plat::SendMessage(window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
        };
        plat::test::ModalAnswerer answerer([&](QWidget* modal) {
          auto* dialog = dynamic_cast<plat::Dialog*>(modal);
          if (!dialog) return false;
          qobject_cast<QPushButton*>(dialog->GetDlgItem(IDOK))->click();
          return true;
        });
        plat::SendMessage(window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(tool.command, 0), 0);
        ASSERT_TRUE(manager.Drawing());
        const QPoint middle(view.width() / 2, view.height() / 2);
        const QPoint step(view.width() / 16, view.height() / 20);
        ClickAndWait(view, middle - step, 1);
        vtkAbstractWidget* drawing = manager.Drawing();

        toggle(mode);
        vtkCamera* camera = window.Get3DViewControl()->Renderer()->GetActiveCamera();
        std::array<double, 3> position, up;
        camera->GetPosition(position.data());
        camera->GetViewUp(up.data());
        // A short drag: the cube still fills the middle of the view after it.
        Mouse(view, QEvent::MouseMove, middle, Qt::NoButton, Qt::NoButton);
        Mouse(view, QEvent::MouseButtonPress, middle, Qt::LeftButton, Qt::LeftButton);
        Mouse(view, QEvent::MouseMove, middle + QPoint(4, 3), Qt::NoButton, Qt::LeftButton);
        ReleaseCounter releases;
        view.installEventFilter(&releases);
        Mouse(view, QEvent::MouseButtonRelease, middle + QPoint(4, 3), Qt::LeftButton,
              Qt::NoButton);
        ASSERT_TRUE(plat::test::WaitUntil([&] { return releases.count == 1; }));
        view.removeEventFilter(&releases);
        std::array<double, 3> positionAfter, upAfter;
        camera->GetPosition(positionAfter.data());
        camera->GetViewUp(upAfter.data());
        EXPECT_TRUE(positionAfter != position || upAfter != up)
            << "the drag did not turn the 3D view";
        EXPECT_EQ(manager.Count(), 0) << "the mode's drag made a measurement";
        toggle(mode);
        EXPECT_TRUE(tooltable::ShownInUse(static_cast<int>(tool.command)))
            << "the mode let the 3D measurement go";
        EXPECT_EQ(manager.Drawing(), drawing) << "the mode ended the half-drawn measurement";

        // The angle's vertex below the middle, its second ray to the upper right.
        const QPoint next[2] = {middle + QPoint(0, step.y()), middle + QPoint(step.x(), -step.y())};
        for (int i = 0; i < tool.clicksAfterTheFirst; ++i) ClickAndWait(view, next[i], 1);
        EXPECT_TRUE(
            plat::test::WaitUntil([&] { return answerer.Finished() && manager.Count() == 1; }))
            << "the measurement was not finished after the mode";
      });
    }
}

// Hidden from the planted list, then a click in the 3D view: on the crown, beside it and a
// double click on it. The 3D view and the list keep it hidden and unselected; shown again, the
// same double click selects it.
TEST_F(View3DInMainWindow, AHiddenImplantStaysHiddenInThe3DViewAfterClicks) {
  Run([](CTolvaneDlg& window, MeasureToolsPort&, vtkMFCWindowZE& view) {
    ImplantNode* node = PlantInTheMiddle(window);
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->CrownRep->GetVisibility());

    // Implant list > Hide.
    CImplantListDlg& list = window.GetImplantDialogs()->List();
    auto* rows = static_cast<QListWidget*>(list.GetDlgItem(CImplantListDlg::kListId));
    ASSERT_TRUE(rows);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return rows->count() == 1; }));
    rows->setCurrentRow(0);
    qobject_cast<QAbstractButton*>(list.GetDlgItem(CImplantListDlg::kHideId))->click();
    ASSERT_EQ(node->record.Visible, 0);
    ASSERT_FALSE(node->CrownRep->GetVisibility());

    const QPoint middle(view.width() / 2, view.height() / 2);
    const struct {
      const char* what;
      QPoint at;
      bool doubleClick;
    } cases[] = {{"a click on the crown", middle, false},
                 {"a click beside the ramp", QPoint(4, 4), false},
                 {"a double click on the crown", middle, true}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      if (c.doubleClick)
        SystemDoubleClick(view, c.at);
      else
        ClickAndWait(view, c.at, 1);
      EXPECT_FALSE(node->CrownRep->GetVisibility()) << "the 3D view draws it again";
      EXPECT_EQ(node->record.Visible, 0) << "the list says Show";
      EXPECT_TRUE(list.GetDlgItem(CImplantListDlg::kHideId)->property("checked").toBool());
      EXPECT_FALSE(node->CrownWidget->Selected) << "a hidden implant was selected";
    }
    // Shown again from the list, the same double click lands on the crown and selects it.
    qobject_cast<QAbstractButton*>(list.GetDlgItem(CImplantListDlg::kShowId))->click();
    ASSERT_TRUE(node->CrownRep->GetVisibility());
    SystemDoubleClick(view, middle);
    EXPECT_TRUE(node->CrownWidget->Selected);
  });
}

// On a busy computer each click in the 3D view takes long to handle. Two clicks far apart in
// their own times stay two clicks, however soon after each other they are handled; a double
// click selects its implant however long its first click took: its handles show and Delete
// implant takes it.
TEST_F(View3DInMainWindow, ADoubleClickIsToldByTheEventsOwnTimes) {
  Run([](CTolvaneDlg& window, MeasureToolsPort&, vtkMFCWindowZE& view) {
    window.GetToolPanel()->EnablePanelControls();
    ImplantNode* node = PlantInTheMiddle(window);
    ASSERT_TRUE(node);
    ImplantManager& implants = *window.GetImplantManager();
    const QPoint middle(view.width() / 2, view.height() / 2);

    // 2 s apart as the user made them, handled one right after the other.
    SystemClick(view, middle, EventTime(10000));
    SystemClick(view, middle, EventTime(2000));
    EXPECT_FALSE(node->CrownWidget->Selected) << "two slow clicks made a double click";
    EXPECT_FALSE(implants.RotationWidget(2)->GetEnabled());

    // 150 ms apart as the user made them; the view has frames to draw before the second.
    SystemClick(view, middle, EventTime(10000));
    for (int frame = 0; frame < 3; ++frame) view.Render();
    QCoreApplication::processEvents();
    SystemClick(view, middle, EventTime(150));
    EXPECT_TRUE(node->CrownWidget->Selected) << "the double click did not select the implant";
    EXPECT_TRUE(implants.RotationWidget(2)->GetEnabled()) << "its handles do not show";
    EXPECT_EQ(implants.HandledIndex(), 0);

    auto* remove = qobject_cast<QAbstractButton*>(window.GetDlgItem(1053));
    ASSERT_TRUE(remove && remove->isEnabled());
    plat::test::BoxAnswerer answers(QMessageBox::Yes);
    remove->click();  // Delete implant; returns once its question was answered
    EXPECT_EQ(answers.WideTexts(), std::vector<std::wstring>{L"Remove implant 1 from the plan?"});
    EXPECT_EQ(implants.Count, 0) << "Delete implant did not take the selected implant";
  });
}

// A finished 3D angle whose vertex lies on an implant's crown: a double click there selects the
// implant, and the angle keeps its points and value; its point takes no part of the press.
TEST_F(View3DInMainWindow, ADoubleClickOnAnImplantLeavesAMeasurementPointOnItAlone) {
  Run([](CTolvaneDlg& window, MeasureToolsPort& port, vtkMFCWindowZE& view) {
    ImplantNode* node = PlantInTheMiddle(window);
    ASSERT_TRUE(node);
    MeasureToolManager& manager = port.Manager();
    plat::test::ModalAnswerer answerer([&](QWidget* modal) {
      auto* dialog = dynamic_cast<plat::Dialog*>(modal);
      if (!dialog) return false;
      qobject_cast<QPushButton*>(dialog->GetDlgItem(IDOK))->click();
      return true;
    });
    plat::SendMessage(window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(32860, 0), 0);
    vtkAbstractWidget* angle = manager.Drawing();
    ASSERT_TRUE(angle);
    auto* rep = vtkAngleRepresentation::SafeDownCast(angle->GetRepresentation());
    ASSERT_TRUE(rep);
    const int s = std::max(24, std::min(view.width(), view.height()) / 16);
    const QPoint middle(view.width() / 2, view.height() / 2);
    Click(view, middle + QPoint(-2 * s, -2 * s));
    Click(view, middle);  // the vertex, on the crown
    Click(view, middle + QPoint(2 * s, -2 * s));
    ASSERT_TRUE(plat::test::WaitUntil([&] { return answerer.Finished() && manager.Count() == 1; }));
    ASSERT_FALSE(manager.Drawing());
    ASSERT_FALSE(node->CrownWidget->Selected);
    const auto points = [&] {
      std::array<double, 9> p;
      rep->GetPoint1WorldPosition(&p[0]);
      rep->GetCenterWorldPosition(&p[3]);
      rep->GetPoint2WorldPosition(&p[6]);
      return p;
    };
    const std::array<double, 9> before = points();
    const double value = MeasureToolManager::GetValue(manager.Active().front());

    // The angle hands a press on one of its points, and the release after it, to that point's
    // handle, and then moves the point to the surface under the release.
    int grabbed = 0;
    vtkNew<vtkCallbackCommand> onGrab;
    onGrab->SetClientData(&grabbed);
    onGrab->SetCallback(
        [](vtkObject*, unsigned long, void* count, void*) { ++*static_cast<int*>(count); });
    for (unsigned long event : {vtkCommand::LeftButtonPressEvent,
                                vtkCommand::LeftButtonReleaseEvent,
                                vtkCommand::StartInteractionEvent})
      angle->AddObserver(event, onGrab, 1.0f);  // before the handles, which stop them
    // Beside the vertex by less than its handle's reach, on the crown.
    SystemDoubleClick(view, middle + QPoint(2, 2));
    angle->RemoveObserver(onGrab);
    EXPECT_TRUE(node->CrownWidget->Selected) << "the double click did not select the implant";
    EXPECT_EQ(grabbed, 0) << "the angle's point took a press of the double click";
    EXPECT_EQ(points(), before) << "the angle's points moved";
    EXPECT_EQ(MeasureToolManager::GetValue(manager.Active().front()), value);
  });
}

}  // namespace
