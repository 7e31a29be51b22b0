// The CT page inside the main window: a drag or a wheel step hands the slice planes to the main
// window's 3D view control as its clipping planes when 3D_CUT_PLANE_FROM_2D is on, and nothing
// when it is off; a maximised slice pane hides its marker and ticks its menu item; after a
// maximise and a restore every view shows a frame of its new size; quitting with measurements in
// the cross-section grid walks the borrowed list only while it exists.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include <QAbstractButton>
#include <QImage>
#include <QCoreApplication>
#include <QtTest/QTest>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkImageData.h>
#include <vtkPlane.h>
#include <vtkPlaneCollection.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkHandleWidget.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkWeakPointer.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "app/mainwindow/MainWindowHarness.h"
#include "app/mainwindow/MainWindowTestEnv.h"
#include "data/CurrentVolume.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/CButtonST.h"
#include "views/PaneLayout.h"
#include "views/ViewIds.h"
#include "panorama/PanCurveModel.h"
#include "views/ui/ChildWnd.h"
#include "views/ui/vtkMFCWindowCW.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "support/ScratchFolder.h"
#include "tests/workspaces/ct/RampVolume.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "widgets/vtkZeCrossWidget.h"
#include "widgets/vtkZeMeasuredWidget.h"
#include "ports/PageMeasurementList.h"
#include "workspaces/ct/SliceGeometry.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/View3DWindow.h"
#include "tests/app/ProgramWindowRig.h"

namespace {

/// The 3D view control as far as the page reaches it: the planes it was given, as normals.
class RecordingView3D : public I3DViewControl {
 public:
  void Init3DActor() override {}
  void SetupVoiBox() override {}
  vtkRenderer* Renderer() override { return nullptr; }
  void Render() override {}
  void SetClippingPlanes3D(vtkPlaneCollection* planes) override {
    std::vector<std::array<double, 3>> normals;
    for (int i = 0; i < planes->GetNumberOfItems(); ++i) {
      const double* n = planes->GetItem(i)->GetNormal();
      normals.push_back({n[0], n[1], n[2]});
    }
    calls.push_back(normals);
  }
  std::vector<std::vector<std::array<double, 3>>> calls;
};

void ExpectNormals(const std::vector<std::array<double, 3>>& actual, C3DDialog& page,
                   std::vector<int> slices) {
  ASSERT_EQ(actual.size(), slices.size());
  for (size_t i = 0; i < slices.size(); ++i) {
    const Point3 n = page.GetSliceNormal(slices[i]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[i][k], n[k], 1e-12) << i;
  }
}

/// Runs script in the real main window once its CT page shows the ramp; a 3D view control
/// given replaces the window's own. The window is closed afterwards without saving.
void RunWithRampShown(std::unique_ptr<I3DViewControl> view3D,
                      const std::function<void(CTolvaneDlg&, C3DDialog&)>& script) {
  ResetStudy();
  UseSourceLanguageFile();
  ScratchFolder scratch("tolvane-ct-in-main");
  ServiceLog log;
  CTolvaneDlg window(programwindow::ProgramPageServices(log, scratch.Path() / "Tolvane.cfg"));
  window.SetRole(plat::WindowRole::Main);  // as the program makes it
  if (view3D) ASSERT_TRUE(window.Set3DViewControl(std::move(view3D)));
  StudyInfo.DataKind = kDataKindCT;
  CurrentWindowLevel = {500, 2000};
  vtkSmartPointer<vtkImageData> ramp = ctslicestest::MakeRampVolume();
  programwindow::RunWithVolumeShown(window, log, ramp,
                                    [&](C3DDialog& page) { script(window, page); });
  zect::zd::SetCurrentVolume(nullptr);
  ResetStudy();
}

TEST(CtPageInMainWindow, SlicePlanesClipThe3DViewOnlyWhenTheSettingIsOn) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
  auto control = std::make_unique<RecordingView3D>();
  RecordingView3D* view3D = control.get();
  RunWithRampShown(std::move(control), [&](CTolvaneDlg&, C3DDialog& pageRef) {
    C3DDialog* page = &pageRef;
    vtkZeCrossWidget* widget = page->GetCrossWidget(ctslices::kAxial);
    vtkZeCrossRepresentation* rep = page->GetCrossRepresentation(ctslices::kAxial);
    const auto move = [&](double x) {
      double p[3] = {x, 1, 0};
      rep->SetWorldPosition(p);
      widget->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
      // The posted clip update waits behind the other views' refreshes.
      const double x0 = page->GetCrossPoint()[0];
      EXPECT_TRUE(plat::test::WaitUntil([&] {
        const double* axes = page->Slices().ShownAxes(ctslices::kSagittal);
        return axes[3] == x0;
      }));
      plat::test::PumpEventsFor(100);
    };

    StudyInfo.Settings.CUT_PLANE_FROM_2D_3D = 0;
    move(2);
    EXPECT_TRUE(view3D->calls.empty());

    StudyInfo.Settings.CUT_PLANE_FROM_2D_3D = 1;
    move(3);
    EXPECT_TRUE(plat::test::WaitUntil([&] { return !view3D->calls.empty(); }));
    // The cross callback's lParam -1 (MoveAxis): the other two views' planes.
    ASSERT_FALSE(view3D->calls.empty());
    ExpectNormals(view3D->calls.back(), *page, {ctslices::kSagittal, ctslices::kCoronal});
    // A wheel step's lParam 2: the stepped view's own plane; another view id: unclipped.
    view3D->calls.clear();
    plat::SendMessage(page->GetSafeHwnd(), UM_3D_CLIP_UPDATE, 3050, 2);
    ASSERT_EQ(view3D->calls.size(), 1u);
    ExpectNormals(view3D->calls[0], *page, {ctslices::kCoronal});
    plat::SendMessage(page->GetSafeHwnd(), UM_3D_CLIP_UPDATE, 3051, -1);
    ASSERT_EQ(view3D->calls.size(), 2u);
    EXPECT_TRUE(view3D->calls[1].empty());
  });
}

// While a cross is held its moves give the 3D view no planes (each would cast the volume
// again); the release hands over the planes of the last position, once.
TEST(CtPageInMainWindow, HeldCrossClipsThe3DViewAtTheReleaseOnly) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
  auto control = std::make_unique<RecordingView3D>();
  RecordingView3D* view3D = control.get();
  RunWithRampShown(std::move(control), [&](CTolvaneDlg&, C3DDialog& page) {
    StudyInfo.Settings.CUT_PLANE_FROM_2D_3D = 1;
    vtkZeCrossWidget* widget = page.GetCrossWidget(ctslices::kSagittal);
    vtkZeCrossRepresentation* rep = page.GetCrossRepresentation(ctslices::kSagittal);
    // The widget's own order: a start at the press and after every move step, the end at the
    // release.
    widget->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    for (int step = 1; step <= 5; ++step) {
      double p[3] = {0.5 * step, -1, 0};
      rep->SetWorldPosition(p);
      widget->InvokeEvent(vtkCommand::InteractionEvent, nullptr);
      widget->InvokeEvent(vtkCommand::StartInteractionEvent, nullptr);
    }
    const double y = page.GetCrossPoint()[1];
    ASSERT_TRUE(
        plat::test::WaitUntil([&] { return page.Slices().ShownAxes(ctslices::kAxial)[7] == y; }));
    QCoreApplication::sendPostedEvents();  // whatever the steps posted has run
    EXPECT_TRUE(view3D->calls.empty());
    widget->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return !view3D->calls.empty(); }));
    QCoreApplication::sendPostedEvents();  // whatever the steps posted has run
    ASSERT_EQ(view3D->calls.size(), 1u);
    ExpectNormals(view3D->calls[0], page, {ctslices::kAxial, ctslices::kCoronal});
  });
}

// Maximising a slice pane hides its marker and ticks its item of the slice-marker menu for as
// long as the pane stays maximised, whatever slices arrive meanwhile; restoring shows it at
// once and unticks the item.
TEST(CtPageInMainWindow, MaximisedSlicePaneHidesItsMarkerAndTicksItsItem) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
  RunWithRampShown(nullptr, [&](CTolvaneDlg& window, C3DDialog& page) {
    auto* markerButton = dynamic_cast<plat::CButtonST*>(window.GetDlgItem(1027));
    ASSERT_TRUE(markerButton);
    const auto ticked = [&](int slice) {
      return (markerButton->GetMenu().GetMenuState(32791 + slice, MF_BYCOMMAND) & MF_CHECKED) != 0;
    };
    vtkMFCWindowZE* view = page.GetViewWindow(IDC_VIEW_SAGITTAL);
    const int slice = ctslices::kSagittal;
    QAbstractButton* maximise = page.GetPane(slice)->GetButton(kPaneBtnMaximize);
    ASSERT_TRUE(maximise);
    vtkNew<vtkCallbackCommand> countRenders;
    int renders = 0;
    countRenders->SetClientData(&renders);
    countRenders->SetCallback(
        [](vtkObject*, unsigned long, void* count, void*) { ++*static_cast<int*>(count); });
    view->GetRenderWindow()->AddObserver(vtkCommand::EndEvent, countRenders);

    QTest::mouseClick(maximise, Qt::LeftButton);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return !page.IsCrossMarkerEnabled(slice); }));
    EXPECT_TRUE(ticked(slice));
    EXPECT_FALSE(ticked(ctslices::kAxial));
    // A later slice of the view (as a reslice thread hands it over) keeps it hidden.
    plat::SendMessage(page.GetSafeHwnd(), UM_SLICE_UPDATED, IDC_VIEW_SAGITTAL, 0);
    EXPECT_FALSE(page.IsCrossMarkerEnabled(slice));

    const int rendersBefore = renders;
    QTest::mouseClick(maximise, Qt::LeftButton);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return page.IsCrossMarkerEnabled(slice); }));
    EXPECT_FALSE(ticked(slice));
    // Drawn with the restore, not left for the next step.
    EXPECT_TRUE(plat::test::WaitUntil([&] { return renders > rendersBefore; }));
    view->GetRenderWindow()->RemoveObserver(countRenders);
  });
}

TEST(CtPageInMainWindow, EveryPaneShowsAFrameOfItsSizeAfterAMaximiseAndRestore) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
  RunWithRampShown(nullptr, [&](CTolvaneDlg&, C3DDialog& page) {
    const auto views = [&] {
      std::vector<vtkMFCWindowZE*> shown{page.GetViewWindow(IDC_VIEW_AXIAL),
                                         page.GetViewWindow(IDC_VIEW_SAGITTAL),
                                         page.GetViewWindow(IDC_VIEW_CORONAL)};
      if (View3DWindow && !View3DWindow->IsGlWindowHeld()) shown.push_back(View3DWindow.data());
      return shown;
    };
    // The frame a view shows was rendered at the size it has now (a frame of another size is
    // stretched over the view).
    const auto framesFitTheViews = [&] {
      for (vtkMFCWindowZE* view : views()) {
        if (!view->isVisible()) continue;
        const QSize size = view->size() * view->devicePixelRatioF();
        if (view->GrabFrame().size() != size) return false;
      }
      return true;
    };
    for (int slice : {ctslices::kSagittal, ctslices::kAxial, ctslices::kCoronal}) {
      QAbstractButton* maximise = page.GetPane(slice)->GetButton(kPaneBtnMaximize);
      ASSERT_TRUE(maximise);
      QTest::mouseClick(maximise, Qt::LeftButton);
      ASSERT_TRUE(plat::test::WaitUntil([&] { return !page.IsCrossMarkerEnabled(slice); }));
      EXPECT_TRUE(plat::test::WaitUntil(framesFitTheViews, 10000)) << "maximised " << slice;
      QTest::mouseClick(maximise, Qt::LeftButton);
      ASSERT_TRUE(plat::test::WaitUntil([&] { return page.IsCrossMarkerEnabled(slice); }));
      EXPECT_TRUE(plat::test::WaitUntil(framesFitTheViews, 10000)) << "restored " << slice;
      for (vtkMFCWindowZE* view : views()) {
        const QSize size = view->size() * view->devicePixelRatioF();
        const QSize frame = view->GrabFrame().size();
        EXPECT_EQ(frame.width(), size.width()) << "restored " << slice << " " << view->GetViewId();
        EXPECT_EQ(frame.height(), size.height()) << "restored " << slice << " " << view->GetViewId();
      }
    }
  });
}

using MeasuredHandle = vtkZeMeasuredWidget<vtkHandleWidget>;

/// The measurement tools' list as the CT page borrows it: it counts every walk made after the
/// tools that own it went.
class BorrowedMeasurementList : public PageMeasurementList {
 public:
  MeasuredHandle* Add(int viewId, int pan, int section) {
    auto widget = vtkSmartPointer<MeasuredHandle>::New();
    widget->CreateDefaultRepresentation();
    widget->ViewId = viewId;
    widget->PanIndex = pan;
    widget->SectionIndex = section;
    widgets_.push_back(widget);
    return widget;
  }
  int Count() const override {
    if (ownerGone_) ++walksAfterOwnerGone;
    return ownerGone_ ? 0 : static_cast<int>(widgets_.size());
  }
  vtkAbstractWidget* Widget(int index) const override { return widgets_[index]; }
  /// As the tools' manager deletes its measurements when it goes.
  void OwnerGone() {
    for (auto& widget : widgets_) widget->SetEnabled(0);
    widgets_.clear();
    ownerGone_ = true;
  }
  mutable int walksAfterOwnerGone = 0;

 private:
  std::vector<vtkSmartPointer<MeasuredHandle>> widgets_;
  bool ownerGone_ = false;
};

/// Measurement tools that own the list the CT page is given.
class ListOwningTools : public IMeasureTools {
 public:
  explicit ListOwningTools(std::shared_ptr<BorrowedMeasurementList> list) : list_(std::move(list)) {}
  ~ListOwningTools() override { list_->OwnerGone(); }
  void CancelTool() override {}

 private:
  std::shared_ptr<BorrowedMeasurementList> list_;
};

TEST(CtPageInMainWindow, QuittingWithMeasurementsInTheGridLetsGoOfTheListBeforeItsToolsGo) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
  auto list = std::make_shared<BorrowedMeasurementList>();
  vtkWeakPointer<vtkRenderWindowInteractor> cellInteractor;
  RunWithRampShown(nullptr, [&](CTolvaneDlg& window, C3DDialog& page) {
    // As the program wires them: the window owns the tools, the page borrows their list.
    window.SetMeasureTools(std::make_unique<ListOwningTools>(list));
    page.SetMeasurementList(list.get());
    MeasuredHandle* inCell = list->Add(IDC_VIEW_CROSS_CELL, 0, 1);
    // A straight curve with a cross-section every tenth point.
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
    // A grid of six cells, as the layout chooser makes it.
    ChildWnd& grid = *page.GetPane(2);
    ASSERT_TRUE(grid.CreateGrid(grid.GetClientRect(), 3, 2));
    plat::SendMessage(page.GetSafeHwnd(), UM_CROSS_GRID_LAYOUT, 3, 2);
    page.UpdateCrossSections(&grid, true, true);
    vtkMFCWindowCW* cell = page.GetCrossSectionWindow(1);
    ASSERT_TRUE(cell);
    cellInteractor = cell->GetInteractor();
    ASSERT_EQ(inCell->GetInteractor(), cellInteractor.Get());
    EXPECT_TRUE(inCell->GetEnabled());
  });
  EXPECT_EQ(list->walksAfterOwnerGone, 0) << "the page walked the list after its tools went";
}

}  // namespace
