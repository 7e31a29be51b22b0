// Input faster than frames on the CT page under Xvfb: bursts of wheel notches, scroll-bar
// steps and cross moves through the views' own event handling end in the state of the last
// one, drawn with fewer frames than events (frames counted by the render windows' EndEvent);
// the slices shown equal a plain reslice there; the 3D view waits for the end of a cross drag;
// a hover that changes nothing draws nothing; the opaque slice actors draw the same pixels as
// the translucent pass did.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QVTKOpenGLWindow.h>
#include <QMouseEvent>
#include <QWheelEvent>

#include <array>
#include <cmath>
#include <map>
#include <memory>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageReslice.h>
#include <vtkInteractorObserver.h>
#include <vtkPointData.h>
#include <vtkRenderWindow.h>
#include <vtkTextActor.h>
#include <vtkSmartPointer.h>

#include "basics/StudyInfo.h"
#include "ports/PostedRecordCopy.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/GuiTestApp.h"
#include "support/ViewsOnScreen.h"
#include "tests/workspaces/ct/CtPageFixture.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/vtkZeCrossRepresentation.h"
#include "workspaces/ct/SliceGeometry.h"
#include "workspaces/ct/SlicePipelines.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/View3DWindow.h"

namespace {

/// Frames of one view's render window, counted by an EndEvent observer of the test's own.
class FrameCounter {
 public:
  explicit FrameCounter(vtkMFCWindowZE* view) : window_(view->GetRenderWindow()) {
    command_->SetClientData(&frames_);
    command_->SetCallback(
        [](vtkObject*, unsigned long, void* frames, void*) { ++*static_cast<int*>(frames); });
    tag_ = window_->AddObserver(vtkCommand::EndEvent, command_);
  }
  ~FrameCounter() { window_->RemoveObserver(tag_); }
  FrameCounter(const FrameCounter&) = delete;
  FrameCounter& operator=(const FrameCounter&) = delete;
  int Frames() const { return frames_; }
  void Reset() { frames_ = 0; }

 private:
  vtkSmartPointer<vtkRenderWindow> window_;
  vtkNew<vtkCallbackCommand> command_;
  unsigned long tag_ = 0;
  int frames_ = 0;
};

class CtPageBurstsTest : public ctpagetest::CtPageFixture {
 protected:
  void BeforePageOpens() override {
    StudyInfo.Settings.SLICE_STEP_VALUE = 0.5f;
    StudyInfo.Settings.CUT_PLANE_FROM_2D_3D = 1;
  }

  vtkMFCWindowZE* View(int slice) { return page_->GetViewWindow(ctslices::ViewIdOfSlice(slice)); }

  /// Counters of the three slice views (by slice) and of the 3D view (index 3), after every
  /// frame asked for so far has been drawn.
  void CountFrames() {
    Settle();
    for (int slice = 0; slice < 3; ++slice)
      counters_[slice] = std::make_unique<FrameCounter>(View(slice));
    counters_[3] = std::make_unique<FrameCounter>(View3DWindow);
  }
  int Frames(int index) const { return counters_[index]->Frames(); }

  /// Runs the events until nothing is queued: what a burst posted has run.
  void Settle() {
    for (int round = 0; round < 5; ++round) plat::test::PumpEventsFor(0);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }

  /// Waits until every slice view shows the slice made at cross.
  bool WaitAllShownAt(const double cross[3]) {
    return plat::test::WaitUntil([&] {
      for (int slice = 0; slice < 3; ++slice) {
        const double* axes = page_->Slices().ShownAxes(slice);
        if (std::abs(axes[3] - cross[0]) > 1e-9 || std::abs(axes[7] - cross[1]) > 1e-9 ||
            std::abs(axes[11] - cross[2]) > 1e-9)
          return false;
      }
      return true;
    });
  }

  /// Each view's shown slice holds exactly what a plain cubic vtkImageReslice of the volume
  /// makes at the page's state.
  void ExpectPlainReslices() {
    const Point3 cross = page_->GetCrossPoint();
    for (int slice = 0; slice < 3; ++slice) {
      const SliceAxes axes = page_->GetViewAxes(slice);
      vtkNew<vtkImageReslice> plain;
      plain->SetInputData(ramp_);
      plain->SetBackgroundColor(-1024, -1024, -1024, -1024);
      plain->SetOutputDimensionality(2);
      plain->SetInterpolationModeToCubic();
      plain->SetResliceAxesDirectionCosines(axes.x, axes.y, axes.normal);
      plain->SetResliceAxesOrigin(cross[0], cross[1], cross[2]);
      plain->Update();
      vtkDataArray* expected = plain->GetOutput()->GetPointData()->GetScalars();
      vtkImageData* shown = page_->Slices().ShownImage(slice);
      ASSERT_NE(shown, nullptr) << slice;
      vtkDataArray* actual = shown->GetPointData()->GetScalars();
      ASSERT_EQ(actual->GetNumberOfTuples(), expected->GetNumberOfTuples()) << slice;
      for (vtkIdType i = 0; i < actual->GetNumberOfTuples(); ++i)
        ASSERT_EQ(actual->GetComponent(i, 0), expected->GetComponent(i, 0))
            << "slice " << slice << " point " << i;
    }
  }

  /// A Qt point of the view at a point of its scene.
  QPoint QtPointOf(vtkMFCWindowZE* view, const double scene[3]) {
    double d[3];
    vtkInteractorObserver::ComputeWorldToDisplay(view->GetRenderer(), scene[0], scene[1], scene[2],
                                                 d);
    const double ratio = view->devicePixelRatioF();
    return QPoint(static_cast<int>(std::lround(d[0] / ratio)),
                  static_cast<int>(std::lround((view->height() * ratio - 1 - d[1]) / ratio)));
  }

  std::array<std::unique_ptr<FrameCounter>, 4> counters_;
};

void PostWheel(QWidget* view, int delta) {
  const QPoint at(view->width() / 2, view->height() / 2);
  QCoreApplication::postEvent(
      view, new QWheelEvent(QPointF(at), QPointF(view->mapToGlobal(at)), QPoint(), QPoint(0, delta),
                            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false));
}

/// A mouse event at a point of the view, posted to the view or to the GL window over it (where
/// the pointer really is).
void PostMouse(vtkMFCWindowZE* view, QEvent::Type type, QPoint at, bool toGlWindow = false) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
  QObject* target = toGlWindow ? static_cast<QObject*>(view->embeddedOpenGLWindow()) : view;
  QCoreApplication::postEvent(
      target, new QMouseEvent(type, QPointF(at), QPointF(at), QPointF(view->mapToGlobal(at)),
                              button, held, Qt::NoModifier));
}

TEST_F(CtPageBurstsTest, WheelBurstEndsFifteenStepsAwayDrawnAFewTimes) {
  // Forward notches step against the normal, backward ones along it.
  struct Case {
    int slice;
    int delta;
  };
  for (const Case& c : {Case{ctslices::kAxial, 120}, Case{ctslices::kSagittal, -120},
                        Case{ctslices::kCoronal, 120}}) {
    CountFrames();
    const Point3 start = page_->GetCrossPoint();
    const Point3 n = page_->GetSliceNormal(c.slice);
    const double f = c.delta < 0 ? 0.5 : -0.5;
    double expected[3];
    for (int i = 0; i < 3; ++i) expected[i] = start[i] + 15 * f * n[i];
    for (int notch = 0; notch < 15; ++notch) PostWheel(View(c.slice), c.delta);
    ASSERT_TRUE(WaitAllShownAt(expected)) << c.slice;
    Settle();
    const Point3 cross = page_->GetCrossPoint();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(cross[i], expected[i], 1e-9) << c.slice;
    ExpectPlainReslices();
    // Each view reslices and draws once for the burst (a frame or two more is no backlog);
    // the 3D view casts once for its clip planes and outlines.
    for (int slice = 0; slice < 3; ++slice) {
      EXPECT_GE(Frames(slice), 1) << c.slice << " -> " << slice;
      EXPECT_LE(Frames(slice), 3) << c.slice << " -> " << slice;
    }
    EXPECT_GE(Frames(3), 1) << c.slice;
    EXPECT_LE(Frames(3), 2) << c.slice;
  }
}

TEST_F(CtPageBurstsTest, ScrollBarStepsEndAtTheLastPosition) {
  CountFrames();
  // The axial pane's range is 0 .. 21 along z from the volume's lower face; tracking steps
  // and the end of the scroll.
  vtkMFCWindowZE* axial = View(ctslices::kAxial);
  for (int position = 3; position <= 17; ++position)
    plat::PostMessage(axial->GetSafeHwnd(), UM_PANE_SCROLL, 1, position);
  plat::PostMessage(axial->GetSafeHwnd(), UM_PANE_SCROLL, 0, 17);
  Settle();
  const Point3 cross = page_->GetCrossPoint();
  // The clipped line through the cross runs along the axial normal (0, 0, -1): from z = 10
  // to -10, 17 / 21 of the way.
  EXPECT_NEAR(cross[2], 10 - 20.0 * 17 / 21, 1e-9);
  ASSERT_TRUE(WaitAllShownAt(cross.data()));
  ExpectPlainReslices();
  for (int slice = 0; slice < 3; ++slice) EXPECT_LE(Frames(slice), 3) << slice;
  EXPECT_LE(Frames(3), 2);
}

TEST_F(CtPageBurstsTest, CrossDragRedrawsTheOtherViewsOnceAndThe3DViewAtTheRelease) {
  vtkMFCWindowZE* axial = View(ctslices::kAxial);
  // Through the view's own handler, and from the GL window that gets the real pointer.
  for (const bool toGlWindow : {false, true}) {
    SCOPED_TRACE(toGlWindow ? "posted to the GL window" : "posted to the view");
    double centre[3];
    page_->GetCrossRepresentation(ctslices::kAxial)->GetHandleCenter(centre);
    centre[0] += 8;  // on the inner ring, which moves the cross
    const QPoint press = QtPointOf(axial, centre);
    const Point3 before = page_->GetCrossPoint();
    CountFrames();
    constexpr int kMoves = 20;
    PostMouse(axial, QEvent::MouseButtonPress, press, toGlWindow);
    for (int move = 1; move <= kMoves; ++move)
      PostMouse(axial, QEvent::MouseMove, press + QPoint(move, -move / 2), toGlWindow);
    // Everything the moves posted has run before the release: the 3D view still waits.
    Settle();
    const Point3 held = page_->GetCrossPoint();
    ASSERT_GT(std::abs(held[0] - before[0]), 1e-3) << "the drag moved the cross";
    EXPECT_EQ(Frames(3), 0) << "no 3D frame while the cross is held";
    for (int slice : {ctslices::kSagittal, ctslices::kCoronal})
      EXPECT_LT(Frames(slice), kMoves / 2) << slice;
    PostMouse(axial, QEvent::MouseButtonRelease, press + QPoint(kMoves, -kMoves / 2), toGlWindow);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return Frames(3) >= 1; }));
    Settle();
    EXPECT_EQ(Frames(3), 1) << "one 3D frame for the release's planes and outlines";
    const Point3 cross = page_->GetCrossPoint();
    ASSERT_TRUE(WaitAllShownAt(cross.data()));
    ExpectPlainReslices();
  }
}

TEST_F(CtPageBurstsTest, HoverDrawsOnlyItsViewAndOnlyWhenTheTextChanges) {
  CountFrames();
  vtkMFCWindowZE* axial = View(ctslices::kAxial);
  ViewPickInfo pick;
  pick.viewId = IDC_VIEW_AXIAL;
  const auto hover = [&](double x) {
    pick.worldX = x;
    PostRecordCopy(page_->GetSafeHwnd(), UM_VIEW_PICK_HOVER, pick, 0);
    Settle();
  };
  hover(2);
  EXPECT_EQ(Frames(ctslices::kAxial), 1);
  const std::string first = axial->GetValueTextActor()->GetInput();
  hover(2);
  EXPECT_EQ(Frames(ctslices::kAxial), 1) << "the same text draws nothing";
  hover(3);
  EXPECT_EQ(Frames(ctslices::kAxial), 2);
  EXPECT_NE(first, axial->GetValueTextActor()->GetInput());
  for (int index : {ctslices::kSagittal, ctslices::kCoronal, 3}) EXPECT_EQ(Frames(index), 0);
}

TEST_F(CtPageBurstsTest, OpaqueSliceActorsDrawTheSamePixels) {
  std::map<int, QImage> opaque;
  for (int slice = 0; slice < 3; ++slice) {
    ASSERT_TRUE(page_->Slices().Actor(slice)->GetForceOpaque()) << slice;
    View(slice)->Render();
    opaque[slice] = View(slice)->GrabFrame();
  }
  // The translucent pass, which an RGBA slice takes unless forced.
  for (int slice = 0; slice < 3; ++slice) {
    page_->Slices().Actor(slice)->ForceOpaqueOff();
    View(slice)->Render();
    const QImage translucent = View(slice)->GrabFrame();
    page_->Slices().Actor(slice)->ForceOpaqueOn();
    ASSERT_EQ(translucent.size(), opaque[slice].size()) << slice;
    int differing = 0;
    for (int y = 0; y < translucent.height(); ++y)
      for (int x = 0; x < translucent.width(); ++x)
        if (translucent.pixel(x, y) != opaque[slice].pixel(x, y)) ++differing;
    EXPECT_EQ(differing, 0) << "slice " << slice;
    // The frame shows the slice: more than the background and the overlays.
    EXPECT_GT(opaque[slice]
                  .convertToFormat(QImage::Format_Grayscale8)
                  .pixelColor(opaque[slice].width() / 2 + 5, opaque[slice].height() / 2 + 5)
                  .value(),
              0)
        << slice;
  }
}

// Each view is a GL window of its own, drawn above its sibling widgets: no widget of the page
// lies over a view, and the screen shows each view's frame exactly as VTK rendered it.
TEST_F(CtPageBurstsTest, TheScreenShowsEachViewsFrameUncovered) {
  EXPECT_EQ(testsupport::WidgetsOverViews(*main_), std::vector<std::string>{});
  for (vtkMFCWindowZE* view : {View(ctslices::kAxial), View(ctslices::kSagittal),
                               View(ctslices::kCoronal), View3DWindow.data()}) {
    view->Render();
    int differing = -1;
    EXPECT_TRUE(plat::test::WaitUntil(
        [&] { return (differing = testsupport::PixelsDifferingOnScreen(*view)) == 0; }, 10000))
        << differing << " pixels differ in view " << view->GetViewId();
  }
}

}  // namespace
