// The plan in the program's window: a planted implant and a traced nerve are drawn in each slice
// view of the CT page as the cut of the plane the view shows now: after wheel steps, a cross
// drag, a switch to the panorama layout and back, and a project saved and loaded again. The
// drawn sections are compared with the cut of the implant's surface and of the nerve's tube
// with that plane. The nerve's point handles, while the nerve is adjusted, are those of the
// plane each view shows after every change of the planes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>

#include <vtkActor.h>
#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkCutter.h>
#include <vtkInteractorObserver.h>
#include <vtkMapper.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>
#include <vtkGenericOpenGLRenderWindow.h>

#include "app/mainwindow/ProjectSolution.h"
#include "basics/LanguageText.h"
#include "data/archive/SolutionPlace.h"
#include "implant/ImplantManager.h"
#include "implant/ImplantTestScene.h"
#include "implant/ui/CImplantListDlg.h"
#include "implant/ui/ImplantDialogs.h"
#include "panorama/NerveManager.h"
#include "panorama/NerveOverlays.h"
#include "panorama/PanCurveModel.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/ModalAnswerer.h"
#include "support/VtkEventWindow.h"
#include "tests/app/AxialViewInput.h"
#include "tests/app/ProgramWindowRig.h"
#include "tests/workspaces/ct/RampVolume.h"
#include "views/ViewIds.h"
#include "views/ui/vtkMFCWindowCW.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeCrossWidget.h"
#include "widgets/vtkZeImplant3DHandleWidget.h"
#include "widgets/vtkZePolygonalHandleRepresentation3D.h"
#include "widgets/vtkZeSectionHandleWidget.h"
#include "workspaces/ct/SliceGeometry.h"

namespace {

// The implant: a cylinder of radius 2 and length 10 standing on (1.5, -1, -5); the nerve: a
// canal of diameter 2 rising across the volume at z = 2 (both in the ramp's 21 mm cube).
constexpr double kImplantFoot[3] = {1.5, -1, -5};
constexpr double kNerveEnds[2][3] = {{-8, -6, 2}, {8, 6, 2}};

/// The range of a polydata's points along the world direction w; the points are in a slice
/// view's own coordinates when axes is given (in-plane, measured from the foot of the world
/// origin), else world points. Nothing for no points.
std::optional<std::pair<double, double>> RangeAlong(vtkPolyData* points, const double w[3],
                                                    const double* axes) {
  if (!points || points->GetNumberOfPoints() == 0) return std::nullopt;
  double low = 1e300, high = -1e300;
  for (vtkIdType i = 0; i < points->GetNumberOfPoints(); ++i) {
    double p[3];
    points->GetPoint(i, p);
    double along = 0;
    for (int k = 0; k < 3; ++k)
      along += axes ? (p[0] * axes[4 * k] + p[1] * axes[4 * k + 1]) * w[k] : p[k] * w[k];
    low = std::min(low, along);
    high = std::max(high, along);
  }
  return std::make_pair(low, high);
}

/// The cut of a world surface with the plane of the reslice axes (null when fewer than 2
/// points).
vtkSmartPointer<vtkPolyData> CutWith(vtkPolyData* surface, const double axes[16]) {
  vtkNew<vtkPlane> plane;
  plane->SetOrigin(axes[3], axes[7], axes[11]);
  plane->SetNormal(axes[2], axes[6], axes[10]);
  vtkNew<vtkCutter> cutter;
  cutter->SetCutFunction(plane);
  cutter->SetInputData(surface);
  cutter->Update();
  if (cutter->GetOutput()->GetNumberOfPoints() < 2) return nullptr;
  auto cut = vtkSmartPointer<vtkPolyData>::New();
  cut->DeepCopy(cutter->GetOutput());
  return cut;
}

bool SameRange(const std::optional<std::pair<double, double>>& drawn,
               const std::optional<std::pair<double, double>>& cut) {
  if (drawn.has_value() != cut.has_value()) return false;
  return !drawn || (std::abs(drawn->first - cut->first) < 0.05 &&
                    std::abs(drawn->second - cut->second) < 0.05);
}

class CtPagePlanInMainWindow : public programwindow::ProgramWindowTest {
 protected:
  /// Runs script in the program's window once its CT page shows the ramp; loadSolution runs
  /// the project loader as the program does.
  void RunWithRamp(bool loadSolution, const std::function<void(CTolvaneDlg&, C3DDialog&)>& script) {
    ServiceLog log;
    MainWindowServices services =
        programwindow::ProgramPageServices(log, scratch_.Path() / "Tolvane.cfg");
    CTolvaneDlg* shown = nullptr;
    if (loadSolution) services.loadSolution = [&shown] { LoadProjectSolution(*shown); };
    // A grid of five cross-sections in a row, some of them through the implant.
    StudyInfo.Settings.CROSS_WINDOW_COL = 5;
    StudyInfo.Settings.CROSS_WINDOW_ROW = 1;
    CTolvaneDlg window(std::move(services));
    shown = &window;
    window.SetRole(plat::WindowRole::Main);
    StudyInfo.DataKind = kDataKindCT;
    StudyInfo.Settings.SLICE_STEP_VALUE = 1;
    StudyInfo.Settings.IMPLANT_LINE_LENGTH = 2;
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = 1;
    StudyInfo.SliceThickness = 1;  // the step of the cross-sections drawn at rest
    CurrentWindowLevel = {500, 2000};
    vtkSmartPointer<vtkImageData> ramp = ctslicestest::MakeRampVolume();
    programwindow::RunWithVolumeShown(window, log, ramp,
                                      [&](C3DDialog& page) { script(window, page); });
  }

  static void Plant(CTolvaneDlg& window) {
    ImplantManager& implants = *window.GetImplantManager();
    implants.ModelPolyData = CylinderModel(2, 10, 64);
    ImplantManager::AddAxisLine(implants.ModelPolyData);
    implants.CurrentImplant = LibraryRow(10);
    implants.AddImplant(kImplantFoot);
  }
  static void Trace(CTolvaneDlg& window) {
    NerveManager& nerves = *window.GetNerveManager();
    NerveNode* nerve = nerves.AddNerve();
    nerve->record.DiameterMm = 2;
    for (const auto& end : kNerveEnds) nerve->points->InsertNextPoint(end);
    ++nerves.nerveCount;
    nerves.UpdateTube(nerves.ListLength() - 1);
    plat::PostMessage(window.GetSafeHwnd(), UM_NERVES_CHANGED, 0, 0);
  }

  /// A direction in the slice's plane across the implant's axis (z).
  static void Across(const C3DDialog& page, int slice, double w[3]) {
    const double* n = page.GetViewAxes(slice).normal;
    if (std::abs(n[2]) > 0.9) {
      w[0] = 1, w[1] = 0, w[2] = 0;
      return;
    }
    const double length = std::hypot(n[0], n[1]);
    w[0] = -n[1] / length, w[1] = n[0] / length, w[2] = 0;
  }

  /// Why the slice view does not show the cut of the plane it shows now; empty when it does.
  /// shownOnly: the plane of the slice the view shows, whether or not it is the current one.
  static std::string Mismatch(CTolvaneDlg& window, C3DDialog& page, int slice,
                              bool shownOnly = false) {
    ctslices::SlicePipelines& slices = page.Slices();
    const double* shown = slices.ShownAxes(slice);
    double now[16];
    ctslices::ResliceAxesMatrix(slices.State().axes[slice], slices.State().cross, now);
    if (!slices.ShownImage(slice)) return "no slice is shown";
    if (!shownOnly && !ctslices::SameSlicePlane(shown, now))
      return "the slice of the current plane is not shown";
    vtkMFCWindowZE* view = page.GetViewWindow(ctslices::ViewIdOfSlice(slice));
    double w[3];
    Across(page, slice, w);

    ImplantNode* implant = window.GetImplantManager()->GetNode(0);
    std::optional<std::pair<double, double>> drawn;
    vtkCollection* handles = view->GetHandleWidgets();
    if (handles->GetNumberOfItems() > 1) return "more than one implant section";
    if (handles->GetNumberOfItems() == 1) {
      auto* widget = vtkZeSectionHandleWidget::SafeDownCast(handles->GetItemAsObject(0));
      auto* rep = vtkZePolygonalHandleRepresentation3D::SafeDownCast(widget->GetRepresentation());
      drawn = RangeAlong(rep->GetHandle(), w, shown);
    }
    if (!SameRange(drawn, RangeAlong(CutWith(implant->Surface, shown), w, nullptr)))
      return "the implant section is not the cut of the plane";

    std::optional<std::pair<double, double>> drawnNerve;
    auto* line = vtkActor::SafeDownCast(view->GetLineActors()->GetItemAsObject(0));
    if (line && line->GetVisibility() && line->GetMapper())
      drawnNerve = RangeAlong(vtkPolyData::SafeDownCast(line->GetMapper()->GetInput()), w, shown);
    NerveNode* nerve = window.GetNerveManager()->GetNerve(0);
    if (!SameRange(drawnNerve, RangeAlong(CutWith(nerve->tube, shown), w, nullptr)))
      return "the nerve section is not the cut of the plane";
    return {};
  }
  /// Waits until mismatch (why a slice view is wrong, empty when it is right) is empty for
  /// each of the three slice views.
  static void ExpectEverySliceView(const std::function<std::string(int slice)>& mismatch,
                                   const char* after) {
    for (int slice = 0; slice < 3; ++slice) {
      const bool matched = plat::test::WaitUntil([&] { return mismatch(slice).empty(); }, 8000);
      EXPECT_TRUE(matched) << after << ", view " << slice << ": " << mismatch(slice);
    }
  }
  /// Waits until the three slice views show the cuts of their current planes.
  static void ExpectCutsOfShownPlanes(CTolvaneDlg& window, C3DDialog& page, const char* after) {
    ExpectEverySliceView([&](int slice) { return Mismatch(window, page, slice); }, after);
  }

  /// Turns the wheel notches times (negative: backwards) over the slice's view and waits until
  /// CrossPoint has moved by one step per notch.
  static void Wheel(C3DDialog& page, int slice, int notches) {
    vtkMFCWindowZE* view = page.GetViewWindow(ctslices::ViewIdOfSlice(slice));
    const Point3 before = page.GetCrossPoint();
    const QPoint at(view->width() / 2, view->height() / 2);
    for (int notch = 0; notch < std::abs(notches); ++notch)
      QCoreApplication::postEvent(
          view, new QWheelEvent(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(),
                                QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                                Qt::NoScrollPhase, false));
    ASSERT_TRUE(plat::test::WaitUntil([&] {
      const Point3 now = page.GetCrossPoint();
      const double moved =
          std::hypot(now[0] - before[0], now[1] - before[1], now[2] - before[2]);
      return std::abs(moved - std::abs(notches)) < 1e-6;
    }));
  }

  /// Drags the axial cross to the world point (x, y) of its plane as its widget does.
  static void DragAxialCross(C3DDialog& page, double x, double y) {
    vtkZeCrossWidget* widget = page.GetCrossWidget(ctslices::kAxial);
    const double world[3] = {x, y, page.GetCrossPoint()[2]};
    double display[3];
    ctslices::WorldToDisplay(page.Slices().Frame(ctslices::kAxial), world, display);
    widget->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    page.GetCrossRepresentation(ctslices::kAxial)->SetWorldPosition(display);
    widget->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
    widget->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
  }

  /// A panoramic curve drawn on the axial view: the page goes to the panorama layout.
  static void DrawCurve(C3DDialog& page) {
    StudyInfo.Settings.SLICE_SPACEBETWEEN = 4;
    StudyInfo.Settings.SLICE_LENGTH = 30;
    vtkMFCWindowZE* axial = page.GetViewWindow(IDC_VIEW_AXIAL);
    const auto mouse = [&](unsigned long event, double x, double y) {
      double d[4];
      vtkInteractorObserver::ComputeWorldToDisplay(axial->GetRenderer(), x, y, 0, d);
      testsupport::SendMouse(axial->GetInteractor(), event, static_cast<int>(std::lround(d[0])),
                             static_cast<int>(std::lround(d[1])));
    };
    plat::SendMessage(page.GetSafeHwnd(), UM_PAN_DRAW_START, 0, 0);
    const double arch[][2] = {{-7, -4}, {-4, 3}, {0, 5}, {4, 3}, {7, -4}};
    for (const auto& p : arch) {
      mouse(vtkCommand::MouseMoveEvent, p[0], p[1]);
      mouse(vtkCommand::LeftButtonPressEvent, p[0], p[1]);
      mouse(vtkCommand::LeftButtonReleaseEvent, p[0], p[1]);
    }
    mouse(vtkCommand::RightButtonPressEvent, 7, -4);
    mouse(vtkCommand::RightButtonReleaseEvent, 7, -4);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return page.IsPanoramaLayoutShown(); }));
  }

  /// What the cross-section cells draw of the plan: per cell the ranges of its implant
  /// sections and nerve lines along the cell's x axis (view coordinates).
  static std::vector<std::vector<std::pair<double, double>>> CellSections(C3DDialog& page) {
    std::vector<std::vector<std::pair<double, double>>> cells;
    const double x[3] = {1, 0, 0};
    for (int i = 0; i < page.CrossCellCount(); ++i) {
      vtkMFCWindowCW* cell = page.GetCrossSectionWindow(i);
      std::vector<std::pair<double, double>> drawn;
      for (int k = 0; cell && k < cell->GetHandleWidgets()->GetNumberOfItems(); ++k) {
        auto* widget =
            vtkZeSectionHandleWidget::SafeDownCast(cell->GetHandleWidgets()->GetItemAsObject(k));
        auto* rep =
            vtkZePolygonalHandleRepresentation3D::SafeDownCast(widget->GetRepresentation());
        if (auto range = RangeAlong(rep->GetHandle(), x, nullptr)) drawn.push_back(*range);
      }
      for (int k = 0; cell && k < cell->GetLineActors()->GetNumberOfItems(); ++k) {
        auto* line = vtkActor::SafeDownCast(cell->GetLineActors()->GetItemAsObject(k));
        if (!line || !line->GetVisibility() || !line->GetMapper()) continue;
        if (auto range =
                RangeAlong(vtkPolyData::SafeDownCast(line->GetMapper()->GetInput()), x, nullptr))
          drawn.push_back(*range);
      }
      cells.push_back(drawn);
    }
    return cells;
  }
};

TEST_F(CtPagePlanInMainWindow, SliceViewsCutThePlanAtEveryNewPlane) {
  RunWithRamp(false, [&](CTolvaneDlg& window, C3DDialog& page) {
    Plant(window);
    Trace(window);
    ExpectCutsOfShownPlanes(window, page, "planted");
    Wheel(page, ctslices::kSagittal, 2);
    ExpectCutsOfShownPlanes(window, page, "two notches over the sagittal view");
    Wheel(page, ctslices::kAxial, -2);
    ExpectCutsOfShownPlanes(window, page, "two notches back over the axial view");
    Wheel(page, ctslices::kAxial, 8);
    ExpectCutsOfShownPlanes(window, page, "eight notches over the axial view");
    DragAxialCross(page, -0.5, 1.5);
    ExpectCutsOfShownPlanes(window, page, "the axial cross dragged");
  });
}

// While a flood of wheel notches runs, the views show old planes for a while, but each with
// its own cuts: never a slice with the cut of another plane.
TEST_F(CtPagePlanInMainWindow, AWheelFloodNeverShowsASliceWithAnotherPlanesCut) {
  RunWithRamp(false, [&](CTolvaneDlg& window, C3DDialog& page) {
    Plant(window);
    Trace(window);
    ExpectCutsOfShownPlanes(window, page, "planted");
    vtkMFCWindowZE* axial = page.GetViewWindow(IDC_VIEW_AXIAL);
    const QPoint at(axial->width() / 2, axial->height() / 2);
    const double start = page.GetCrossPoint()[2];
    constexpr int kNotches = 6;
    int mixed = 0, turns = 0;
    std::string first;
    for (int notch = 0; notch < kNotches; ++notch)
      QCoreApplication::postEvent(
          axial, new QWheelEvent(QPointF(at), QPointF(axial->mapToGlobal(at)), QPoint(),
                                 QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                                 Qt::NoScrollPhase, false));
    const bool done = plat::test::WaitUntil([&] {
      ++turns;
      const std::string why = Mismatch(window, page, ctslices::kAxial, true);
      if (!why.empty() && first.empty()) first = why;
      mixed += why.empty() ? 0 : 1;
      return std::abs(std::abs(page.GetCrossPoint()[2] - start) - kNotches) < 1e-6 &&
             Mismatch(window, page, ctslices::kAxial).empty();
    });
    EXPECT_TRUE(done) << Mismatch(window, page, ctslices::kAxial);
    EXPECT_EQ(mixed, 0) << "of " << turns << " turns; first: " << first;
  });
}

// A drag of a view's cross made while wheel notches over the axial view are still queued
// (they land between the moves of the drag): the cross ends where the pointer let go of it
// and the marker is drawn there, and the axial view shows the cuts of the plane it shows.
// Dragged along the axial view's normal (the coronal cross moved up), the notches must not
// add their steps to the drag's.
TEST_F(CtPagePlanInMainWindow, ACrossDragAmidAWheelFloodEndsUnderThePointer) {
  const struct {
    int slice;
    QPoint step;  // pixels per move of the drag
  } cases[] = {{ctslices::kAxial, {10, 0}}, {ctslices::kCoronal, {0, -10}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slice == ctslices::kAxial ? "axial cross" : "coronal cross");
    RunWithRamp(false, [&](CTolvaneDlg& window, C3DDialog& page) {
      Plant(window);
      Trace(window);
      ExpectCutsOfShownPlanes(window, page, "planted");
      vtkMFCWindowZE* view = page.GetViewWindow(ctslices::ViewIdOfSlice(c.slice));
      vtkMFCWindowZE* axial = page.GetViewWindow(IDC_VIEW_AXIAL);
      const double ratio = view->devicePixelRatioF();
      const auto height = [&] { return view->GetRenderWindow()->GetSize()[1]; };
      // The widget pixel of a world point of the view's plane, and the world point under a
      // pixel.
      const auto pixelOf = [&](const Point3& world) {
        const double w[3] = {world[0], world[1], world[2]};
        double shown[3], d[4];
        ctslices::WorldToDisplay(page.Slices().Frame(c.slice), w, shown);
        vtkInteractorObserver::ComputeWorldToDisplay(view->GetRenderer(), shown[0], shown[1], 0,
                                                     d);
        return QPoint(static_cast<int>(std::lround(d[0] / ratio)),
                      static_cast<int>(std::lround((height() - 1 - d[1]) / ratio)));
      };
      const auto worldUnder = [&](QPoint at) {
        double shown[4], world[3];
        vtkInteractorObserver::ComputeDisplayToWorld(
            view->GetRenderer(), at.x() * ratio, height() - 1 - at.y() * ratio, 0, shown);
        shown[2] = 0;
        ctslices::DisplayToWorld(page.Slices().Frame(c.slice), shown, world);
        return Point3{world[0], world[1], world[2]};
      };
      const auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButton button,
                             Qt::MouseButtons held) {
        QCoreApplication::postEvent(view, new QMouseEvent(type, QPointF(at),
                                                          QPointF(view->mapToGlobal(at)), button,
                                                          held, Qt::NoModifier));
      };
      const auto notches = [&](int count) {
        const QPoint at(axial->width() / 2, axial->height() / 2);
        for (int i = 0; i < count; ++i)
          QCoreApplication::postEvent(
              axial, new QWheelEvent(QPointF(at), QPointF(axial->mapToGlobal(at)), QPoint(),
                                     QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                                     Qt::NoScrollPhase, false));
      };

      // The press on the marker's inner ring, 5 mm right of the crossing.
      const Point3 start = page.GetCrossPoint();
      const double* x = page.GetViewAxes(c.slice).x;
      const QPoint press =
          pixelOf({start[0] + 5 * x[0], start[1] + 5 * x[1], start[2] + 5 * x[2]});
      constexpr int kMoves = 5;
      const QPoint release = press + kMoves * c.step;
      const Point3 pressed = worldUnder(press);
      const Point3 released = worldUnder(release);
      Point3 wanted;
      for (int k = 0; k < 3; ++k) wanted[k] = start[k] + released[k] - pressed[k];
      const double dragged = std::hypot(released[0] - pressed[0], released[1] - pressed[1],
                                        released[2] - pressed[2]);
      const double mmPerPixel = dragged / (kMoves * std::hypot(c.step.x(), c.step.y()));
      ASSERT_GT(mmPerPixel, 0);
      // A notch queued before the press and one between every two moves of the drag.
      notches(1);
      mouse(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
      for (int move = 1; move <= kMoves; ++move) {
        notches(1);
        // The notch's refreshes run before the next move arrives, as when the hand is slower
        // than the page.
        plat::test::PumpEventsFor(50);
        mouse(QEvent::MouseMove, press + move * c.step, Qt::NoButton, Qt::LeftButton);
      }
      mouse(QEvent::MouseButtonRelease, release, Qt::LeftButton, Qt::NoButton);
      plat::test::PumpEventsFor(300);
      // Along the axial normal only the drag counts when it moves the axial plane; else the
      // notches step it.
      if (c.slice == ctslices::kAxial) wanted[2] = start[2] - (kMoves + 1);
      const bool done = plat::test::WaitUntil([&] {
        const Point3 now = page.GetCrossPoint();
        return std::hypot(now[0] - wanted[0], now[1] - wanted[1], now[2] - wanted[2]) <
                   mmPerPixel &&
               Mismatch(window, page, ctslices::kAxial).empty();
      });
      const Point3 now = page.GetCrossPoint();
      EXPECT_TRUE(done) << "the cross is at (" << now[0] << ", " << now[1] << ", " << now[2]
                        << "), the pointer let go at (" << wanted[0] << ", " << wanted[1] << ", "
                        << wanted[2] << "): "
                        << std::hypot(now[0] - wanted[0], now[1] - wanted[1], now[2] - wanted[2]) /
                               mmPerPixel
                        << " pixels away after a drag of " << kMoves * c.step.manhattanLength()
                        << "; " << Mismatch(window, page, ctslices::kAxial);
      // The marker is drawn where the cross is.
      double centre[3];
      page.GetCrossRepresentation(c.slice)->GetHandleCenter(centre);
      centre[2] = 0;
      double world[3];
      ctslices::DisplayToWorld(page.Slices().Frame(c.slice), centre, world);
      EXPECT_LT(std::hypot(world[0] - now[0], world[1] - now[1], world[2] - now[2]), 1e-6);
      ExpectCutsOfShownPlanes(window, page, "the cross dragged amid a wheel flood");
    });
  }
}

TEST_F(CtPagePlanInMainWindow, LayoutSwitchesKeepEveryViewsCuts) {
  RunWithRamp(false, [&](CTolvaneDlg& window, C3DDialog& page) {
    Plant(window);
    Trace(window);
    DrawCurve(page);
    // The panorama layout's cells as they were drawn for the new curve.
    std::vector<std::vector<std::pair<double, double>>> cells;
    ASSERT_TRUE(plat::test::WaitUntil([&] {
      cells = CellSections(page);
      int drawn = 0;
      for (const auto& cell : cells) drawn += static_cast<int>(cell.size());
      return drawn >= 2;
    })) << "the cells show neither implant nor nerve";
    plat::test::PumpEventsFor(200);
    cells = CellSections(page);

    plat::SendMessage(page.GetSafeHwnd(), UM_PAN_ADJUST, 0, 0);  // to the slice layout
    ASSERT_FALSE(page.IsPanoramaLayoutShown());
    ExpectCutsOfShownPlanes(window, page, "back in the slice layout");
    Wheel(page, ctslices::kCoronal, 1);  // the third pane's scroll bar is the coronal one now
    ExpectCutsOfShownPlanes(window, page, "a notch over the coronal view");
    // The plan redrawn meanwhile (as after any change of it) is drawn for the grid's sections.
    plat::PostMessage(window.GetSafeHwnd(), UM_IMPLANTS_CHANGED, 0, 0);
    plat::PostMessage(window.GetSafeHwnd(), UM_NERVES_CHANGED, 0, 0);
    plat::test::PumpEventsFor(200);

    plat::SendMessage(page.GetSafeHwnd(), UM_PAN_ADJUST, 0, 0);  // to the panorama layout again
    ASSERT_TRUE(page.IsPanoramaLayoutShown());
    const bool same = plat::test::WaitUntil([&] { return CellSections(page) == cells; }, 8000);
    EXPECT_TRUE(same) << "the cells lost their implant and nerve sections";
  });
}

/// What the 2D views draw of the plan: implant sections and shown nerve lines, counted over
/// the slice views, the panoramic views and the cross-section cells.
std::pair<int, int> DrawnPlan(C3DDialog& page) {
  int sections = 0, lines = 0;
  const auto count = [&](vtkCollection* handles, vtkCollection* actors) {
    sections += handles->GetNumberOfItems();
    for (int k = 0; k < actors->GetNumberOfItems(); ++k) {
      auto* line = vtkActor::SafeDownCast(actors->GetItemAsObject(k));
      if (line && line->GetVisibility() && line->GetMapper()) ++lines;
    }
  };
  for (int id : {IDC_VIEW_AXIAL, IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL, IDC_VIEW_PAN_SLICE,
                 IDC_VIEW_PANORAMA})
    if (vtkMFCWindowZE* view = page.GetViewWindow(id))
      count(view->GetHandleWidgets(), view->GetLineActors());
  for (int i = 0; i < page.CrossCellCount(); ++i)
    if (vtkMFCWindowCW* cell = page.GetCrossSectionWindow(i))
      count(cell->GetHandleWidgets(), cell->GetLineActors());
  return {sections, lines};
}

/// Clicks a tool panel button, answering each box it shows with `answer`; the boxes' texts.
std::vector<std::wstring> ClickAnswering(CTolvaneDlg& window, int buttonId,
                                         QMessageBox::StandardButton answer) {
  auto* button = qobject_cast<QAbstractButton*>(window.GetDlgItem(buttonId));
  EXPECT_TRUE(button && button->isEnabled()) << buttonId;
  if (!button) return {};
  plat::test::BoxAnswerer answers(answer);
  button->click();  // returns once its boxes were answered
  return answers.WideTexts();
}

// Delete implant and Delete nerve with the plan drawn in every 2D view: nothing selected, the
// user is told what to select; No keeps it; Yes takes it out of the views and the lists.
TEST_F(CtPagePlanInMainWindow, DeleteButtonsTakeTheSelectedImplantAndNerveOutOfEveryView) {
  RunWithRamp(false, [&](CTolvaneDlg& window, C3DDialog& page) {
    window.GetToolPanel()->EnablePanelControls();
    Plant(window);
    Trace(window);
    DrawCurve(page);
    ASSERT_TRUE(plat::test::WaitUntil([&] {
      const auto [sections, lines] = DrawnPlan(page);
      return sections > 0 && lines > 0;
    })) << "the views show neither implant nor nerve";
    ImplantManager& implants = *window.GetImplantManager();
    NerveManager& nerves = *window.GetNerveManager();
    auto* list = static_cast<QListWidget*>(
        window.GetImplantDialogs()->List().GetDlgItem(CImplantListDlg::kListId));
    ASSERT_TRUE(plat::test::WaitUntil([&] { return list->count() == 1; }));

    // Planted is not selected: the implant's handles do not show.
    EXPECT_EQ(ClickAnswering(window, 1053, QMessageBox::Yes),
              std::vector<std::wstring>{LoadLangString(L"ID_MSG_SELECT_PLANTED_IMPLANT")});
    EXPECT_EQ(ClickAnswering(window, 1069, QMessageBox::Yes),
              std::vector<std::wstring>{LoadLangString(L"ID_MSG_SELECT_NERVE")});
    ImplantNode* implant = implants.GetNode(0);
    implant->CrownWidget->Selected = true;  // as a double click in the 3D view does
    implants.OnCrownWidgetEvent(implant->CrownWidget);
    nerves.currentIndex = 0;  // as the nerve list's selection does
    EXPECT_EQ(ClickAnswering(window, 1053, QMessageBox::No),
              std::vector<std::wstring>{L"Remove implant 1 from the plan?"});
    EXPECT_EQ(ClickAnswering(window, 1069, QMessageBox::No),
              std::vector<std::wstring>{L"Remove nerve 1 from the plan?"});
    EXPECT_EQ(implants.Count, 1);
    EXPECT_EQ(nerves.nerveCount, 1);

    EXPECT_EQ(ClickAnswering(window, 1053, QMessageBox::Yes).size(), 1u);
    EXPECT_EQ(ClickAnswering(window, 1069, QMessageBox::Yes).size(), 1u);
    EXPECT_EQ(implants.Count, 0);
    EXPECT_EQ(nerves.nerveCount, 0);
    const bool cleared = plat::test::WaitUntil([&] {
      return DrawnPlan(page) == std::make_pair(0, 0) && list->count() == 0;
    }, 8000);
    const auto [sections, lines] = DrawnPlan(page);
    EXPECT_TRUE(cleared) << sections << " implant sections and " << lines
                         << " nerve lines left drawn; " << list->count() << " implants listed";
  });
}

// The Delete implant and Delete nerve questions speak the interface's language, their Yes and
// No buttons too, in each installed language.
TEST_F(CtPagePlanInMainWindow, DeleteQuestionsNameTheirButtonsInTheInterfacesLanguage) {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "TOLVANE_SOURCE_DIR not set";
  const struct {
    const char* file;
    const wchar_t* yes;
    const wchar_t* no;
  } languages[] = {{"Tolvane_en.ini", L"&Yes", L"&No"},
                   {"Tolvane_cn.ini", L"是(&Y)", L"否(&N)"},
                   {"Tolvane_tw.ini", L"是(&Y)", L"否(&N)"},
                   {"Tolvane_jp.ini", L"はい(&Y)", L"いいえ(&N)"}};
  RunWithRamp(false, [&](CTolvaneDlg& window, C3DDialog&) {
    window.GetToolPanel()->EnablePanelControls();
    Plant(window);
    Trace(window);
    ImplantManager& implants = *window.GetImplantManager();
    ImplantNode* implant = implants.GetNode(0);
    implant->CrownWidget->Selected = true;  // as a double click in the 3D view does
    implants.OnCrownWidgetEvent(implant->CrownWidget);
    window.GetNerveManager()->currentIndex = 0;  // as the nerve list's selection does
    for (const auto& language : languages) {
      SCOPED_TRACE(language.file);
      LanguageFilePath = plat::Utf8ToWide(std::string(source) + "/res/Config/Language/" +
                                          language.file);
      for (int command : {1053, 1069}) {
        std::vector<std::wstring> buttons;
        plat::test::ModalAnswerer answerer([&buttons](QWidget* modal) {
          auto* box = qobject_cast<QMessageBox*>(modal);
          if (!box || !box->button(QMessageBox::No)) return false;
          buttons = {box->button(QMessageBox::Yes)->text().toStdWString(),
                     box->button(QMessageBox::No)->text().toStdWString()};
          box->button(QMessageBox::No)->click();
          return true;
        });
        auto* button = qobject_cast<QAbstractButton*>(window.GetDlgItem(command));
        ASSERT_TRUE(button && button->isEnabled()) << command;
        button->click();  // returns once its question was answered
        EXPECT_EQ(buttons, (std::vector<std::wstring>{language.yes, language.no})) << command;
      }
    }
    EXPECT_EQ(implants.Count, 1) << "No took the implant away";
    EXPECT_EQ(window.GetNerveManager()->nerveCount, 1) << "No took the nerve away";
  });
}

// Nerve > Adjust with a nerve of five points lying in the axial plane: each slice view shows
// the handles of the points its plane passes through, and after a change of the planes those
// of its new plane. A handle of the plane before is never left behind, so a drag where one was
// drawn moves no point of the nerve.
class NerveHandlesInMainWindow : public CtPagePlanInMainWindow {
 protected:
  /// The nerve's points around the axial plane's crossing (x, y); none on the cross's lines.
  static constexpr double kPoints[5][2] = {{-8, -6}, {-4, -3}, {0, 0}, {5, 4}, {8, 7}};

  /// The axial view two steps off the middle and the cross on the fourth point; a nerve
  /// through the five points at that level, adjusted with the tool panel's button.
  static void AdjustANerveOffTheMiddle(CTolvaneDlg& window, C3DDialog& page) {
    Wheel(page, ctslices::kAxial, 2);
    DragAxialCross(page, kPoints[3][0], kPoints[3][1]);
    NerveManager& nerves = *window.GetNerveManager();
    NerveNode* nerve = nerves.AddNerve();
    nerve->record.DiameterMm = 1;
    const double z = page.GetCrossPoint()[2];
    for (const auto& p : kPoints) nerve->points->InsertNextPoint(p[0], p[1], z);
    nerves.nerveCount = nerves.ListLength();
    nerves.currentIndex = 0;
    nerves.UpdateTube(0);
    plat::PostMessage(window.GetSafeHwnd(), UM_NERVES_CHANGED, 0, 0);
    window.GetToolPanel()->SetButtonPressed(kNerveAdjustButton, true);
    plat::SendMessage(window.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kNerveAdjustButton, BN_CLICKED),
                      0);
  }

  static vtkPoints* NervePoints(CTolvaneDlg& window) {
    return window.GetNerveManager()->GetNerve(0)->points;
  }

  /// A handle the view draws: where it stands in the view and which point it is for.
  struct DrawnHandle {
    double centre[3];
    int point;
  };
  static std::vector<DrawnHandle> Handles(C3DDialog& page, int slice) {
    std::vector<DrawnHandle> handles;
    vtkCollection* widgets = page.GetViewWindow(ctslices::ViewIdOfSlice(slice))->GetWidgets();
    for (int i = 0; i < widgets->GetNumberOfItems(); ++i) {
      auto* widget = vtkZeSectionHandleWidget::SafeDownCast(widgets->GetItemAsObject(i));
      auto* rep =
          widget ? vtkZePolygonalHandleRepresentation3D::SafeDownCast(widget->GetRepresentation())
                 : nullptr;
      if (!rep) continue;
      DrawnHandle handle{{}, widget->OwnerIndex};
      std::copy(rep->HandleCenter, rep->HandleCenter + 3, handle.centre);
      handles.push_back(handle);
    }
    return handles;
  }

  /// The points of the nerve within a handle's reach of the current plane of the slice.
  static std::vector<int> PointsOnPlane(C3DDialog& page, vtkPoints* points, int slice) {
    const ctslices::SliceState& state = page.Slices().State();
    const double* n = state.axes[slice].normal;
    std::vector<int> on;
    for (vtkIdType k = 0; k < points->GetNumberOfPoints(); ++k) {
      double p[3];
      points->GetPoint(k, p);
      double along = 0;
      for (int i = 0; i < 3; ++i) along += (p[i] - state.cross[i]) * n[i];
      if (std::abs(along) < kNerveHandleReach) on.push_back(static_cast<int>(k));
    }
    return on;
  }

  /// Why the slice view's handles are not those of the plane it shows now: each handle where
  /// a drag would take its point from (the view's plane), one for every point the plane
  /// passes through and none else. Empty when they are.
  static std::string HandleMismatch(CTolvaneDlg& window, C3DDialog& page, int slice) {
    ctslices::SlicePipelines& slices = page.Slices();
    double now[16];
    ctslices::ResliceAxesMatrix(slices.State().axes[slice], slices.State().cross, now);
    if (!slices.ShownImage(slice) || !ctslices::SameSlicePlane(slices.ShownAxes(slice), now))
      return "the slice of the current plane is not shown";
    double frame[16];
    SliceViewFrame(slices.ShownAxes(slice), frame);
    vtkPoints* points = NervePoints(window);
    std::vector<int> drawn;
    for (const DrawnHandle& handle : Handles(page, slice)) {
      if (handle.point < 0 || handle.point >= points->GetNumberOfPoints())
        return "a handle of no point";
      double world[3], p[3];
      ApplyMatrix(frame, handle.centre, world);
      points->GetPoint(handle.point, p);
      if (std::hypot(world[0] - p[0], world[1] - p[1], world[2] - p[2]) > 0.05)
        return "the handle of point " + std::to_string(handle.point) + " is " +
               std::to_string(std::hypot(world[0] - p[0], world[1] - p[1], world[2] - p[2])) +
               " mm from it";
      drawn.push_back(handle.point);
    }
    std::sort(drawn.begin(), drawn.end());
    const std::vector<int> wanted = PointsOnPlane(page, points, slice);
    if (drawn != wanted) {
      std::string why = "handles of points";
      for (int k : drawn) why += " " + std::to_string(k);
      why += "; the plane passes through";
      for (int k : wanted) why += " " + std::to_string(k);
      return why;
    }
    return {};
  }
  static void ExpectHandlesOfShownPlanes(CTolvaneDlg& window, C3DDialog& page, const char* after) {
    ExpectEverySliceView([&](int slice) { return HandleMismatch(window, page, slice); }, after);
  }

  /// The widget pixel of the axial view where a handle at centre (view coordinates) is drawn.
  static QPoint AxialPixelOf(C3DDialog& page, const double centre[3]) {
    vtkMFCWindowZE* axial = page.GetViewWindow(IDC_VIEW_AXIAL);
    const double ratio = axial->devicePixelRatioF();
    const int height = axial->GetRenderWindow()->GetSize()[1];
    double d[4];
    vtkInteractorObserver::ComputeWorldToDisplay(axial->GetRenderer(), centre[0], centre[1],
                                                 centre[2], d);
    return QPoint(static_cast<int>(std::lround(d[0] / ratio)),
                  static_cast<int>(std::lround((height - 1 - d[1]) / ratio)));
  }

  static void PressReset(CTolvaneDlg& window) {
    auto* reset = qobject_cast<QPushButton*>(window.GetDlgItem(CTolvaneDlg::kRestoreButtonId));
    ASSERT_NE(reset, nullptr);
    reset->click();
  }
  static void SwitchLayout(C3DDialog& page) {
    plat::SendMessage(page.GetSafeHwnd(), UM_PAN_ADJUST, 0, 0);
  }

  static constexpr int kNerveAdjustButton = 1070;
};

TEST_F(NerveHandlesInMainWindow, EveryViewShowsTheHandlesOfItsPlaneAfterThePlanesChange) {
  const struct {
    const char* change;
    bool curve;  // a panoramic curve is drawn first (the layouts can be switched)
    std::function<void(CTolvaneDlg&, C3DDialog&)> run;
  } cases[] = {
      {"reset", false, [](CTolvaneDlg& window, C3DDialog&) { PressReset(window); }},
      {"reset in the panorama layout, then back to the slice layout", true,
       [](CTolvaneDlg& window, C3DDialog& page) {
         SwitchLayout(page);
         ASSERT_TRUE(page.IsPanoramaLayoutShown());
         PressReset(window);
         SwitchLayout(page);
         ASSERT_FALSE(page.IsPanoramaLayoutShown());
       }},
      {"the axial cross dragged to the middle", false,
       [](CTolvaneDlg&, C3DDialog& page) { DragAxialCross(page, 0, 0); }},
      {"two notches back over the axial view", false,
       [](CTolvaneDlg&, C3DDialog& page) { Wheel(page, ctslices::kAxial, -2); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    RunWithRamp(false, [&](CTolvaneDlg& window, C3DDialog& page) {
      if (c.curve) {
        DrawCurve(page);
        SwitchLayout(page);
        ASSERT_FALSE(page.IsPanoramaLayoutShown());
      }
      AdjustANerveOffTheMiddle(window, page);
      ExpectHandlesOfShownPlanes(window, page, "adjusted");
      ASSERT_EQ(Handles(page, ctslices::kAxial).size(), 5u);
      const std::vector<DrawnHandle> before = Handles(page, ctslices::kAxial);
      std::vector<std::array<double, 3>> points(5);
      for (int k = 0; k < 5; ++k) NervePoints(window)->GetPoint(k, points[k].data());

      c.run(window, page);
      ExpectHandlesOfShownPlanes(window, page, c.change);

      // A drag where the fourth point's handle was drawn when the axial plane has left it.
      const std::vector<int> on = PointsOnPlane(page, NervePoints(window), ctslices::kAxial);
      if (std::find(on.begin(), on.end(), 3) != on.end()) return;
      const DrawnHandle* fourth = nullptr;
      for (const DrawnHandle& handle : before)
        if (handle.point == 3) fourth = &handle;
      ASSERT_NE(fourth, nullptr);
      const QPoint at = AxialPixelOf(page, fourth->centre);
      axialinput::Drag(page, at, at + QPoint(25, 0));  // handled when it returns
      for (int k = 0; k < 5; ++k) {
        double p[3];
        NervePoints(window)->GetPoint(k, p);
        EXPECT_LT(std::hypot(p[0] - points[k][0], p[1] - points[k][1], p[2] - points[k][2]), 1e-9)
            << "point " << k << " moved by the drag";
      }
      ExpectHandlesOfShownPlanes(window, page, "the drag");
    });
  }
}

class CtPagePlanProject : public CtPagePlanInMainWindow {
 protected:
  void SetUp() override {
    CtPagePlanInMainWindow::SetUp();
    place_.installRoot = std::filesystem::path(plat::InstallRoot());
    StudyInfo.SeriesInstanceUID = L"1.2.826.0.1.79." + std::to_wstring(::getpid());
    StudyInfo.PatientName = L"Plan^Reload";
    StudyInfo.Settings.SAVE_SOLUTION_IN_SERVER = 0;
    place_.seriesInstanceUid = StudyInfo.SeriesInstanceUID;
    place_.patientName = StudyInfo.PatientName;
    std::filesystem::remove(place_.ArchivePath());
  }
  void TearDown() override {
    std::filesystem::remove(place_.ArchivePath());
    CtPagePlanInMainWindow::TearDown();
  }
  SolutionPlace place_;
};

TEST_F(CtPagePlanProject, ALoadedPlanIsCutIntoEverySliceView) {
  const std::wstring series = StudyInfo.SeriesInstanceUID;
  const std::wstring patient = StudyInfo.PatientName;
  const auto keepPlace = [&] {
    StudyInfo.SeriesInstanceUID = series;
    StudyInfo.PatientName = patient;
    StudyInfo.Settings.SAVE_SOLUTION_IN_SERVER = 0;
  };
  std::vector<std::vector<std::pair<double, double>>> cells;
  RunWithRamp(false, [&](CTolvaneDlg& window, C3DDialog& page) {
    keepPlace();
    Plant(window);
    Trace(window);
    DrawCurve(page);
    plat::test::PumpEventsFor(300);
    cells = CellSections(page);
    SaveProjectSolution(window);
  });
  int drawn = 0;
  for (const auto& cell : cells) drawn += static_cast<int>(cell.size());
  ASSERT_GE(drawn, 2) << "the cells showed neither implant nor nerve before the save";
  ASSERT_TRUE(std::filesystem::exists(place_.ArchivePath()));
  keepPlace();
  RunWithRamp(true, [&](CTolvaneDlg& window, C3DDialog& page) {
    ASSERT_TRUE(plat::test::WaitUntil([&] {
      return window.GetImplantManager()->Count == 1 && window.GetNerveManager()->nerveCount == 1;
    }));
    ExpectCutsOfShownPlanes(window, page, "loaded");
    plat::SendMessage(page.GetSafeHwnd(), UM_PAN_ADJUST, 0, 0);  // to the panorama layout
    ASSERT_TRUE(page.IsPanoramaLayoutShown());
    // The cells drawn at rest, as they were at the save (the plan is drawn over their images,
    // and a cell drawn while scrolling samples coarser, narrower sections).
    page.UpdateCrossSections(page.GetPane(2), false, true);
    const bool same = plat::test::WaitUntil([&] { return CellSections(page) == cells; }, 8000);
    EXPECT_TRUE(same) << "the cells do not show the loaded implant and nerve";
  });
}

}  // namespace
