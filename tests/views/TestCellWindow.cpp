// The cross-section cell window under Xvfb: image set-up, texts, the grey value under the
// cursor, and its input table.
#include <gtest/gtest.h>

#include <QImage>
#include <QKeyEvent>
#include <memory>
#include <vtkCamera.h>
#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkNew.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkTextActor.h>
#include <vtkWindowLevelLookupTable.h>

#include "ViewTestRig.h"
#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "support/VtkEventWindow.h"
#include "views/ViewMouseMode.h"
#include "views/ui/vtkMFCWindowCW.h"

using namespace viewtest;

namespace {

// Puts one cross-section cell into the second place of a 2 x 1 grid and records the messages it
// sends to the page and main window. StudyInfo and CurrentTool are globals that the cell's
// behaviour depends on, so they are set before the cell is built and put back afterwards.
class CellWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
    // The whole record is copied, so tests may change the data kind or the settings without
    // undoing it themselves.
    saved_ = StudyInfo;
    StudyInfo.DataKind = kDataKindCT;
    CurrentTool = 0;
    rig_ = std::make_unique<Rig>(7);
    rig_->pane->resize(418, 300);
    ASSERT_TRUE(rig_->pane->CreateGrid(QRect(0, 0, 418, 300), 2, 1));
    cell_ = std::make_unique<vtkMFCWindowCW>(rig_->pane->GetGridCell(1), 1, 2, 1, VIEW_MODE_NONE);
    cell_->show();
    rig_->Pump();
    // Drops whatever was sent while the cell was built and shown, so that a test can count
    // messages from zero and index the log from all[0].
    rig_->log.all.clear();
  }
  void TearDown() override {
    // The cell goes before the rig, because it was built on a grid cell of the rig's pane.
    cell_.reset();
    rig_.reset();
    CurrentTool = 0;
    StudyInfo = saved_;
  }
  /// 5 x 4 section, value 100 j + i.
  static vtkSmartPointer<vtkImageData> Section() {
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(5, 4, 1);
    image->AllocateScalars(VTK_SHORT, 1);
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 5; ++i) image->SetScalarComponentFromDouble(i, j, 0, 0, 100 * j + i);
    return image;
  }
  QPoint Centre() const { return QPoint(cell_->width() / 2, cell_->height() / 2); }

  StudyInfoRecord saved_;
  std::unique_ptr<Rig> rig_;
  std::unique_ptr<vtkMFCWindowCW> cell_;
};

}  // namespace

TEST_F(CellWindowTest, ConstructionAndIndexTextBeforeAnImage) {
  EXPECT_EQ(cell_->geometry(), rig_->pane->GetGridCell(1)->rect());
  vtkCamera* camera = cell_->GetRenderer()->GetActiveCamera();
  EXPECT_TRUE(camera->GetParallelProjection());
  EXPECT_DOUBLE_EQ(camera->GetParallelScale(), 50);
  EXPECT_DOUBLE_EQ(camera->GetPosition()[2], 30);
  // Slightly farther from the camera at z = 30 than the plane z = 0 is.
  EXPECT_DOUBLE_EQ(cell_->GetImageActor()->GetPosition()[2], -0.0001);
  // -1 stands for no section yet, and the index text shows the same number.
  EXPECT_EQ(cell_->GetSectionNumber(), -1);
  EXPECT_EQ(cell_->GetLineActors()->GetNumberOfItems(), 10);
  // Whatever size it is given, the cell takes its grid cell's.
  rig_->pane->GetGridCell(1)->resize(150, 250);
  // Asks for a size that differs from the grid cell's; after the pump the cell must be back at 150
  // x 250.
  cell_->resize(40, 40);
  rig_->Pump();
  EXPECT_EQ(cell_->size(), QSize(150, 250));
  EXPECT_STREQ(cell_->GetIndexTextActor()->GetInput(), "-1");
}

TEST_F(CellWindowTest, FollowsItsGridCellWhenThePaneIsResized) {
  // A maximised pane or a resized main window lays the grid out anew; nothing touches the
  // cell window itself.
  for (QSize paneSize : {QSize(818, 700), QSize(300, 200), QSize(418, 300)}) {
    // The list grows the pane, shrinks it below its first size and ends at the size from SetUp, so
    // both directions are covered.
    rig_->pane->resize(paneSize);
    QWidget* gridCell = rig_->pane->GetGridCell(1);
    // The new layout may arrive through queued events, so the test waits for the sizes to agree.
    // ASSERT is used because later sizes tell nothing once one has failed.
    ASSERT_TRUE(plat::test::WaitUntil([&] { return cell_->size() == gridCell->size(); }))
        << paneSize.width() << " x " << paneSize.height() << ": cell " << gridCell->width()
        << " x " << gridCell->height() << ", window " << cell_->width() << " x "
        << cell_->height();
    EXPECT_EQ(cell_->pos(), QPoint(0, 0));
  }
}

TEST_F(CellWindowTest, SetImage) {
  vtkNew<vtkCollection> filters;
  // A null image must change nothing: no filter is added and the section number stays -1, although
  // 3 was passed.
  cell_->SetImage(nullptr, 100, 50, 3, 1, filters);
  EXPECT_EQ(filters->GetNumberOfItems(), 0);
  EXPECT_EQ(cell_->GetSectionNumber(), -1);

  auto image = Section();
  // Window width 0 becomes 0.00001 in the lookup table, so the width stays above zero. The level
  // 40 goes through as it is, 7 becomes the index text and 2 the curve index.
  cell_->SetImage(image, 0, 40, 7, 2, filters);
  ASSERT_EQ(filters->GetNumberOfItems(), 1);
  auto* colors = vtkImageMapToColors::SafeDownCast(filters->GetItemAsObject(0));
  ASSERT_NE(colors, nullptr);
  auto* table = vtkWindowLevelLookupTable::SafeDownCast(colors->GetLookupTable());
  ASSERT_NE(table, nullptr);
  EXPECT_DOUBLE_EQ(table->GetWindow(), 0.00001);
  EXPECT_DOUBLE_EQ(table->GetLevel(), 40);
  EXPECT_FALSE(table->GetInverseVideo());
  EXPECT_STREQ(cell_->GetIndexTextActor()->GetInput(), "7");
  EXPECT_STREQ(cell_->GetLeftLabelActor()->GetInput(), "B");
  EXPECT_STREQ(cell_->GetRightLabelActor()->GetInput(), "L");
  EXPECT_EQ(cell_->GetCurveIndex(), 2);

  // The inversion flag belongs to the page and is taken up by the next SetImage.
  rig_->page.inverted = true;
  cell_->SetImage(image, 200, 40, 8, 2, filters);
  auto* inverted = vtkWindowLevelLookupTable::SafeDownCast(
      vtkImageMapToColors::SafeDownCast(filters->GetItemAsObject(1))->GetLookupTable());
  EXPECT_TRUE(inverted->GetInverseVideo());
}

// A section is RGBA with alpha 1 after its table: drawn in the opaque pass, with the pixels the
// translucent pass would give.
TEST_F(CellWindowTest, TheSectionIsDrawnInTheOpaquePassWithTheSamePixels) {
  vtkNew<vtkCollection> filters;
  // Window 400 around level 200 covers 0 to 400, so the section's values 0 to 304 all fall inside
  // the grey ramp.
  cell_->SetImage(Section(), 400, 200, 1, 0, filters);
  vtkImageActor* actor = cell_->GetImageActor();
  EXPECT_FALSE(actor->HasTranslucentPolygonalGeometry());
  cell_->Render();
  const QImage opaque = cell_->GrabFrame();
  // Removes the forced opaque state so that the same scene goes through the translucent pass for
  // comparison.
  actor->ForceOpaqueOff();
  ASSERT_TRUE(actor->HasTranslucentPolygonalGeometry()) << "RGBA goes translucent unless forced";
  cell_->Render();
  const QImage translucent = cell_->GrabFrame();
  // Puts the actor back into the state in which the cell set it up.
  actor->ForceOpaqueOn();
  // Two null images compare equal, so a failed grab would otherwise pass the next check.
  ASSERT_FALSE(opaque.isNull());
  EXPECT_TRUE(opaque == translucent);
  // The frame shows the section, not only the black background.
  const QImage grey = opaque.convertToFormat(QImage::Format_Grayscale8);
  EXPECT_GT(grey.pixelColor(grey.width() / 2, grey.height() / 2).value(), 0);
}

TEST_F(CellWindowTest, GreyValueUnderTheCursor) {
  vtkNew<vtkCollection> filters;
  auto image = Section();
  // 5 x 4 mm section: zoom so that one voxel spans many pixels around the centre.
  cell_->GetRenderer()->GetActiveCamera()->SetParallelScale(5);
  // SetImage must keep the zoom set above, since the pixel offset below counts on 5 mm per half
  // height.
  cell_->SetImage(image, 400, 200, 1, 0, filters);
  // Half a millimetre right of and above the centre: 5 mm per half height.
  const int pixels = static_cast<int>(0.5 * (cell_->height() / 2.0) / 5);
  const QPoint at = Centre() + QPoint(pixels, -pixels);
  // Each move shows the value under the pointer now, not where the previous move left it.
  Move(cell_.get(), QPoint(2, 2));
  // The point (0.5, 0.5) mm falls in voxel (2, 1) of the centred section, which holds 100 * 1 + 2
  // = 102.
  Move(cell_.get(), at);
  EXPECT_NEAR(cell_->GetPickInfo().worldX, 0.5, 0.1);
  EXPECT_NEAR(cell_->GetPickInfo().worldY, 0.5, 0.1);
  EXPECT_STREQ(cell_->GetValueTextActor()->GetInput(), "102");  // voxel (2, 1)
  EXPECT_EQ(cell_->GetPickInfo().sectionIndex, 1);
  EXPECT_EQ(cell_->GetPickInfo().sectionViewId, 3083);
  EXPECT_EQ(cell_->GetPickInfo().viewId, 3083);
  Move(cell_.get(), at);
  Move(cell_.get(), QPoint(2, 2));
  // The corner lies outside the section, so the text falls back to N and does not keep 102.
  EXPECT_STREQ(cell_->GetValueTextActor()->GetInput(), "N");
  rig_->Pump();
  // One hover message for each of the four moves, including the two in the corner that found no
  // value.
  EXPECT_EQ(rig_->log.Count(Receiver::Page, UM_CROSS_SECTION_HOVER), 4);
  EXPECT_EQ(rig_->log.all[0].wParam, 1u);
}

TEST_F(CellWindowTest, CameraModesSyncTheGrid) {
  cell_->SetInteractionMode(VIEW_MODE_PAN);
  // The test presses no button: in a camera mode a plain move is enough to send the sync message.
  Move(cell_.get(), Centre());
  rig_->Pump();
  const Received* sync = rig_->log.Find(Receiver::Page, UM_CROSS_CAMERA_SYNC);
  ASSERT_NE(sync, nullptr);
  EXPECT_EQ(sync->wParam, static_cast<WPARAM>(VIEW_MODE_PAN));
  // The cell's index in the grid, as given to its constructor.
  EXPECT_EQ(sync->lParam, 1);
}

TEST_F(CellWindowTest, Clicks) {
  // Pairs a tool code with the messages one left click must cause, in the order they arrive. An
  // empty list means that the click sends nothing to either window.
  struct Case {
    int tool;
    std::vector<std::pair<Receiver, UINT>> expected;
  } cases[] = {
      {0, {}},
      {1031, {{Receiver::Main, UM_MEASURE_CLICK}}},
      {2245, {{Receiver::Page, UM_NERVE_POINT_ADD}}},
      {2279, {{Receiver::Page, UM_IMPLANT_PLACE_AT}, {Receiver::Main, UM_TOOL_FINISHED}}},
      {2374, {}},   // no oblique tool in a cell
      {32920, {}},  // no airway seed
      {1335, {{Receiver::Main, UM_MAGNIFIER_SHOW}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    // Each case starts with an empty log, so one tool's messages cannot count for the next.
    rig_->log.all.clear();
    CurrentTool = c.tool;
    Click(cell_.get(), Qt::LeftButton, Centre());
    rig_->Pump();
    CurrentTool = 0;
    std::vector<std::pair<Receiver, UINT>> got;
    for (const Received& r : rig_->log.all) got.emplace_back(r.to, r.message);
    // Compares the order as well: for 2279 the page is asked to place the implant before the main
    // window hears that the tool has finished.
    EXPECT_EQ(got, c.expected);
    for (const Received& r : rig_->log.all) {
      // Some messages carry no pick record, and the checks below have nothing to look at there.
      if (!r.pick) continue;
      EXPECT_EQ(r.lParam, 0);  // a cell's measurement click carries 0
      EXPECT_EQ(r.pick->cellIndex, 1);
      EXPECT_EQ(r.pick->viewId, 3083);
      EXPECT_EQ(r.pick->viewMatrix.Get(), nullptr);
    }
  }
}

TEST_F(CellWindowTest, WheelMovesTheGridScrollBar) {
  ChildWnd& pane = *rig_->pane;
  pane.SetScrollBarRange(0, 10);
  pane.SetScrollBarPos(8);
  // A negative turn moves forward by one. The position has to stay below the maximum, so 9 is the
  // last one reachable in the range 0 to 10.
  Wheel(cell_.get(), -120);  // 8 -> 9
  Wheel(cell_.get(), -120);  // 9 -> 10 would reach the maximum: refused
  EXPECT_EQ(pane.GetScrollBarPos(), 9);
  pane.SetScrollBarPos(0);
  Wheel(cell_.get(), 120);  // below the minimum: refused
  EXPECT_EQ(pane.GetScrollBarPos(), 0);
  // From position 0 a step forward would be in range, so it is the panoramic data kind that blocks
  // it.
  StudyInfo.DataKind = kDataKindPanoramic;
  Wheel(cell_.get(), -120);
  EXPECT_EQ(pane.GetScrollBarPos(), 0);
  rig_->Pump();
  // Of the four wheel turns one moved the bar, and a refused turn sends no message.
  EXPECT_EQ(rig_->log.Count(Receiver::Page, UM_CROSS_SECTION_SCROLLED), 1);
}

TEST_F(CellWindowTest, PaneScrollAndExport) {
  // The setting has to be read while the message is handled and travel in wParam (0, then 1). Both
  // messages are sent before the pump, so reading it later would give 1 twice.
  StudyInfo.Settings.EXACT_MOVE_CS = 0;
  plat::SendMessage(cell_->GetSafeHwnd(), UM_PANE_SCROLL, 0, 6);
  StudyInfo.Settings.EXACT_MOVE_CS = 1;
  plat::SendMessage(cell_->GetSafeHwnd(), UM_PANE_SCROLL, 0, 7);
  rig_->Pump();
  plat::SendMessage(cell_->GetSafeHwnd(), UM_VIEW_SHARE, 0, 0);
  // The export request comes after the last pump, so it has to be in the log without another one.
  ASSERT_EQ(rig_->log.all.size(), 3u);
  EXPECT_EQ(rig_->log.all[0].message, UM_CROSS_SECTION_SCROLLED);
  EXPECT_EQ(rig_->log.all[0].wParam, 0u);
  EXPECT_EQ(rig_->log.all[0].lParam, 6);
  EXPECT_EQ(rig_->log.all[1].wParam, 1u);
  EXPECT_EQ(rig_->log.all[2].to, Receiver::Main);
  EXPECT_EQ(rig_->log.all[2].message, UM_VIEW_EXPORT);
  EXPECT_EQ(rig_->log.all[2].wParam, 3083u);
  EXPECT_EQ(rig_->log.all[2].lParam, 1);
}

TEST_F(CellWindowTest, EveryKeyReachesTheInteractor) {
  testsupport::EventLog log(
      cell_->GetInteractor(),
      {vtkCommand::KeyPressEvent, vtkCommand::CharEvent, vtkCommand::KeyReleaseEvent});
  // sendEvent delivers at once and does not take ownership, so the events can live on the stack
  // and the counts can be read straight away.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_W, Qt::NoModifier, "w");
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_W, Qt::NoModifier, "w");
  QApplication::sendEvent(cell_.get(), &press);
  QApplication::sendEvent(cell_.get(), &release);
  EXPECT_EQ(log.Count(vtkCommand::KeyPressEvent), 1);
  // The one key press must give the interactor two events, a key press and a character; VTK styles
  // take their letter shortcuts from the character event.
  EXPECT_EQ(log.Count(vtkCommand::CharEvent), 1);
  EXPECT_EQ(log.Count(vtkCommand::KeyReleaseEvent), 1);
}
