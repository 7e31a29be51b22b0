// The main window's measurement tools on the real CT page: an area drawn in an oblique view
// reaches the region grey-level window, and the histogram tool drawn with the mouse in the
// axial view opens the histogram window on the axial image and shows its grey values along the curve.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkContourRepresentation.h>
#include <vtkCoordinate.h>
#include <vtkImageActor.h>
#include <vtkImageCast.h>
#include <vtkImageData.h>
#include <vtkPolyData.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSplineWidget.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "app/MeasureToolsPort.h"
#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "app/mainwindow/MainWindowHarness.h"
#include "app/mainwindow/MainWindowTestEnv.h"
#include "ports/CtRegionViews.h"
#include "ports/PostedRecordCopy.h"
#include "data/CurrentVolume.h"
#include "platform/core/PrivateMessages.h"
#include "support/ScratchFolder.h"
#include "tests/workspaces/ct/RampVolume.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "views/ui/vtkMFCWindowCW.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/View3DWindow.h"
#include "tests/app/ProgramWindowRig.h"

namespace {

/// Runs script with the main window's measurement tools once its CT page shows volume; the
/// window is closed afterwards without saving.
void RunWithVolumeShown(vtkImageData* volume,
                        const std::function<void(MeasureToolsPort&, C3DDialog&)>& script) {
  ResetStudy();
  UseSourceLanguageFile();
  ScratchFolder scratch("tolvane-measure-port");
  ServiceLog log;
  MainWindowServices services =
      programwindow::ProgramPageServices(log, scratch.Path() / "Tolvane.cfg");
  CTolvaneDlg window(std::move(services));
  auto port = std::make_unique<MeasureToolsPort>(window);
  MeasureToolsPort& tools = *port;
  window.SetMeasureTools(std::move(port));
  window.SetRole(plat::WindowRole::Main);
  RunModal(window, [&] {
    auto* page = dynamic_cast<C3DDialog*>(window.GetCtPage());
    ASSERT_TRUE(page);
    StudyInfo.DataKind = kDataKindCT;
    CurrentWindowLevel = {500, 2000};
    plat::SendMessage(page->GetSafeHwnd(), UM_DATA_LOADED, zect::zd::VolumeToMessageParam(volume),
                      0);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return page->Slices().FirstSlicesShown(); }));
    script(tools, *page);
    CurrentTool = 0;
    log.quitAnswer = kQuitDiscard;
    window.close();
  });
  zect::zd::SetCurrentVolume(nullptr);
  ResetStudy();
}

/// RunWithVolumeShown on the ramp (ctslicestest::MakeRampVolume) of a scalar type.
void RunWithRampShown(const std::function<void(MeasureToolsPort&, C3DDialog&)>& script,
                      int scalarType = VTK_SHORT) {
  vtkSmartPointer<vtkImageData> ramp = ctslicestest::MakeRampVolume();
  if (scalarType != VTK_SHORT) {
    vtkNew<vtkImageCast> cast;
    cast->SetInputData(ramp);
    cast->SetOutputScalarType(scalarType);
    cast->Update();
    ramp = cast->GetOutput();
  }
  RunWithVolumeShown(ramp, script);
}

/// 256 x 256 x 8 voxels of 0.5 mm at the origin, as a series of real size is read; each voxel
/// holds its column, so the axial image's value at x is (x - its left edge) / 0.5.
vtkSmartPointer<vtkImageData> ColumnRamp() {
  auto volume = vtkSmartPointer<vtkImageData>::New();
  volume->SetDimensions(256, 256, 8);
  volume->SetSpacing(0.5, 0.5, 0.5);
  volume->AllocateScalars(VTK_SHORT, 1);
  auto* v = static_cast<short*>(volume->GetScalarPointer());
  for (vtkIdType n = 0; n < volume->GetNumberOfPoints(); ++n) v[n] = static_cast<short>(n % 256);
  return volume;
}

/// Centre and half sizes of what an image actor covers.
struct Extent {
  double centre[3];
  double half[2];
};
Extent ExtentOf(vtkImageActor* actor) {
  const double* b = actor->GetBounds();
  return {{(b[0] + b[1]) / 2, (b[2] + b[3]) / 2, b[4]}, {(b[1] - b[0]) / 2, (b[3] - b[2]) / 2}};
}

/// The widget point (origin top left) where the view shows world point (x, y, z).
QPoint WidgetPoint(vtkMFCWindowZE& view, double x, double y, double z) {
  vtkNew<vtkCoordinate> coordinate;
  coordinate->SetCoordinateSystemToWorld();
  coordinate->SetValue(x, y, z);
  const int* display = coordinate->GetComputedDisplayValue(view.GetRenderer());
  return {display[0], view.height() - 1 - display[1]};
}

void SendMouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPoint at) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
  QMouseEvent e(type, at, w.mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(&w, &e);
}

/// A value as the histogram window writes it.
std::string Fixed2(double value) { return QString::asprintf("%0.2f", value).toStdString(); }

void Click(QWidget& w, Qt::MouseButton button, QPoint at) {
  SendMouse(w, QEvent::MouseMove, Qt::NoButton, at);
  SendMouse(w, QEvent::MouseButtonPress, button, at);
  SendMouse(w, QEvent::MouseButtonRelease, button, at);
}

TEST(MeasureRegionTools, RegionSearchFindsEveryViewOfThePageAndNoOther) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
  RunWithRampShown([](MeasureToolsPort&, C3DDialog& page) {
    for (int viewId : kRegionViewWindows) {
      vtkMFCWindowZE* view = page.GetViewWindow(viewId);
      ASSERT_NE(view, nullptr) << viewId;
      EXPECT_EQ(FindRegionView(page, view->GetInteractor()).viewId, viewId);
      EXPECT_EQ(FindRegionViewOfRenderer(page, view->GetRenderer()).viewId, viewId);
    }
    const CtViewImage axial = FindRegionView(page, page.GetViewWindow(IDC_VIEW_AXIAL)->GetInteractor());
    EXPECT_EQ(axial.actor, page.ImageActor(0));
    EXPECT_NE(axial.image, nullptr);
    if (vtkMFCWindowCW* cell = page.GetCrossSectionWindow(0)) {
      const CtViewImage found = FindRegionView(page, cell->GetInteractor());
      EXPECT_EQ(found.viewId, IDC_VIEW_CROSS_CELL);
      EXPECT_EQ(found.cell, 0);
    }
    ASSERT_TRUE(View3DWindow);
    EXPECT_EQ(FindRegionView(page, View3DWindow->GetInteractor()).interactor, nullptr)
        << "the 3D view holds no region";
    EXPECT_EQ(FindRegionView(page, nullptr).interactor, nullptr);
  });
}

TEST(MeasureRegionTools, AnAreaInAnObliqueViewReachesTheRegionWindow) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
  RunWithRampShown([](MeasureToolsPort& tools, C3DDialog& page) {
    ViewPickInfo pick;
    pick.viewId = IDC_VIEW_AXIAL;
    pick.window = page.GetViewWindow(IDC_VIEW_AXIAL)->GetSafeHwnd();
    ASSERT_TRUE(PostRecordCopy(page.GetSafeHwnd(), UM_OBLIQUE_SLICE_POINT, pick, 0));
    ASSERT_TRUE(plat::test::WaitUntil([&] {
      return page.InObliqueLayout() && page.GetViewImage(IDC_VIEW_OBLIQUE1, -1).image;
    }));
    const CtViewImage oblique = page.GetViewImage(IDC_VIEW_OBLIQUE1, -1);
    ASSERT_NE(oblique.actor, nullptr);
    EXPECT_EQ(FindRegionView(page, oblique.interactor).viewId, IDC_VIEW_OBLIQUE1);

    MeasureClick click;
    click.interactor = oblique.interactor;
    click.renderer = oblique.renderer;
    click.viewId = IDC_VIEW_OBLIQUE1;
    tools.Manager().CreatePolygonArea(click);
    vtkAbstractWidget* area = tools.Manager().Drawing();
    ASSERT_NE(area, nullptr);
    auto* rep = vtkContourRepresentation::SafeDownCast(area->GetRepresentation());
    ASSERT_NE(rep, nullptr);
    rep->ClearAllNodes();
    const Extent e = ExtentOf(oblique.actor);
    for (const auto& [sx, sy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
      double p[3] = {e.centre[0] + sx * e.half[0] / 2, e.centre[1] + sy * e.half[1] / 2,
                           e.centre[2]};
      rep->AddNodeAtWorldPosition(p);
    }
    EXPECT_EQ(tools.RegionWindow(), nullptr);
    area->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
    CCROIBoneDensityDlg* region = tools.RegionWindow();
    ASSERT_NE(region, nullptr) << "the oblique view's region was found";
    EXPECT_TRUE(region->isVisible());
    // Half the view's width and height: about a quarter of the image's pixels.
    const int* dims = oblique.image->GetDimensions();
    EXPECT_NEAR(region->Classes().Width(), dims[0] / 2, 2);
    EXPECT_NEAR(region->Classes().Height(), dims[1] / 2, 2);
    tools.CancelTool();
  });
}

// A CT series without a negative rescale stays unsigned: each area shows its own region.
TEST(MeasureRegionTools, EachAreaOnAnUnsignedSeriesShowsItsOwnRegion) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
  RunWithRampShown(
      [](MeasureToolsPort& tools, C3DDialog& page) {
        const CtViewImage axial = page.GetViewImage(IDC_VIEW_AXIAL, -1);
        ASSERT_NE(axial.actor, nullptr);
        ASSERT_EQ(axial.image->GetScalarType(), VTK_UNSIGNED_SHORT);
        const Extent e = ExtentOf(axial.actor);
        const int* dims = axial.image->GetDimensions();
        for (double part : {0.5, 0.25}) {
          SCOPED_TRACE(part);
          MeasureClick click;
          click.interactor = axial.interactor;
          click.renderer = axial.renderer;
          click.viewId = IDC_VIEW_AXIAL;
          tools.Manager().CreatePolygonArea(click);
          vtkAbstractWidget* area = tools.Manager().Drawing();
          ASSERT_NE(area, nullptr);
          auto* rep = vtkContourRepresentation::SafeDownCast(area->GetRepresentation());
          rep->ClearAllNodes();
          for (const auto& [sx, sy] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
            double p[3] = {e.centre[0] + sx * e.half[0] * part, e.centre[1] + sy * e.half[1] * part,
                           e.centre[2]};
            rep->AddNodeAtWorldPosition(p);
          }
          area->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
          CCROIBoneDensityDlg* region = tools.RegionWindow();
          ASSERT_NE(region, nullptr);
          EXPECT_NEAR(region->Classes().Width(), dims[0] * part, 2);
          EXPECT_NEAR(region->Classes().Height(), dims[1] * part, 2);
          const auto& counts = region->Classes().Counts();
          EXPECT_GT(counts[0] + counts[1] + counts[2] + counts[3], 0) << "its pixels classified";
          tools.CancelTool();
        }
      },
      VTK_UNSIGNED_SHORT);
}

/// The histogram tool (Measure, row 2, first button) drawn with the mouse in the axial view:
/// three clicks away from the cross lines through the centre, the last with the right button.
/// The window once it shows; null when it does not.
CHistDlg* DrawHistogramInTheAxialView(MeasureToolsPort& tools, C3DDialog& page) {
  vtkMFCWindowZE& axial = *page.GetViewWindow(IDC_VIEW_AXIAL);
  const CtViewImage view = page.GetViewImage(IDC_VIEW_AXIAL, -1);
  EXPECT_NE(view.actor, nullptr);
  if (!view.actor) return nullptr;
  const Extent e = ExtentOf(view.actor);
  const auto at = [&](double fx, double fy) {
    return WidgetPoint(axial, e.centre[0] + fx * e.half[0], e.centre[1] + fy * e.half[1],
                       e.centre[2]);
  };
  CurrentTool = 1033;
  Click(axial, Qt::LeftButton, at(-0.5, -0.4));
  EXPECT_TRUE(plat::test::WaitUntil([&] { return tools.Manager().Histogram().Contour(); }));
  EXPECT_EQ(CurrentTool.load(), 0);
  Click(axial, Qt::LeftButton, at(0.5, -0.3));
  Click(axial, Qt::RightButton, at(0.3, 0.5));
  EXPECT_TRUE(plat::test::WaitUntil([&] {
    return tools.HistogramWindow() && tools.HistogramWindow()->isVisible();
  }));
  return tools.HistogramWindow();
}

TEST(MeasureRegionTools, HistogramDrawnInTheAxialViewOpensTheWindowOnTheAxialImage) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
  RunWithRampShown([](MeasureToolsPort& tools, C3DDialog& page) {
    CHistDlg* shown = DrawHistogramInTheAxialView(tools, page);
    ASSERT_NE(shown, nullptr);
    CHistDlg& histogram = *shown;
    vtkSplineWidget* spline = tools.Manager().Histogram().Spline();
    ASSERT_NE(spline, nullptr);
    EXPECT_EQ(spline->GetNumberOfHandles(), 3);
    EXPECT_EQ(histogram.GetImage(), page.GetViewImage(IDC_VIEW_AXIAL, -1).image);
    EXPECT_EQ(histogram.GetSamples()->GetNumberOfPoints(), spline->GetResolution() + 1);
    EXPECT_EQ(histogram.GetStatistics().count, spline->GetResolution() + 1);
    EXPECT_LT(histogram.GetStatistics().minimum, histogram.GetStatistics().maximum)
        << "the ramp varies along the curve";
    EXPECT_EQ(tools.Manager().Count(), 0) << "no measurement";

    tools.CancelTool();
    EXPECT_EQ(tools.HistogramWindow(), nullptr);
    EXPECT_EQ(tools.Manager().Histogram().Spline(), nullptr);
  });
}

// A series of real size: the window shows the grey values of the axial image along the curve,
// the values the pointer reads there (it showed 0 for each: the curve lay a rounding off the
// image's plane, and the probe found no pixel).
TEST(MeasureRegionTools, TheHistogramShowsTheGreyValuesAlongTheCurve) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
  RunWithVolumeShown(ColumnRamp(), [](MeasureToolsPort& tools, C3DDialog& page) {
    // The clicks land on the camera's focal plane. Moved a voxel and more along the view
    // direction, the view shows the same picture and the clicks' depth is clearly off the
    // image's plane, as a rounding left it only by chance.
    vtkMFCWindowZE& axial = *page.GetViewWindow(IDC_VIEW_AXIAL);
    vtkCamera* camera = axial.GetActiveCamera();
    ASSERT_TRUE(camera->GetParallelProjection());
    double focal[3], position[3], direction[3];
    camera->GetFocalPoint(focal);
    camera->GetPosition(position);
    camera->GetDirectionOfProjection(direction);
    for (int i = 0; i < 3; ++i) {
      focal[i] -= 1.0 * direction[i];
      position[i] -= 1.0 * direction[i];
    }
    camera->SetFocalPoint(focal);
    camera->SetPosition(position);
    axial.GetRenderer()->ResetCameraClippingRange();
    axial.Render();
    CHistDlg* shown = DrawHistogramInTheAxialView(tools, page);
    ASSERT_NE(shown, nullptr);
    CHistDlg& histogram = *shown;
    vtkImageData* image = page.GetViewImage(IDC_VIEW_AXIAL, -1).image;
    ASSERT_EQ(histogram.GetImage(), image);
    // The shown image is centred as the view shows it: its value at x is the column there.
    const double left = image->GetBounds()[0];
    vtkPolyData* samples = histogram.GetSamples();
    ASSERT_GT(samples->GetNumberOfPoints(), 2);
    double minimum = 1e9, maximum = -1e9, sum = 0;
    for (vtkIdType i = 0; i < samples->GetNumberOfPoints(); ++i) {
      const double value = (samples->GetPoint(i)[0] - left) / 0.5;
      minimum = std::min(minimum, value);
      maximum = std::max(maximum, value);
      sum += value;
    }
    const HistogramStatistics& stats = histogram.GetStatistics();
    EXPECT_EQ(stats.count, samples->GetNumberOfPoints());
    // The samples keep the image's type: whole values.
    EXPECT_NEAR(stats.minimum, minimum, 1.0);
    EXPECT_NEAR(stats.maximum, maximum, 1.0);
    EXPECT_NEAR(stats.mean, sum / samples->GetNumberOfPoints(), 1.0);
    EXPECT_GT(stats.maximum - stats.minimum, 100) << "across half the image";
    const auto text = [&](int id) {
      return qobject_cast<QLabel*>(histogram.GetDlgItem(id))->text().toStdString();
    };
    EXPECT_THAT(text(CHistDlg::kMaximumText), testing::EndsWith(":" + Fixed2(stats.maximum)));
    EXPECT_THAT(text(CHistDlg::kMinimumText), testing::EndsWith(":" + Fixed2(stats.minimum)));
    EXPECT_THAT(text(CHistDlg::kMeanText), testing::EndsWith(":" + Fixed2(stats.mean)));
    tools.CancelTool();
  });
}

}  // namespace
