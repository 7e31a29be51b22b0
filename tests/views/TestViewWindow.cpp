// The view window under Xvfb: set-up by view id, overlays, input routing by tool, mode and
// lens, the relays, and the slice stepping against a fake CT page.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <bit>
#include <cmath>
#include <filesystem>
#include <memory>
#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCommand.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkHandleWidget.h>
#include <vtkNew.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkSphereSource.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkTextActor.h>
#include <vtkTextProperty.h>

#include "support/ScratchFolder.h"
#include "support/VtkEventWindow.h"
#include "ViewTestRig.h"
#include "basics/AppGlobals.h"
#include "basics/AppPaths.h"
#include "basics/StudyInfo.h"
#include "views/ViewMouseMode.h"
#include "views/ViewSnapshot.h"
#include "views/text/vtkZeTextRepresentation.h"
#include "views/ui/PaneTools.h"
#include "views/ui/ProgramCursors.h"
#include "views/ui/ViewInput.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "views/vtkZeInteractorStyleImage.h"
#include "views/vtkZeInteractorStyleTrackballCamera.h"

using namespace viewtest;

namespace {

// Gives each test a rig and builds the view under test on demand. The state the view code reads
// from outside, StudyInfo and CurrentTool, is set here and put back in TearDown, so tests can
// change it freely.
class ViewWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // TearDown runs after a skip as well. It then meets null pointers, which reset accepts.
    if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
    saved_ = StudyInfo;
    StudyInfo.DataKind = kDataKindCT;
    StudyInfo.Settings.SLICE_STEP_VALUE = 1;
    CurrentTool = 0;
    rig_ = std::make_unique<Rig>();
    // The bar starts in the middle because wheel steps are refused when it stands at either end.
    rig_->pane->SetScrollBarRange(0, 100);
    rig_->pane->SetScrollBarPos(50);
  }
  // The view has the rig's pane as its parent and goes first: a Qt parent deletes the children it
  // still has, and view_ would then release the same window again.
  void TearDown() override {
    view_.reset();
    rig_.reset();
    CurrentTool = 0;
    StudyInfo = saved_;
  }
  // Destroys the view before it, builds a new one in the pane and returns it with an empty log.
  // The reference holds only until the next MakeView or the teardown, so a loop has to fetch it
  // anew in each round.
  vtkMFCWindowZE& MakeView(int id) {
    view_.reset();
    view_ = std::make_unique<vtkMFCWindowZE>(rig_->pane, id);
    rig_->pane->SetViewHwnd(view_->GetSafeHwnd());
    view_->show();
    view_->RequestSetup();
    // Set-up may finish after RequestSetup has returned, so the test waits for it. The Pump then
    // runs what is still queued, and clearing the log keeps these messages out of a test's counts.
    EXPECT_TRUE(plat::test::WaitUntil([this] { return view_->IsSetupDone(); }));
    rig_->Pump();
    rig_->log.all.clear();
    return *view_;
  }
  QPoint Centre() const { return QPoint(view_->width() / 2, view_->height() / 2); }

  StudyInfoRecord saved_;
  std::unique_ptr<Rig> rig_;
  std::unique_ptr<vtkMFCWindowZE> view_;
};

}  // namespace

TEST_F(ViewWindowTest, SetupByViewId) {
  struct Case {
    int id;
    const char* label;
    bool scaleBar;
    bool trackball;
    bool modeLabel;
  } cases[] = {
      {3048, "Axial", true, false, false},   {3051, "3D", false, true, true},
      {3052, nullptr, false, false, false},  {3059, nullptr, true, false, false},
      {3060, "Panorama", true, false, true}, {6052, "X-ray", false, false, false},
      {3055, nullptr, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    vtkMFCWindowZE& view = MakeView(c.id);
    EXPECT_TRUE(view.IsSetupDone());
    const char* label = view.GetViewLabel()->GetInput();
    if (c.label)
      EXPECT_STREQ(label, c.label);
    else
      EXPECT_TRUE(!label || !*label);
    EXPECT_EQ(view.GetRenderer()->HasViewProp(view.GetScaleBar()), c.scaleBar);
    vtkInteractorObserver* style = view.GetInteractor()->GetInteractorStyle();
    // Both kinds of style pass the trackball cast below, so that cast cannot tell them apart. What
    // marks the 3D view is that the cast to the image style fails.
    EXPECT_EQ(vtkZeInteractorStyleImage::SafeDownCast(style) == nullptr, c.trackball);
    EXPECT_NE(vtkZeInteractorStyleTrackballCamera::SafeDownCast(style), nullptr);
    EXPECT_EQ(view.GetModeLabel() != nullptr, c.modeLabel);
    // The pane's column stays free except for the X-ray view.
    EXPECT_EQ(view.width(), rig_->pane->width() - (c.id == 6052 ? 0 : 18));
    EXPECT_EQ(view.GetLineActors()->GetNumberOfItems(), 10);
  }
}

TEST_F(ViewWindowTest, SetupRunsOnceAndModeLabelFollowsSettings) {
  StudyInfo.Settings.SHOW_3D_MODEL = 1;
  StudyInfo.Settings.MODEL_TYPE_3D = 1;
  vtkMFCWindowZE& view = MakeView(3051);
  ASSERT_TRUE(view.GetModeLabel());
  EXPECT_TRUE(view.GetModeLabel()->GetEnabled());
  EXPECT_EQ(std::u16string(view.GetModeLabel()->GetTextRepresentation()->GetText()), u"MIP");
  EXPECT_EQ(view.GetModeLabel()->ClickCount, 1);
  // The pointer is the proof that set-up runs once: a second run that built the label again would
  // leave a different widget here.
  vtkZeTextWidget* first = view.GetModeLabel();
  view.RequestSetup();
  rig_->Pump();
  EXPECT_EQ(view.GetModeLabel(), first);

  // The setting is changed before the next view is made, so that its set-up meets the new value.
  // The label still exists then and is only switched off. The reference named view is dead after
  // this MakeView.
  StudyInfo.Settings.SHOW_3D_MODEL = 0;
  vtkMFCWindowZE& hidden = MakeView(3051);
  EXPECT_FALSE(hidden.GetModeLabel()->GetEnabled());
}

TEST_F(ViewWindowTest, Texts) {
  vtkMFCWindowZE& view = MakeView(3048);
  view.SetValueText(L"123");
  EXPECT_TRUE(view.GetValueTextActor()->GetVisibility());
  EXPECT_STREQ(view.GetValueTextActor()->GetInput(), "123");
  // VTK counts display rows from the bottom, so height - 14 is 14 pixels below the top edge, and
  // width - 60 is 60 from the right.
  int* at = view.GetValueTextActor()->GetPositionCoordinate()->GetComputedDisplayValue(
      view.GetRenderer());
  EXPECT_EQ(at[0], view.width() - 60);
  EXPECT_EQ(at[1], view.height() - 14);
  view.SetValueText(L"");
  EXPECT_FALSE(view.GetValueTextActor()->GetVisibility());

  view.SetValueText(L"5");
  view.resize(view.width() - 10, view.height());
  rig_->Pump();
  EXPECT_FALSE(view.GetValueTextActor()->GetVisibility()) << "hidden on resize";

  // The second argument decides whether the text is taken: with 0 the label stays empty, with -1
  // the same text is set. An empty text with -1 hides the actor again.
  view.SetRightLabel(L"L", 0);
  EXPECT_FALSE(view.GetRightLabelActor()->GetInput() && *view.GetRightLabelActor()->GetInput());
  view.SetRightLabel(L"L", -1);
  EXPECT_STREQ(view.GetRightLabelActor()->GetInput(), "L");
  view.SetLeftLabel(L"\u00c4", -1);  // UTF-8 for VTK's text actor
  EXPECT_STREQ(view.GetLeftLabelActor()->GetInput(), "\xc3\x84");
  view.SetRightLabel(L"", -1);
  EXPECT_FALSE(view.GetRightLabelActor()->GetVisibility());

  view.SetOverlayTextBlack(true);
  EXPECT_DOUBLE_EQ(view.GetValueTextActor()->GetTextProperty()->GetColor()[0], 0);
  view.SetOverlayTextBlack(false);
  EXPECT_DOUBLE_EQ(view.GetValueTextActor()->GetTextProperty()->GetColor()[0], 1);
}

TEST_F(ViewWindowTest, CollectionsReleaseEachObjectOnce) {
  vtkMFCWindowZE& view = MakeView(3048);
  // A plain actor is enough to count references: vtkNew holds one and the collection a second.
  // Clearing has to drop exactly the collection's own, so the count falls by one and the actor
  // lives on. It is no widget, so ClearWidgets has to cope with other objects as well.
  vtkNew<vtkActor> kept;
  view.GetWidgets()->AddItem(kept);
  const int before = kept->GetReferenceCount();
  view.ClearWidgets();
  EXPECT_EQ(view.GetWidgets()->GetNumberOfItems(), 0);
  EXPECT_EQ(kept->GetReferenceCount(), before - 1);
  // A widget is switched off before the collection lets it go, and EnableWidgets leaves an
  // enabled one alone.
  vtkNew<vtkHandleWidget> handle;
  handle->CreateDefaultRepresentation();
  view.GetWidgets()->AddItem(handle);
  view.EnableWidgets();
  EXPECT_TRUE(handle->GetEnabled());
  EXPECT_EQ(handle->GetInteractor(), view.GetInteractor());
  // VTK raises the modification time when an object is changed, so an equal stamp shows that the
  // second EnableWidgets did not touch the enabled widget.
  const vtkMTimeType stamp = handle->GetMTime();
  view.EnableWidgets();
  EXPECT_EQ(handle->GetMTime(), stamp);
  view.ClearWidgets();
  EXPECT_FALSE(handle->GetEnabled());
  view.ClearHandleWidgets();  // empty: nothing happens
  view.HideLineActors();
  // A VTK collection keeps its own traversal position, so it has to be set back to the start
  // before the loop or the first actors could be passed over.
  view.GetLineActors()->InitTraversal();
  while (vtkObject* o = view.GetLineActors()->GetNextItemAsObject())
    EXPECT_FALSE(vtkActor::SafeDownCast(o)->GetVisibility());
}

// One row of the routing table: the view, the state it is in, one mouse event and the messages
// that event has to cause. A lensMode of 0 means that no lens is switched on. The expected list is
// complete, so an empty one says that nothing may be sent.
struct RouteCase {
  const char* name;
  int viewId;
  int tool;
  int mode;
  int lensMode;
  enum { LeftClick, RightClick, MiddleClick, MouseMove } event;
  std::vector<std::pair<Receiver, UINT>> expected;  // in order
};

// Every row gets a view of its own, so no mode or lens is left over from the row before. The same
// event goes to different receivers depending on tool, mode, lens and view id, which is why rows
// differ in one of these at a time where they can: hover, panning and zoom share view 3048 and
// tool 0.
TEST_F(ViewWindowTest, RoutingTable) {
  const RouteCase cases[] = {
      {"panorama click seeks",
       3060,
       0,
       VIEW_MODE_NONE,
       0,
       RouteCase::LeftClick,
       {{Receiver::Page, UM_CROSS_SECTION_SEEK}}},
      {"panorama measure click",
       3060,
       1031,
       VIEW_MODE_NONE,
       0,
       RouteCase::LeftClick,
       {{Receiver::Main, UM_MEASURE_CLICK}}},
      {"panorama nerve point",
       3060,
       2245,
       VIEW_MODE_NONE,
       0,
       RouteCase::LeftClick,
       {{Receiver::Page, UM_NERVE_POINT_ADD}}},
      {"panorama oblique tool still seeks",
       3060,
       2374,
       VIEW_MODE_NONE,
       0,
       RouteCase::LeftClick,
       {{Receiver::Page, UM_CROSS_SECTION_SEEK}}},
      {"oblique point in a slice view",
       3048,
       2374,
       VIEW_MODE_NONE,
       0,
       RouteCase::LeftClick,
       {{Receiver::Page, UM_OBLIQUE_SLICE_POINT}, {Receiver::Main, UM_TOOL_FINISHED}}},
      {"oblique point elsewhere", 3052, 2374, VIEW_MODE_NONE, 0, RouteCase::LeftClick, {}},
      {"implant placement",
       3049,
       2279,
       VIEW_MODE_NONE,
       0,
       RouteCase::LeftClick,
       {{Receiver::Page, UM_IMPLANT_PLACE_AT}, {Receiver::Main, UM_TOOL_FINISHED}}},
      {"suspended tool", 3048, -1031, VIEW_MODE_NONE, 0, RouteCase::LeftClick, {}},
      {"measure click",
       3050,
       32923,
       VIEW_MODE_NONE,
       0,
       RouteCase::LeftClick,
       {{Receiver::Main, UM_MEASURE_CLICK}}},
      {"magnifier click",
       3048,
       1335,
       VIEW_MODE_NONE,
       0,
       RouteCase::LeftClick,
       {{Receiver::Main, UM_MAGNIFIER_SHOW}}},
      {"airway seed",
       3048,
       32920,
       VIEW_MODE_NONE,
       0,
       RouteCase::LeftClick,
       {{Receiver::Main, UM_AIRWAY_SEED}}},
      {"hover",
       3048,
       0,
       VIEW_MODE_NONE,
       0,
       RouteCase::MouseMove,
       {{Receiver::Page, UM_VIEW_PICK_HOVER}}},
      {"no hover while panning", 3048, 0, VIEW_MODE_PAN, 0, RouteCase::MouseMove, {}},
      {"zoom sync",
       3048,
       0,
       VIEW_MODE_ZOOM,
       0,
       RouteCase::MouseMove,
       {{Receiver::Page, UM_VIEW_ZOOM_SYNC}}},
      {"no zoom sync outside slices", 3052, 0, VIEW_MODE_ZOOM, 0, RouteCase::MouseMove, {}},
      {"magnifier move",
       3060,
       1335,
       VIEW_MODE_NONE,
       0,
       RouteCase::MouseMove,
       {{Receiver::Main, UM_MAGNIFIER_MOVE}}},
      {"magnifier move elsewhere", 3052, 1335, VIEW_MODE_NONE, 0, RouteCase::MouseMove, {}},
      {"lens move",
       6052,
       0,
       VIEW_MODE_NONE,
       3,
       RouteCase::MouseMove,
       {{Receiver::Page, UM_LENS_APPLY}}},
      {"lens off by right click",
       6052,
       0,
       VIEW_MODE_NONE,
       2,
       RouteCase::RightClick,
       {{Receiver::Page, UM_LENS_OFF}}},
      {"nerve drawing ends",
       3048,
       2245,
       VIEW_MODE_NONE,
       0,
       RouteCase::RightClick,
       {{Receiver::Main, UM_NERVE_DRAW_END}}},
      {"magnifier ends",
       3048,
       1335,
       VIEW_MODE_NONE,
       0,
       RouteCase::RightClick,
       {{Receiver::Main, UM_MAGNIFIER_END}}},
      {"lens cycles 6 to 1",
       6052,
       0,
       VIEW_MODE_NONE,
       6,
       RouteCase::MiddleClick,
       {{Receiver::Pane, UM_LENS_MODE_CYCLE}}},
  };
  for (const RouteCase& c : cases) {
    SCOPED_TRACE(c.name);
    vtkMFCWindowZE& view = MakeView(c.viewId);
    view.SetInteractionMode(c.mode);
    if (c.lensMode) {
      // Switching the lens on may cause messages of its own. They are run and dropped here, so
      // that the log holds only what the mouse event causes.
      plat::SendMessage(view.GetSafeHwnd(), UM_LENS_MODE, c.lensMode, 0);
      rig_->Pump();
      rig_->log.all.clear();
    }
    // The tool is set only now, after the view and lens are ready, so that nothing during their
    // set-up is routed by it.
    CurrentTool = c.tool;
    switch (c.event) {
      case RouteCase::LeftClick: Click(&view, Qt::LeftButton, Centre()); break;
      case RouteCase::RightClick: Click(&view, Qt::RightButton, Centre()); break;
      case RouteCase::MiddleClick: Click(&view, Qt::MiddleButton, Centre()); break;
      case RouteCase::MouseMove: Move(&view, Centre()); break;
    }
    rig_->Pump();
    // The tool is cleared after the Pump, so queued messages are still handled under the tool of
    // the row.
    CurrentTool = 0;
    std::vector<std::pair<Receiver, UINT>> got;
    for (const Received& r : rig_->log.all) {
      // A click's route is what counts here: a move the display makes of the new window's
      // appearance under the pointer (seen on a loaded machine) hovers as any move does.
      if (c.event != RouteCase::MouseMove && r.message == UM_VIEW_PICK_HOVER) continue;
      got.emplace_back(r.to, r.message);
    }
    EXPECT_EQ(got, c.expected);
    for (const Received& r : rig_->log.all) {
      if (r.message == UM_MEASURE_CLICK) {
        // A measure click carries a full pick record. Its sectionIndex is -1 in these views, and
        // window names the view that was clicked, so the receiver need not ask for it.
        EXPECT_EQ(r.lParam, 1);
        ASSERT_TRUE(r.pick);
        EXPECT_EQ(r.pick->viewId, c.viewId);
        EXPECT_EQ(r.pick->sectionIndex, -1);
        EXPECT_EQ(r.pick->window, view.GetSafeHwnd());
      }
      if (r.message == UM_CROSS_SECTION_SEEK) {
        // The two coordinates travel as the bits of doubles inside wParam and lParam, not as
        // numbers cast to integers. bit_cast compiles only when both sides have the same size, so
        // this needs 64-bit message parameters.
        EXPECT_TRUE(std::isfinite(std::bit_cast<double>(r.wParam)));
        EXPECT_TRUE(std::isfinite(std::bit_cast<double>(static_cast<WPARAM>(r.lParam))));
      }
      // The lens row starts at mode 6, and the next mode is 1, not 7 or 0.
      if (r.message == UM_LENS_MODE_CYCLE) EXPECT_EQ(r.wParam, 1u);
      if (r.message == UM_LENS_OFF) EXPECT_EQ(r.wParam, 2u);
      if (r.message == UM_VIEW_ZOOM_SYNC) {
        EXPECT_EQ(r.wParam, 3048u);
        // The scale is cast to an integer for the message, so its fraction is cut off: 65.7 would
        // arrive as 65.
        EXPECT_EQ(r.lParam, static_cast<LPARAM>(view.GetActiveCamera()->GetParallelScale()));
      }
    }
  }
}

// Sends two clicks before the queue runs. If the first message pointed at shared storage, it would
// show the second click's point. Since it carries values, it still reads 20 and 10.
TEST_F(ViewWindowTest, SeekCarriesTheWorldPointAsValues) {
  vtkMFCWindowZE& view = MakeView(3060);
  view.GetActiveCamera()->ParallelProjectionOn();
  view.GetActiveCamera()->SetPosition(0, 0, 10);
  view.GetActiveCamera()->SetFocalPoint(0, 0, 0);
  // The parallel scale is half the visible height in world units, so height / 2 gives one unit per
  // pixel. A click 20 right of and 10 above the centre is then world (20, 10), as Qt counts y
  // downwards and the world upwards.
  view.GetActiveCamera()->SetParallelScale(view.height() / 2.0);  // 1 mm per pixel
  Click(&view, Qt::LeftButton, QPoint(view.width() / 2 + 20, view.height() / 2 - 10));
  Click(&view, Qt::LeftButton, QPoint(view.width() / 2 - 30, view.height() / 2));
  rig_->Pump();
  ASSERT_EQ(rig_->log.Count(Receiver::Page, UM_CROSS_SECTION_SEEK), 2);
  const Received& first = rig_->log.all[0];
  // The tolerance of just over one pixel leaves room for where the centre falls in a window of
  // even or odd size.
  EXPECT_NEAR(std::bit_cast<double>(first.wParam), 20, 1.01);
  EXPECT_NEAR(std::bit_cast<double>(static_cast<WPARAM>(first.lParam)), 10, 1.01);
}

// Four moves are queued before a single one is handled, while the view goes on refilling its pick
// record. Each message has to keep the values of its own move.
TEST_F(ViewWindowTest, PostedPickKeepsItsValuesWhenTheViewRefills) {
  vtkMFCWindowZE& view = MakeView(3048);
  Move(&view, QPoint(10, 10));
  Move(&view, QPoint(40, 30));
  Move(&view, QPoint(70, 50));
  // This is the view's own matrix, not a copy. Writing 7 into it between the third and the fourth
  // move makes the two posted records tell apart when each was taken.
  vtkMatrix4x4* matrix = view.GetPickInfo().viewMatrix;
  matrix->SetElement(0, 3, 7);
  Move(&view, QPoint(90, 60));  // carries the matrix as it is now
  rig_->Pump();
  ASSERT_EQ(rig_->log.all.size(), 4u);
  const ViewPickInfo& second = *rig_->log.all[1].pick;
  const ViewPickInfo& third = *rig_->log.all[2].pick;
  const ViewPickInfo& fourth = *rig_->log.all[3].pick;
  EXPECT_EQ(second.displayX, 40);
  // Qt counts rows from the top and VTK from the bottom, both from 0, so row 30 becomes height - 1
  // - 30.
  EXPECT_EQ(second.displayY, view.height() - 1 - 30);
  EXPECT_EQ(third.displayX, 70);
  EXPECT_EQ(third.worldZ, 0);
  EXPECT_EQ(third.viewId, 3048);
  // Each copy has a matrix of its own as it was when posted: what the view's matrix gets later
  // (the measurement router writes reslice axes into it on a click) never reaches a kept record.
  ASSERT_NE(third.viewMatrix.Get(), nullptr);
  EXPECT_NE(third.viewMatrix.Get(), matrix);
  EXPECT_NE(fourth.viewMatrix.Get(), third.viewMatrix.Get());
  EXPECT_DOUBLE_EQ(third.viewMatrix->GetElement(0, 3), 0);
  EXPECT_DOUBLE_EQ(fourth.viewMatrix->GetElement(0, 3), 7);
  // A write after delivery has to leave the kept record at 7. If the record shared the matrix, it
  // would read 9.
  matrix->SetElement(0, 3, 9);
  EXPECT_DOUBLE_EQ(fourth.viewMatrix->GetElement(0, 3), 7);
  // A kept copy outlives the view.
  view_.reset();
  // The element still reads 1, its value in an identity matrix, although the view that filled the
  // record is gone.
  EXPECT_DOUBLE_EQ(fourth.viewMatrix->GetElement(1, 1), 1);
}

// Every record a move sends (hover grey value, magnifier, lens) is where that move went, not
// where the one before it went.
TEST_F(ViewWindowTest, MoveRecordsCarryTheirOwnMovesPosition) {
  struct Case {
    const char* name;
    int viewId;
    int tool;
    int lensMode;
    UINT message;
  } cases[] = {
      {"hover", 3048, 0, 0, UM_VIEW_PICK_HOVER},
      {"magnifier", 3060, 1335, 0, UM_MAGNIFIER_MOVE},
      {"lens", 6052, 0, 3, UM_LENS_APPLY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vtkMFCWindowZE& view = MakeView(c.viewId);
    if (c.lensMode) {
      plat::SendMessage(view.GetSafeHwnd(), UM_LENS_MODE, c.lensMode, 0);
      rig_->Pump();
      rig_->log.all.clear();
    }
    CurrentTool = c.tool;
    // Two points that differ in both coordinates, sent without a Pump between them. A record
    // lagging one move behind would give 12 where 61 is expected, and one sharing storage would
    // give 61 twice.
    const QPoint moves[] = {{12, 15}, {61, 33}};
    for (const QPoint& at : moves) Move(&view, at);
    rig_->Pump();
    CurrentTool = 0;
    std::vector<ViewPickInfo> picks;
    // The records are copied out by message, so others that the same move sends do not disturb the
    // count of two.
    for (const Received& r : rig_->log.all)
      if (r.message == c.message && r.pick) picks.push_back(*r.pick);
    ASSERT_EQ(picks.size(), 2u);
    for (size_t i = 0; i < picks.size(); ++i) {
      EXPECT_EQ(picks[i].displayX, moves[i].x()) << i;
      EXPECT_EQ(picks[i].displayY, view.height() - 1 - moves[i].y()) << i;
    }
  }
}

TEST_F(ViewWindowTest, ImageFilterRelay) {
  vtkMFCWindowZE& view = MakeView(3049);
  // The low word holds the mode, 3, and the high word the amount. As a WORD, -20 is stored as
  // 65536 - 20 = 65516, so the view has to read it back as a signed 16-bit number to get -20.
  const LPARAM amountAndMode = MAKELPARAM(3, static_cast<WORD>(-20));
  plat::SendMessage(view.GetSafeHwnd(), UM_IMAGE_FILTER, 0, amountAndMode);
  plat::SendMessage(view.GetSafeHwnd(), UM_IMAGE_FILTER, 0, amountAndMode);
  EXPECT_EQ(view.GetFilterMode(), 3);
  EXPECT_EQ(view.GetFilterAmount(), -20);
  EXPECT_TRUE(view.IsFilterActive());
  plat::SendMessage(view.GetSafeHwnd(), UM_IMAGE_FILTER_OFF, 0, 0);
  EXPECT_FALSE(view.IsFilterActive());
  EXPECT_EQ(view.GetFilterAmount(), 0);
  rig_->Pump();
  ASSERT_EQ(rig_->log.all.size(), 3u);
  EXPECT_EQ(rig_->log.all[0].wParam, 3049u);
  // The high word of wParam tells whether the filter was on already: 0 for the first message and 1
  // for the repeat, which makes (1 << 16) | 3049 = 68585. The view id stays in the low word.
  EXPECT_EQ(rig_->log.all[1].wParam, (1u << 16) | 3049u);
  EXPECT_EQ(rig_->log.all[1].lParam, amountAndMode);
  EXPECT_EQ(rig_->log.all[2].message, UM_IMAGE_FILTER_OFF);
  EXPECT_EQ(rig_->log.all[2].wParam, 3049u);
}

TEST_F(ViewWindowTest, ExportAndShareGoToTheMainWindow) {
  vtkMFCWindowZE& view = MakeView(3050);
  plat::SendMessage(view.GetSafeHwnd(), UM_VIEW_EXPORT, 0, 0);
  plat::SendMessage(view.GetSafeHwnd(), UM_VIEW_SHARE, 0, 0);
  ASSERT_EQ(rig_->log.all.size(), 2u);
  EXPECT_EQ(rig_->log.all[0].to, Receiver::Main);
  EXPECT_EQ(rig_->log.all[0].wParam, 3050u);
  EXPECT_EQ(rig_->log.all[0].lParam, 0);
  // Sharing reaches the main window as UM_VIEW_EXPORT as well. Only lParam tells the two apart: 0
  // for an export, 1 for a share.
  EXPECT_EQ(rig_->log.all[1].message, UM_VIEW_EXPORT);
  EXPECT_EQ(rig_->log.all[1].lParam, 1);
}

TEST_F(ViewWindowTest, CaptureToolWritesASnapshotOnce) {
  ScratchFolder scratch("view-capture");
  std::filesystem::create_directories(scratch.Path() / "CT-DATA");
  // The capture takes its folder from the install root, which the whole program shares, so the old
  // value is kept and set again at the end.
  const std::wstring savedRoot = AppPaths::GetInstallRoot();
  AppPaths::SetInstallRoot(scratch.Path().wstring());
  std::vector<std::wstring> opened;
  viewinput::SetSnapshotOpener([&](const std::wstring& path) { opened.push_back(path); });
  vtkMFCWindowZE& view = MakeView(3048);
  view.Render();
  CurrentTool = kToolCaptureView;
  // The first click writes the picture and sets the tool back to 0. The second then finds no
  // capture tool, so exactly one file has been opened in the end.
  Click(&view, Qt::LeftButton, Centre());
  EXPECT_EQ(CurrentTool.load(), 0) << "the capture did not end with its picture";
  Click(&view, Qt::LeftButton, Centre());
  rig_->Pump();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(opened[0]));
  EXPECT_EQ(rig_->log.Count(Receiver::Page, UM_VIEW_PICK_HOVER), 0);
  viewinput::SetSnapshotOpener(OpenWithDesktop);
  AppPaths::SetInstallRoot(savedRoot);
}

// Sends three key pairs. No press arrives as KeyPressEvent, all three releases do, and only the a
// arrives as a character: w and W are held back.
TEST_F(ViewWindowTest, KeysReachTheInteractorOnlyAsCharactersAndReleases) {
  vtkMFCWindowZE& view = MakeView(3048);
  vtkNew<vtkActor> actor;
  vtkNew<vtkPolyDataMapper> mapper;
  // An actor has to be in the scene for the last check to mean anything: VTK's styles answer the
  // character w by turning actors to wireframe, and this one has to stay a surface.
  actor->SetMapper(mapper);
  view.GetRenderer()->AddActor(actor);
  testsupport::EventLog log(view.GetInteractor(), {vtkCommand::KeyPressEvent, vtkCommand::CharEvent,
                                                   vtkCommand::KeyReleaseEvent});
  for (auto [key, text] : {std::pair{Qt::Key_A, "a"}, {Qt::Key_W, "w"}, {Qt::Key_W, "W"}}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&view, &press);
    QApplication::sendEvent(&view, &release);
  }
  EXPECT_EQ(log.Count(vtkCommand::KeyPressEvent), 0);
  EXPECT_EQ(log.Count(vtkCommand::CharEvent), 1);
  EXPECT_EQ(log.Count(vtkCommand::KeyReleaseEvent), 3);
  EXPECT_EQ(actor->GetProperty()->GetRepresentation(), VTK_SURFACE);
}

TEST_F(ViewWindowTest, WheelOverA2DImage) {
  StudyInfo.DataKind = kDataKindPanoramic;
  vtkMFCWindowZE& view = MakeView(6052);
  // Without a lens the wheel has nothing to do over a 2D image. With a lens on, the same turn
  // changes the lens size, and the raw wheel amount, -120, goes along in lParam.
  Wheel(&view, -120);
  rig_->Pump();
  EXPECT_TRUE(rig_->log.all.empty()) << rig_->log.Describe();
  plat::SendMessage(view.GetSafeHwnd(), UM_LENS_MODE, 2, 0);
  rig_->Pump();
  rig_->log.all.clear();
  Wheel(&view, -120);
  rig_->Pump();
  ASSERT_EQ(rig_->log.all.size(), 1u);
  EXPECT_EQ(rig_->log.all[0].message, UM_LENS_RESIZE);
  EXPECT_EQ(rig_->log.all[0].lParam, -120);
  EXPECT_TRUE(rig_->log.all[0].pick.has_value());
}

TEST_F(ViewWindowTest, WheelStepsASliceView) {
  vtkMFCWindowZE& view = MakeView(3048);
  testsupport::EventLog wheel(view.GetInteractor(), {vtkCommand::MouseWheelForwardEvent});
  // One notch moves the slice by SLICE_STEP_VALUE, set to 1 in SetUp, so z ends at 49. The cross
  // point and the cursor have to move together.
  Wheel(&view, 120);  // forwards: against the normal
  rig_->Pump();
  EXPECT_EQ(rig_->page.crossPoint, (Point3{50, 50, 49}));
  EXPECT_EQ(rig_->page.cursor, (Point3{50, 50, 49}));
  // The wheel event also reaches the interactor, once, so VTK observers still see it.
  EXPECT_EQ(wheel.Count(vtkCommand::MouseWheelForwardEvent), 1);
  // The counts are exact: an update sent twice for one step fails the test just as one left out
  // does.
  EXPECT_EQ(rig_->page.sliceScrollUpdates, 1);
  EXPECT_EQ(rig_->page.slabLineUpdates, 1);
  EXPECT_EQ(rig_->log.Count(Receiver::Page, UM_VIEW_REFRESH), 3);
  EXPECT_EQ(rig_->log.Count(Receiver::Page, UM_3D_SLICE_PLANES), 1);
  EXPECT_EQ(rig_->log.Count(Receiver::Page, UM_3D_CLIP_UPDATE), 2);
  EXPECT_EQ(rig_->log.Count(Receiver::Main, UM_NERVE_HANDLES_CHANGED), 1);
  EXPECT_EQ(rig_->page.implantRedraws, 1);

  // A slab view is not stepped by the wheel, but its scroll bar still moves it.
  rig_->page.slabHalfThickness = 2;
  rig_->log.all.clear();
  Wheel(&view, 120);
  rig_->Pump();
  EXPECT_EQ(rig_->page.crossPoint[2], 49);
  EXPECT_EQ(rig_->log.Count(Receiver::Page, UM_VIEW_REFRESH), 0);
  // The bar runs from 0 to 100 and maps one to one to z in this rig, so position 25 puts the slice
  // at 25. This path ignores the slab thickness that stops the wheel.
  plat::SendMessage(view.GetSafeHwnd(), UM_PANE_SCROLL, 0, 25);
  EXPECT_NEAR(rig_->page.crossPoint[2], 25, 1e-9);
}

// Tries four wheel turns, each refused for another reason, and looks at the log once after all of
// them. The cross point has to be where it was put.
TEST_F(ViewWindowTest, WheelRefusals) {
  vtkMFCWindowZE& view = MakeView(3048);
  rig_->page.crossPoint = {50, 50, 100};
  Wheel(&view, -120);  // backwards: +1 mm past the bound
  // At 99 of 100 the bar already counts as being at its upper end, so this turn is refused before
  // a step is tried.
  rig_->pane->SetScrollBarPos(99);
  Wheel(&view, -120);  // scroll bar at its upper end
  rig_->pane->SetScrollBarPos(0);
  Wheel(&view, 120);  // at its lower end
  rig_->page.hasVolume = false;
  rig_->pane->SetScrollBarPos(50);
  Wheel(&view, 120);  // no volume
  rig_->Pump();
  EXPECT_EQ(rig_->page.crossPoint, (Point3{50, 50, 100}));
  // Only the step past the bound reached StepSlice, which refused it; the wheel handler
  // still asks the page to update its clipping, as it does after every step it tries.
  ASSERT_EQ(rig_->log.all.size(), 1u);
  EXPECT_EQ(rig_->log.all[0].message, UM_3D_CLIP_UPDATE);
  rig_->log.all.clear();
  vtkMFCWindowZE& other = MakeView(3052);
  // The volume is back and the bar stands at 50, so only the view id can be the reason that
  // nothing happens over 3052.
  rig_->page.hasVolume = true;
  Wheel(&other, 120);
  rig_->Pump();
  EXPECT_TRUE(rig_->log.all.empty()) << rig_->log.Describe();
}

TEST_F(ViewWindowTest, ScrollBarSteps) {
  vtkMFCWindowZE& view = MakeView(3049);  // sagittal: along x
  StudyInfo.Settings.EXACT_MOVE_MPR = 0;
  StudyInfo.Settings.EXACT_MOVE_ASC = 0;
  // wParam 1 means the bar is still being dragged: the slice follows at once, but the planes in
  // the 3D view and the nerve handles wait. They are updated by the request with wParam 0.
  plat::SendMessage(view.GetSafeHwnd(), UM_PANE_SCROLL, 1, 30);  // tracking
  rig_->Pump();
  EXPECT_NEAR(rig_->page.crossPoint[0], 30, 1e-9);
  EXPECT_EQ(rig_->log.Count(Receiver::Page, UM_3D_SLICE_PLANES), 0);
  EXPECT_EQ(rig_->log.Count(Receiver::Main, UM_NERVE_HANDLES_CHANGED), 0);
  plat::SendMessage(view.GetSafeHwnd(), UM_PANE_SCROLL, 0, 0);  // end, at the first end
  rig_->Pump();
  EXPECT_NEAR(rig_->page.crossPoint[0], 0, 1e-9);
  EXPECT_EQ(rig_->log.Count(Receiver::Page, UM_3D_SLICE_PLANES), 1);
  EXPECT_EQ(rig_->log.Count(Receiver::Main, UM_NERVE_HANDLES_CHANGED), 1);

  // With both ends at 5 the range has no length, so a position in it cannot be turned into a place
  // in the volume. The request has to be ignored, not divided by zero.
  rig_->pane->SetScrollBarRange(5, 5);
  rig_->log.all.clear();
  plat::SendMessage(view.GetSafeHwnd(), UM_PANE_SCROLL, 0, 5);
  rig_->Pump();
  EXPECT_NEAR(rig_->page.crossPoint[0], 0, 1e-9);
  EXPECT_TRUE(rig_->log.all.empty()) << rig_->log.Describe();
}

TEST_F(ViewWindowTest, PanoramaScrollStepsCrossSections) {
  vtkMFCWindowZE& view = MakeView(3060);
  rig_->pane->SetScrollBarPos(12);
  // The pane's scroll requests step through the cross sections here and move no slice. The
  // dragging request and the closing one leave three messages together.
  plat::SendMessage(view.GetSafeHwnd(), UM_PANE_SCROLL, 1, 12);
  plat::SendMessage(view.GetSafeHwnd(), UM_PANE_SCROLL, 0, 12);
  Wheel(&view, 120);  // the wheel does nothing over the panorama
  rig_->Pump();
  ASSERT_EQ(rig_->log.all.size(), 3u);
  EXPECT_EQ(rig_->log.all[0].wParam, 12u);
  EXPECT_EQ(rig_->log.all[1].wParam, 12u);
  // The last message carries -1 in place of a section number. wParam is unsigned, so it is cast
  // back to int before the comparison.
  EXPECT_EQ(static_cast<int>(rig_->log.all[2].wParam), -1);
}

// Only the sign of the amount matters. From the start angle, -120 gives +3 degrees, and two turns
// of 120 bring it to 3 - 6 = -3.
TEST_F(ViewWindowTest, ThreeDRollFollowsTheWheelSign) {
  vtkMFCWindowZE& view = MakeView(3051);
  const double start = view.GetActiveCamera()->GetRoll();
  view.StepSlice(-120, 0, 0);
  EXPECT_NEAR(view.GetActiveCamera()->GetRoll() - start, 3, 1e-6);
  view.StepSlice(120, 0, 0);
  view.StepSlice(120, 0, 0);
  EXPECT_NEAR(view.GetActiveCamera()->GetRoll() - start, -3, 1e-6);
  // The wheel over the 3D view reaches the same roll: one notch, 3 degrees.
  Wheel(&view, -120);
  EXPECT_NEAR(view.GetActiveCamera()->GetRoll() - start, 0, 1e-6);
  // Twice the amount in a single event is still one step of 3 degrees, from 0 to 3 and not to 6.
  Wheel(&view, -240);
  EXPECT_NEAR(view.GetActiveCamera()->GetRoll() - start, 3, 1e-6);
  rig_->Pump();
  EXPECT_TRUE(rig_->log.all.empty()) << "no slice messages for the 3D view: " << rig_->log.Describe();
}

TEST_F(ViewWindowTest, MaximisedSliceViewHidesItsMarkers) {
  vtkMFCWindowZE& view = MakeView(3050);
  // Slot 2 belongs to view 3050, counting from 3048. Maximising hides the markers and ticks the
  // menu entry, so the two flags are opposite, and restoring turns both round.
  plat::SendMessage(view.GetSafeHwnd(), UM_PANE_MAXIMIZE, 1, 0);
  EXPECT_FALSE(rig_->page.markersShown[2]);
  EXPECT_TRUE(rig_->main.menuChecks[2]);
  plat::SendMessage(view.GetSafeHwnd(), UM_PANE_MAXIMIZE, 0, 0);
  EXPECT_TRUE(rig_->page.markersShown[2]);
  EXPECT_FALSE(rig_->main.menuChecks[2]);
}

TEST_F(ViewWindowTest, FocusLossHidesTheValueText) {
  vtkMFCWindowZE& view = MakeView(3048);
  view.SetValueText(L"77");
  // The event is sent straight to the view, so the test does not depend on which window the
  // display gives the focus to.
  QFocusEvent out(QEvent::FocusOut);
  QApplication::sendEvent(&view, &out);
  EXPECT_FALSE(view.GetValueTextActor()->GetVisibility());
}

namespace {

// Counts how many of its dialogs are alive, so that a test can see one being destroyed and not
// just hidden. The dialogs write to this factory's counter when they go, so they have to be gone
// before the factory is.
class ThicknessFactory : public PaneToolFactory {
 public:
  class Dialog : public PaneToolWindow {
   public:
    explicit Dialog(int* alive) : alive_(alive) { ++*alive_; }
    ~Dialog() override { --*alive_; }
    QWidget* GetWidget() override { return &widget_; }

   private:
    QWidget widget_;
    int* alive_;
  };
  std::unique_ptr<PaneToolWindow> CreateToolWindow(int dialogId,
                                                   const PaneToolRequest& request) override {
    lastId = dialogId;
    target = request.target;
    return std::make_unique<Dialog>(&alive);
  }
  LayoutChoice RunLayoutChooser(QWidget*, const QPoint&) override { return {}; }
  int alive = 0;
  int lastId = 0;
  HWND target = 0;
};

}  // namespace

TEST_F(ViewWindowTest, ThicknessDialogToggles) {
  ThicknessFactory factory;
  SetPaneToolFactory(&factory);
  vtkMFCWindowZE& view = MakeView(3048);
  // The same message opens the dialog and closes it again: the count goes to 1, then to 0, and the
  // third message opens a new one.
  plat::SendMessage(view.GetSafeHwnd(), UM_SLAB_THICKNESS, 0, 0);
  EXPECT_EQ(factory.alive, 1);
  EXPECT_EQ(factory.lastId, IDD_THICKNESS_DIALOG);
  EXPECT_EQ(factory.target, view.GetSafeHwnd());
  EXPECT_TRUE(view.IsThicknessDialogOpen());
  plat::SendMessage(view.GetSafeHwnd(), UM_SLAB_THICKNESS, 0, 0);
  EXPECT_EQ(factory.alive, 0);
  plat::SendMessage(view.GetSafeHwnd(), UM_SLAB_THICKNESS, 0, 0);
  // Closing is also possible by a message of its own, which answers 1 and destroys the dialog like
  // the second toggle did.
  EXPECT_EQ(plat::SendMessage(view.GetSafeHwnd(), UM_SLAB_THICKNESS_CLOSE, 0, 0), 1);
  EXPECT_EQ(factory.alive, 0);
  EXPECT_FALSE(view.IsThicknessDialogOpen());
  // The factory is a local of this test, so it is withdrawn before it ends. The last dialog is
  // already destroyed by now, and none is left to reach for the counter.
  SetPaneToolFactory(nullptr);
  plat::SendMessage(view.GetSafeHwnd(), UM_SLAB_THICKNESS, 0, 0);  // no factory: nothing
  EXPECT_FALSE(view.IsThicknessDialogOpen());
}

// The pick needs several things at once: a surface and a pick index in the main window, render
// type 2, and no tool that takes the click. The test lets one of them fail at a time and then
// clicks with all of them met.
TEST_F(ViewWindowTest, OcclusionTestPickInThe3DView) {
  vtkMFCWindowZE& view = MakeView(3051);
  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(5);
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputConnection(sphere->GetOutputPort());
  vtkNew<vtkActor> surface;
  surface->SetMapper(mapper);
  view.GetRenderer()->AddActor(surface);
  view.GetRenderer()->ResetCamera();
  view.Render();
  rig_->main.occlusionSurface = surface;
  rig_->main.occlusionPickIndex = 1;
  rig_->main.renderType3D = 0;  // not the CAD models: no pick
  Click(&view, Qt::LeftButton, Centre());
  EXPECT_TRUE(rig_->main.occlusionPicks.empty());
  // From here only the tool stands in the way, so the next empty result can be put down to the
  // magnifier alone.
  rig_->main.renderType3D = 2;
  CurrentTool = kToolMagnifier;  // the magnifier takes the click itself
  Click(&view, Qt::LeftButton, Centre());
  CurrentTool = 0;
  EXPECT_TRUE(rig_->main.occlusionPicks.empty());
  Click(&view, Qt::LeftButton, Centre());
  ASSERT_EQ(rig_->main.occlusionPicks.size(), 1u);
  EXPECT_EQ(rig_->main.occlusionPicks[0].first, 1);
  // The camera looks along z, so the first hit lies at about z = 5, the radius. The far side would
  // give about -5. The tolerance is there because the sphere is a coarse mesh of flat faces.
  EXPECT_NEAR(rig_->main.occlusionPicks[0].second[2], 5, 0.5);  // the sphere's near side
  Click(&view, Qt::LeftButton, QPoint(2, 2));                   // beside the sphere: nothing hit
  // The count stays at 1: a click that hits no surface reports nothing, not even a point on the
  // background.
  EXPECT_EQ(rig_->main.occlusionPicks.size(), 1u);
}

// The box of the 3D view asks for its own cursors; the view shows them with their hot spot at
// (16, 9), and VTK's shapes clear them.
TEST_F(ViewWindowTest, BoxCursorsComeFromTheProgramImages) {
  vtkMFCWindowZE& view = MakeView(3051);
  for (int shape : {123, 124, 125, 126}) {
    // VTK hands the requested shape to observers as a pointer to an int, so the address of the
    // loop variable is passed, as a render window would do.
    view.GetRenderWindow()->InvokeEvent(vtkCommand::CursorChangedEvent, &shape);
    EXPECT_EQ(view.cursor().pixmap().toImage(), ProgramCursor(shape).pixmap().toImage()) << shape;
    EXPECT_EQ(view.cursor().hotSpot(), QPoint(16, 9)) << shape;
    // Two empty pictures would compare equal above, so this line makes sure that there is a
    // picture at all.
    EXPECT_FALSE(view.cursor().pixmap().isNull());
  }
  // The first and the last box cursor have to differ, which rules out one picture standing for
  // every shape.
  EXPECT_NE(ProgramCursor(123).pixmap().toImage(), ProgramCursor(126).pixmap().toImage());
  EXPECT_EQ(ProgramCursor(137).hotSpot(), QPoint(16, 16));
  // A cursor made from a picture reports the bitmap shape, so the arrow here shows that 127 falls
  // back to the ordinary pointer.
  EXPECT_EQ(ProgramCursor(127).shape(), Qt::ArrowCursor);
}
