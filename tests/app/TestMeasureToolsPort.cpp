// The main window's answers to the measurement tools, in the program's window and pages: the
// view a measurement goes into, deleting one from the list with its view redrawn, the route
// of a view's first tool click and quitting with a measurement in the cross-section grid.
#include <gtest/gtest.h>

#include <vtkAbstractWidget.h>
#include <vtkCallbackCommand.h>
#include <vtkContourWidget.h>
#include <vtkOrientedGlyphContourRepresentation.h>
#include <vtkRenderer.h>
#include <vtkMatrix4x4.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkSmartPointer.h>

#include <array>
#include <functional>
#include <vector>

#include "app/MeasureToolsPort.h"
#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "app/mainwindow/MainWindowHarness.h"
#include "app/mainwindow/MainWindowTestEnv.h"
#include "ports/PostedRecordCopy.h"
#include "data/CurrentVolume.h"
#include "data/archive/SMeaData.h"
#include "panorama/PanCurveModel.h"
#include "platform/core/PrivateMessages.h"
#include "support/ScratchFolder.h"
#include "tests/workspaces/ct/RampVolume.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/vtkMFCWindowCW.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeMeasurementFields.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/View3DWindow.h"
#include "workspaces/ui/C2DDialog.h"
#include "tests/app/ProgramWindowRig.h"

namespace {

class MeasureToolsPortTest : public programwindow::ProgramWindowTest {
 protected:
  void SetUp() override {
    ProgramWindowTest::SetUp();
    CurrentWindowLevel = {500, 2000};
  }

  /// Runs script in the program's main window once its CT page shows the ramp.
  void Run(const std::function<void(CTolvaneDlg&, C3DDialog&, MeasureToolsPort&)>& script) {
    if (IsSkipped()) return;
    ServiceLog log;
    std::unique_ptr<CTolvaneDlg> madeWindow = MakeWindow(log);
    CTolvaneDlg& window = *madeWindow;
    auto made = std::make_unique<MeasureToolsPort>(window);
    MeasureToolsPort& port = *made;
    window.SetMeasureTools(std::move(made));
    vtkSmartPointer<vtkImageData> ramp = ctslicestest::MakeRampVolume();
    programwindow::RunWithVolumeShown(window, log, ramp, [&](C3DDialog& page) {
      script(window, page, port);
      port.Manager().RemoveAll();
    });
  }

  static vtkSmartPointer<vtkPolyData> Segment(double length) {
    auto data = vtkSmartPointer<vtkPolyData>::New();
    data->SetPoints(vtkSmartPointer<vtkPoints>::New());
    data->GetPoints()->InsertNextPoint(0, 0, 0);
    data->GetPoints()->InsertNextPoint(length, 0, 0);
    return data;
  }

};

// The contour is closed first, as on the CT page, in a window that has no CT page.
TEST_F(MeasureToolsPortTest, AnAreaIsClosedWithoutACtPage) {
  if (IsSkipped()) return;
  ServiceLog log;
  std::unique_ptr<CTolvaneDlg> window = MakeWindow(log);
  ASSERT_EQ(window->CtPage(), nullptr);
  MeasureToolsPort port(*window);
  vtkNew<vtkRenderWindow> renderWindow;
  renderWindow->SetSize(100, 100);
  vtkNew<vtkRenderer> renderer;
  renderWindow->AddRenderer(renderer);
  vtkNew<vtkContourWidget> area;
  vtkNew<vtkOrientedGlyphContourRepresentation> rep;
  rep->SetRenderer(renderer);
  area->SetRepresentation(rep);
  for (double p : {0.0, 1.0, 2.0}) {
    double at[3] = {p, p * p, 0};
    rep->AddNodeAtWorldPosition(at);
  }
  ASSERT_EQ(rep->GetNumberOfNodes(), 3);
  port.AreaChanged(area);
  EXPECT_TRUE(rep->GetClosedLoop());
  EXPECT_EQ(port.RegionWindow(), nullptr);
}

TEST_F(MeasureToolsPortTest, EachViewIdGivesThatViewsInteractorAndRenderer) {
  Run([](CTolvaneDlg& window, C3DDialog& page, MeasureToolsPort& port) {
    for (int viewId : {IDC_VIEW_AXIAL, IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL, IDC_VIEW_PAN_SLICE,
                       IDC_VIEW_PANORAMA}) {
      SCOPED_TRACE(viewId);
      vtkMFCWindowZE* view = page.GetViewWindow(viewId);
      ASSERT_TRUE(view);
      const MeasureView found = port.GetViewRenderer(viewId);
      EXPECT_EQ(found.interactor, view->GetInteractor());
      EXPECT_EQ(found.renderer, view->GetRenderer());
    }
    // The grid: its first cell (the grid moves each measurement to the cell of its section);
    // the cells come with a panoramic curve.
    vtkMFCWindowCW* cell = page.GetCrossSectionWindow(0);
    EXPECT_EQ(port.GetViewRenderer(IDC_VIEW_CROSS_CELL).interactor,
              cell ? cell->GetInteractor() : nullptr);
    EXPECT_EQ(port.GetViewRenderer(IDC_VIEW_CROSS_CELL).renderer,
              cell ? cell->GetRenderer() : nullptr);
    // The X-ray view of the 2D page (made with a 2D data set): none on CT data.
    auto* page2D = dynamic_cast<C2DDialog*>(window.Get2DPage());
    vtkMFCWindowZE* xray = page2D ? page2D->GetView() : nullptr;
    EXPECT_EQ(port.GetViewRenderer(IDC_VIEW_XRAY).interactor, xray ? xray->GetInteractor() : nullptr);
    EXPECT_EQ(port.GetViewRenderer(IDC_VIEW_XRAY).renderer, xray ? xray->GetRenderer() : nullptr);
    // The 3D view: its interactor finds the renderer.
    ASSERT_TRUE(View3DWindow);
    EXPECT_EQ(port.GetViewRenderer(IDC_VIEW_3D).interactor, View3DWindow->GetInteractor());
    // Views without measurements give nothing.
    for (int viewId : {IDC_VIEW_OBLIQUE1, IDC_VIEW_OBLIQUE3, 0, 9999}) {
      EXPECT_EQ(port.GetViewRenderer(viewId).interactor, nullptr) << viewId;
      EXPECT_EQ(port.GetViewRenderer(viewId).renderer, nullptr) << viewId;
    }
  });
}

TEST_F(MeasureToolsPortTest, DeletingAMeasurementRemovesThatOneAndRedrawsItsView) {
  Run([this](CTolvaneDlg&, C3DDialog& page, MeasureToolsPort& port) {
    MeasureToolManager& manager = port.Manager();
    for (int i = 0; i < 3; ++i) {
      SMeaData record;
      record.MeasurementTypeCode = 0;
      record.ViewId = IDC_VIEW_AXIAL;
      record.Name = "m" + std::to_string(i);
      manager.RestoreMeasurement(record, Segment(10 + i));
    }
    ASSERT_EQ(manager.Count(), 3);
    const auto names = [&] {
      std::vector<std::string> out;
      for (const MeasurementNode& node : manager.Active())
        out.push_back(MeasurementFieldsOf(node.widget)->GetName());
      return out;
    };
    int renders = 0;
    vtkNew<vtkCallbackCommand> counter;
    counter->SetClientData(&renders);
    counter->SetCallback([](vtkObject*, unsigned long, void* data, void*) { ++*static_cast<int*>(data); });
    page.GetViewWindow(IDC_VIEW_AXIAL)->GetInteractor()->GetRenderWindow()->AddObserver(
        vtkCommand::EndEvent, counter);

    port.DeleteMeasurementAt(3);  // past the end
    EXPECT_EQ(names(), (std::vector<std::string>{"m0", "m1", "m2"}));
    port.DeleteMeasurementAt(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"m0", "m2"}));
    EXPECT_TRUE(plat::test::WaitUntil([&] { return renders > 0; })) << "the axial view redrawn";
    port.DeleteMeasurementAt(-1);  // below 1: the first
    EXPECT_EQ(names(), (std::vector<std::string>{"m2"}));
  });
}

TEST_F(MeasureToolsPortTest, AToolClickStartsTheToolsMeasurementWithTheViewsPlane) {
  Run([](CTolvaneDlg& window, C3DDialog& page, MeasureToolsPort& port) {
    MeasureToolManager& manager = port.Manager();
    vtkMFCWindowZE* axial = page.GetViewWindow(IDC_VIEW_AXIAL);
    const auto click = [&](int viewId, vtkRenderer* renderer) {
      ViewPickInfo pick;
      pick.viewId = viewId;
      pick.renderer = renderer;
      pick.displayX = 100;
      pick.displayY = 80;
      return plat::SendMessage(window.GetSafeHwnd(), UM_MEASURE_CLICK,
                               reinterpret_cast<WPARAM>(new ViewPickInfo(pick)), 1);
    };
    // The 3D view's clicks are its own 3D tools' business.
    CurrentTool.store(1031);
    EXPECT_EQ(click(IDC_VIEW_3D, View3DWindow ? View3DWindow->GetRenderer() : nullptr), 0);
    EXPECT_EQ(manager.Drawing(), nullptr);
    // A tool that measures nothing creates nothing.
    CurrentTool.store(kToolMagnifier);
    EXPECT_EQ(click(IDC_VIEW_AXIAL, axial->GetRenderer()), 0);
    EXPECT_EQ(manager.Drawing(), nullptr);
    // The distance tool starts a distance in the axial view, on the plane it shows.
    CurrentTool.store(1031);
    EXPECT_EQ(click(IDC_VIEW_AXIAL, axial->GetRenderer()), 0);
    vtkAbstractWidget* drawing = manager.Drawing();
    ASSERT_TRUE(drawing);
    EXPECT_EQ(drawing->GetInteractor(), axial->GetInteractor());
    vtkZeMeasurementFields* fields = MeasurementFieldsOf(drawing);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->ViewId, IDC_VIEW_AXIAL);
    ASSERT_TRUE(fields->ViewMatrix);
    vtkNew<vtkMatrix4x4> axes;
    ASSERT_TRUE(page.GetViewResliceAxes(IDC_VIEW_AXIAL, axes));
    for (int i = 0; i < 16; ++i)
      EXPECT_DOUBLE_EQ(fields->ViewMatrix->GetElement(i / 4, i % 4), axes->GetElement(i / 4, i % 4));
    manager.CancelTool();
  });
}

// Quitting the program's window with a measurement in the cross-section grid: the CT page
// borrows the tools' list as the program wires it and lets go of it before the tools go (a
// walk of the freed list ended the program here). Letting go releases the grid's widgets
// from their cells while the list is still there; a page that walks the list only after the
// tools went releases nothing, and the widget is still on its cell when the cell goes.
TEST_F(MeasureToolsPortTest, QuittingWithAMeasurementInTheGrid) {
  if (IsSkipped()) return;
  // The listed widget, kept past its tools, and what it sat on when the cell's interactor went.
  struct CellWatch {
    vtkSmartPointer<vtkAbstractWidget> widget;
    bool interactorWent = false;
    bool widgetOnIt = false;
  } watch;
  vtkNew<vtkCallbackCommand> interactorGoes;
  interactorGoes->SetClientData(&watch);
  interactorGoes->SetCallback([](vtkObject*, unsigned long, void* data, void*) {
    auto* seen = static_cast<CellWatch*>(data);
    seen->interactorWent = true;
    seen->widgetOnIt = seen->widget && seen->widget->GetInteractor() != nullptr;
  });
  ServiceLog log;
  std::unique_ptr<CTolvaneDlg> window = MakeWindow(log);
  auto made = std::make_unique<MeasureToolsPort>(*window);
  MeasureToolsPort& port = *made;
  window->SetMeasureTools(std::move(made));
  vtkSmartPointer<vtkImageData> ramp = ctslicestest::MakeRampVolume();
  programwindow::RunWithVolumeShown(*window, log, ramp, [&](C3DDialog& page) {
    page.SetToolPorts(&port.Manager(), nullptr, nullptr);
    page.SetMeasurementList(&port.Manager());
    // A grid of six cells, as the layout chooser makes it, over a straight curve with a
    // cross-section every tenth point.
    ChildWnd& grid = *page.GetPane(2);
    ASSERT_TRUE(grid.CreateGrid(grid.GetClientRect(), 3, 2));
    plat::SendMessage(page.GetSafeHwnd(), UM_CROSS_GRID_LAYOUT, 3, 2);
    page.SetLayout(1);
    PanCurveModel& model = *page.GetPanCurveModel();
    model.AddPan();
    model.totalPanCount = 1;
    model.currentIndex = 0;
    model.crossSectionSpacing = 10;
    model.crossSectionLength = 10;
    for (vtkPoints* curve : {model.WorldCurve(), model.ResampledCurve()}) {
      curve->Reset();
      for (int i = 0; i < 100; ++i) curve->InsertNextPoint(-9 + 0.18 * i, 0, 0);
    }
    // A distance measured on the second cross-section of the first curve.
    SMeaData record;
    record.ViewId = IDC_VIEW_CROSS_CELL;
    record.ViewAttribute1 = 1;
    record.ViewAttribute2 = 0;
    record.Name = "in the grid";
    port.Manager().RestoreMeasurement(record, Segment(3));
    ASSERT_EQ(port.Manager().Count(), 1);
    page.UpdateCrossSections(&grid, true, true);
    ASSERT_TRUE(page.GetCrossSectionWindow(1));
    vtkRenderWindowInteractor* cellInteractor = page.GetCrossSectionWindow(1)->GetInteractor();
    watch.widget = port.Manager().Widget(0);
    ASSERT_EQ(watch.widget->GetInteractor(), cellInteractor);
    // Ahead of the widget's own observer, which lets go of the interactor as it goes.
    cellInteractor->AddObserver(vtkCommand::DeleteEvent, interactorGoes, 1.0f);
  });
  ASSERT_TRUE(watch.widget);
  window.reset();  // its tools and pages go, the measurement still listed
  EXPECT_FALSE(watch.widgetOnIt) << "the page let go of the list only after its tools went";
  EXPECT_EQ(watch.widget->GetInteractor(), nullptr);
  EXPECT_TRUE(watch.interactorWent);
}

TEST_F(MeasureToolsPortTest, AnObliqueViewsMeasurementCarriesItsPlane) {
  // Without the plane the film takes it for another slice's and never burns it.
  Run([](CTolvaneDlg& window, C3DDialog& page, MeasureToolsPort& port) {
    ViewPickInfo handle;
    handle.viewId = IDC_VIEW_AXIAL;
    handle.window = page.GetViewWindow(IDC_VIEW_AXIAL)->GetSafeHwnd();
    ASSERT_TRUE(PostRecordCopy(page.GetSafeHwnd(), UM_OBLIQUE_SLICE_POINT, handle, 0));
    vtkNew<vtkMatrix4x4> axes;
    ASSERT_TRUE(plat::test::WaitUntil([&] {
      return page.InObliqueLayout() && page.GetViewResliceAxes(IDC_VIEW_OBLIQUE2, axes);
    }));
    vtkMFCWindowZE* oblique = page.GetViewWindow(IDC_VIEW_OBLIQUE2);
    ASSERT_TRUE(oblique);
    ViewPickInfo pick;
    pick.viewId = IDC_VIEW_OBLIQUE2;
    pick.renderer = oblique->GetRenderer();
    pick.displayX = 100;
    pick.displayY = 80;
    CurrentTool.store(1031);
    plat::SendMessage(window.GetSafeHwnd(), UM_MEASURE_CLICK,
                      reinterpret_cast<WPARAM>(new ViewPickInfo(pick)), 1);
    MeasureToolManager& manager = port.Manager();
    vtkZeMeasurementFields* fields =
        manager.Drawing() ? MeasurementFieldsOf(manager.Drawing()) : nullptr;
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->ViewId, IDC_VIEW_OBLIQUE2);
    ASSERT_TRUE(fields->ViewMatrix);
    for (int i = 0; i < 16; ++i)
      EXPECT_DOUBLE_EQ(fields->ViewMatrix->GetElement(i / 4, i % 4),
                       axes->GetElement(i / 4, i % 4));
    manager.CancelTool();
  });
}

}  // namespace
