// The measurement tool manager with fake dialogs and owner on a real view window: which
// widget each tool makes and how it is tagged, completion into the list, text notes, undo and
// redo, the queries, and the ownership of a widget being drawn.
#include <gtest/gtest.h>

#include <vtkAngleRepresentation3D.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTextActor3D.h>
#include <vtkUnsignedCharArray.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "basics/AppGlobals.h"
#include "measure/MeasureToolManager.h"
#include "tests/measure/ManagerTestScene.h"
#include "tests/widgets/ContourTestScene.h"
#include "views/text/vtkZeTextRepresentation.h"
#include "views/text/vtkZeTextWidget.h"
#include "widgets/vtkZeAngleWidget.h"
#include "widgets/vtkZeAngleWidget3D.h"
#include "widgets/vtkZeContourWidget.h"
#include "widgets/vtkZeDistanceWidget.h"
#include "widgets/vtkZeDistanceWidget3D.h"
#include "widgets/vtkZeMeasurementFields.h"
#include "widgets/vtkZeNoteShapeArrowRepresentation.h"
#include "widgets/vtkZeNoteShapeCircleRepresentation.h"
#include "widgets/vtkZeNoteShapeWidget.h"
#include "widgets/vtkZeOrientedGlyphContourRepresentation.h"
#include "widgets/vtkZeWidgetEvents.h"

namespace {

using contourtest::PixelWorldWindow;
using measuretest::FieldsOf;
using ManagerTest = measuretest::ManagerScene;

// The cases run on one manager without finishing any drawing, so from the second row on each tool
// also starts while the previous tool's widget is still being drawn.
TEST_F(ManagerTest, EachToolMakesItsWidgetTaggedAndNamed) {
  struct {
    int tool;
    const char* className;
    int typeCode;
    const char* name;
    // Compared only for widgets whose representation casts to the oriented glyph contour one. In
    // the other rows the value is never read.
    bool label;
  } cases[] = {
      {1031, "vtkZeDistanceWidget", 0, "Distance", true},
      {1032, "vtkZeAngleWidget", 1, "Angle", true},
      {32797, "vtkZeContourWidget", 2, "Polyline", true},
      {32798, "vtkZeContourWidget", 3, "Curve", true},
      {32923, "vtkZeContourWidget", 3, "Curve note", false},
      {32795, "vtkZeContourWidget", 4, "Polygon", true},
      {32796, "vtkZeContourWidget", 8, "Curved area", true},
      {32900, "vtkZeNoteShapeWidget", 5, "Arrow", true},
      {32901, "vtkZeNoteShapeWidget", 6, "Circle", true},
  };
  for (const auto& c : cases) {
    // Set to a nonzero id first, so that the zero expected below can only come from CreateForTool
    // clearing it.
    CurrentTool = c.tool;
    ASSERT_TRUE(manager_->CreateForTool(c.tool, ClickAt(0, 0))) << c.tool;
    vtkAbstractWidget* widget = manager_->Drawing();
    ASSERT_NE(widget, nullptr) << c.tool;
    EXPECT_STREQ(widget->GetClassName(), c.className) << c.tool;
    EXPECT_EQ(FieldsOf(widget).MeasurementTypeCode, c.typeCode) << c.tool;
    EXPECT_EQ(FieldsOf(widget).GetName(), c.name) << c.tool;
    EXPECT_TRUE(widget->GetEnabled()) << c.tool;
    EXPECT_EQ(CurrentTool.load(), 0) << "the next click goes to the widget alone";
    // The cast gives null for a representation of another class, which skips the label check for
    // that row.
    if (auto* contour = vtkZeOrientedGlyphContourRepresentation::SafeDownCast(
            widget->GetRepresentation()))
      EXPECT_EQ(contour->GetLabelActor()->GetVisibility() != 0, c.label) << c.tool;
  }
  // Ids that make no widget must return false and also leave the current drawing alone. Here that
  // is the circle widget left over from the last case, so a refused id must not discard it first.
  for (int tool : {2245, 0}) {
    vtkAbstractWidget* before = manager_->Drawing();
    EXPECT_FALSE(manager_->CreateForTool(tool, ClickAt(0, 0))) << tool;
    EXPECT_EQ(manager_->Drawing(), before) << tool;
  }
}

TEST_F(ManagerTest, ViewFieldsOfSliceCellAnd3DMeasurements) {
  // 12.5 marks the x translation, so the matrix stored with the measurement can be recognised and
  // told apart from the later -7.
  axes_->SetElement(0, 3, 12.5);
  vtkAbstractWidget* axial = Distance(-50, 40, 3048);
  // A completed measurement goes to the front of the list, so front() is the one just drawn.
  const MeasurementNode& axialNode = manager_->Active().front();
  EXPECT_EQ(FieldsOf(axial).ViewId, 3048);
  EXPECT_EQ(FieldsOf(axial).SectionIndex, -1);
  ASSERT_NE(axialNode.matrix, nullptr);
  EXPECT_NE(axialNode.matrix.GetPointer(), axes_.GetPointer()) << "a copy";
  EXPECT_EQ(axialNode.matrix->GetElement(0, 3), 12.5);
  // The view's next click overwrites its matrix; the measurement keeps its own.
  axes_->SetElement(0, 3, -7);
  EXPECT_EQ(manager_->Active().front().matrix->GetElement(0, 3), 12.5);

  // A click in a cell instead of a view window: sectionIndex 7 must arrive as SectionIndex and
  // sectionValue 2 as PanIndex, and the node gets no matrix. The view window case above has
  // SectionIndex -1 and a matrix copy.
  MeasureClick cell = ClickAt(0, 50, 3083);
  cell.viewWindow = false;
  cell.sectionIndex = 7;
  cell.sectionValue = 2;
  manager_->CreateLineDistance(cell);
  // The second point completes the distance that CreateLineDistance began at (0, 50). Until then
  // it is only Drawing() and not yet in the list.
  Click(30, 50);
  vtkAbstractWidget* cellWidget = manager_->Active().front().widget;
  EXPECT_EQ(FieldsOf(cellWidget).ViewId, 3083);
  EXPECT_EQ(FieldsOf(cellWidget).SectionIndex, 7);
  EXPECT_EQ(FieldsOf(cellWidget).PanIndex, 2);
  EXPECT_EQ(manager_->Active().front().matrix, nullptr);

  // No click is passed, so the view id 3051 and the -1 indices come from the manager. The widget
  // is read through Drawing() because no point has been placed and nothing is completed yet.
  manager_->Create3DDistance();
  vtkAbstractWidget* distance3D = manager_->Drawing();
  ASSERT_NE(distance3D, nullptr);
  EXPECT_TRUE(distance3D->IsA("vtkZeDistanceWidget3D"));
  EXPECT_EQ(FieldsOf(distance3D).ViewId, 3051);
  EXPECT_EQ(FieldsOf(distance3D).SectionIndex, -1);
  EXPECT_EQ(FieldsOf(distance3D).PanIndex, -1);
  EXPECT_EQ(FieldsOf(distance3D).ViewMatrix, nullptr);
  EXPECT_EQ(FieldsOf(distance3D).GetName(), "3D distance");
}

TEST_F(ManagerTest, CompletionNamesAndListsNewestFirst) {
  // The fake dialog starts out declining, so this first distance runs the cancelled path. Setting
  // infoOk below makes the second one take the dialog's name and remark.
  vtkAbstractWidget* first = Distance(-80, 10);
  EXPECT_EQ(dialogs_.shownName, L"Distance");
  EXPECT_EQ(FieldsOf(first).GetName(), "Distance") << "cancelled: the default stays";
  EXPECT_EQ(manager_->Count(), 1) << "cancelled: still listed";
  dialogs_.infoOk = true;
  vtkAbstractWidget* second = Distance(0, 20);
  EXPECT_EQ(FieldsOf(second).GetName(), "Canine");
  EXPECT_EQ(FieldsOf(second).GetRemark(), "left");
  EXPECT_EQ(Widgets(manager_->Active()), (std::vector<vtkAbstractWidget*>{second, first}));
  // One reset and one completion per measurement, whether its dialog was cancelled or confirmed.
  EXPECT_EQ(owner_.resets, 2);
  EXPECT_EQ(owner_.completions, 2);
  EXPECT_EQ(manager_->Drawing(), nullptr);
}

// A new data set that arrives while a measurement is named (the dialog's nested loop) empties
// the list and cancels the dialog: the measurement is not put into the new data set's list,
// even when the user confirms.
TEST_F(ManagerTest, ADataSetArrivingWhileADialogIsOpenKeepsNothingOfTheOldOne) {
  dialogs_.infoOk = true;
  dialogs_.noteText = L"late";
  Distance(-80, 10);
  ASSERT_EQ(manager_->Count(), 1);
  // The hook runs inside the fake dialog, so RemoveAll re-enters the manager in the middle of a
  // completion or a note creation. Code that continues after the dialog cannot assume the list or
  // the drawn widget is still what it was before.
  dialogs_.whileOpen = [this] { manager_->RemoveAll(); };
  manager_->CreateLineDistance(ClickAt(0, 0));
  // The smart pointer keeps the widget alive after the manager drops it. Without it, reading
  // GetEnabled below would touch a deleted object.
  vtkSmartPointer<vtkAbstractWidget> named = manager_->Drawing();
  ASSERT_NE(named, nullptr);
  // This click completes the distance, which opens the naming dialog and so fires the hook. The
  // first distance was finished before the hook was set, hence one cancel and not two.
  Click(20, 0);
  EXPECT_EQ(dialogs_.cancels, 1);
  EXPECT_EQ(manager_->Count(), 0);
  EXPECT_EQ(named->GetEnabled(), 0);
  EXPECT_EQ(manager_->Drawing(), nullptr);
  // The text dialog opens within this call, so the second cancel has already happened when it
  // returns.
  manager_->CreateTextNote(ClickAt(50, 50));
  EXPECT_EQ(dialogs_.cancels, 2);
  EXPECT_EQ(manager_->Count(), 0) << "no note";
  // Without a load the next one is listed again.
  dialogs_.whileOpen = nullptr;
  Distance(0, 30);
  EXPECT_EQ(manager_->Count(), 1);
}

TEST_F(ManagerTest, TextNoteSizeFollowsItsText) {
  dialogs_.noteText = std::wstring(20, L'x');
  manager_->CreateTextNote(ClickAt(0, 0));
  ASSERT_EQ(manager_->Count(), 1);
  auto* widget = vtkZeTextWidget::SafeDownCast(manager_->Active().front().widget);
  ASSERT_NE(widget, nullptr);
  double* size = widget->GetTextRepresentation()->GetPosition2();
  // The width grows by 0.03 of the view per character: 20 x 0.03 = 0.6. The height is 0.08 for
  // this single line of text.
  EXPECT_NEAR(size[0], 0.6, 1e-12);
  EXPECT_NEAR(size[1], 0.08, 1e-12);
  double* at = widget->GetTextRepresentation()->GetPosition();
  // The position is a fraction of the view. World (0, 0) falls on pixel (200, 150) of the 400 x
  // 300 window, giving 0.5 on both axes.
  EXPECT_NEAR(at[0], 200.0 / 400, 1e-12);
  EXPECT_NEAR(at[1], 150.0 / 300, 1e-12);
  EXPECT_EQ(FieldsOf(widget).MeasurementTypeCode, 7);
}

// The note is seen at once: its cyan text is drawn in its box at the click without waiting
// for some later render of the view (it stayed unseen until the next one).
TEST_F(ManagerTest, TextNoteIsDrawnAtTheClick) {
  dialogs_.noteText = L"Note one";
  manager_->CreateTextNote(ClickAt(0, 0));
  ASSERT_EQ(manager_->Count(), 1);
  // The box: 8 characters x 0.03 of the width, 0.08 of the height, from the click.
  vtkNew<vtkUnsignedCharArray> pixels;
  // The box in pixels: 8 x 0.03 x 400 = 96 wide and 0.08 x 300 = 24 high. Nothing renders between
  // the creation and this read, so a note that did not draw itself would fail here.
  window_->Window->GetPixelData(200, 150, 200 + 96, 150 + 24, 0, pixels);
  int cyan = 0;
  for (vtkIdType k = 0; k < pixels->GetNumberOfTuples(); ++k) {
    const unsigned char* rgb = pixels->GetPointer(3 * k);
    // Wide limits instead of exact cyan, so that glyph edge pixels blended with the background can
    // count too.
    if (rgb[0] < 120 && rgb[1] > 120 && rgb[2] > 120) ++cyan;
  }
  EXPECT_GT(cyan, 10);
}

TEST_F(ManagerTest, EmptyOrCancelledNoteTextMakesNothing) {
  struct {
    bool ok;
    const wchar_t* text;
  } cases[] = {{true, L""}, {false, L"typed"}};
  for (const auto& c : cases) {
    dialogs_.noteOk = c.ok;
    dialogs_.noteText = c.text;
    // The owner's counter runs on through the loop, so each case compares with its own starting
    // value. The reset is due even though no note was made.
    const int resets = owner_.resets;
    manager_->CreateTextNote(ClickAt(0, 0));
    EXPECT_EQ(manager_->Count(), 0);
    EXPECT_EQ(manager_->Drawing(), nullptr);
    EXPECT_EQ(owner_.resets, resets + 1);
  }
}

TEST_F(ManagerTest, UndoRedoMovesWholeMeasurements) {
  vtkAbstractWidget* a = Distance(-90, 10);
  vtkAbstractWidget* b = Distance(-60, 10);
  vtkAbstractWidget* c = Distance(-30, 10);
  // The list is c, b, a with the newest first. Two undos take c and then b, and the redo returns
  // b, the last one undone, leaving c undone.
  manager_->Undo();
  manager_->Undo();
  EXPECT_FALSE(b->GetEnabled());
  EXPECT_FALSE(c->GetEnabled());
  manager_->Redo();
  EXPECT_TRUE(b->GetEnabled());
  EXPECT_EQ(Widgets(manager_->Active()), (std::vector<vtkAbstractWidget*>{b, a}));
  EXPECT_EQ(Widgets(manager_->Undone()), (std::vector<vtkAbstractWidget*>{c}));
  // Exactly one entry after two undos and one redo, so undoing does not ask the owner to
  // reproject.
  EXPECT_EQ(owner_.reprojected, (std::vector<int>{3048})) << "a redone one goes to its slice";
  // A new measurement leaves the undone one redoable, in front of it.
  vtkAbstractWidget* d = Distance(0, 10);
  // With d drawn the list is d, b, a. Redo puts c at the front and not back at its old place,
  // giving c, d, b, a.
  manager_->Redo();
  EXPECT_EQ(Widgets(manager_->Active()), (std::vector<vtkAbstractWidget*>{c, d, b, a}));
  EXPECT_TRUE(manager_->Undone().empty());
  manager_->Redo();  // nothing undone: nothing changes
  EXPECT_EQ(manager_->Count(), 4);

  vtkSmartPointer<vtkAbstractWidget> kept = a;  // the manager lets go of it
  manager_->RemoveAll();
  EXPECT_EQ(manager_->Count(), 0);
  EXPECT_FALSE(kept->GetEnabled());
  manager_->Undo();  // empty: nothing
  EXPECT_TRUE(manager_->Undone().empty());
}

TEST_F(ManagerTest, ValuesByKind) {
  // An arrow is a note and measures nothing, so its value is 0 although the drag is 40 long.
  manager_->CreateArrowNote(ClickAt(0, 100));
  window_->LeftDrag(PixelWorldWindow::X(0), PixelWorldWindow::Y(100), PixelWorldWindow::X(40),
                    PixelWorldWindow::Y(100));
  ASSERT_EQ(manager_->Count(), 1);
  EXPECT_EQ(MeasureToolManager::GetValue(manager_->Active().front()), 0);
  Distance(-50, 30);
  EXPECT_NEAR(MeasureToolManager::GetValue(manager_->Active().front()), 30, 1e-6);

  // Built by hand and not through a create method, so the test itself must set the type code,
  // representation and interactor that a tool would otherwise supply.
  vtkNew<vtkZeAngleWidget3D> angle;
  angle->MeasurementTypeCode = 10;
  angle->CreateDefaultRepresentation();
  angle->SetInteractor(window_->Interactor);
  angle->SetEnabled(1);
  vtkNew<vtkPoints> points;
  // The middle point is the vertex. From (0, 0) the arms go to (1, 1) and (1, -1), 45 degrees to
  // either side of the x axis, so 90 in all. Taking an end point as the vertex would give 45.
  points->InsertNextPoint(1, 1, 0);
  points->InsertNextPoint(0, 0, 0);
  points->InsertNextPoint(1, -1, 0);
  vtkNew<vtkPolyData> data;
  data->SetPoints(points);
  angle->InitializeFromPolyData(data);
  EXPECT_NEAR(MeasureToolManager::GetValue(manager_->Append(angle)), 90, 1e-9);

}

// The same four corners of a square drawn with each area tool: the polygon reads the square,
// the curved area the closed curve it draws (the curve the film burns too), about 1.5 times
// the square. The label reads the value the list and the film show.
TEST_F(ManagerTest, EachAreaToolMeasuresWhatItDraws) {
  struct {
    const char* what;
    // A pointer to the create method lets both tools go through the same drawing steps, so only
    // the tool can cause a difference in area.
    void (MeasureToolManager::*create)(const MeasureClick&, bool);
    double low, high;  ///< the measure over the square of the nodes
  } cases[] = {
      {"polygon area", &MeasureToolManager::CreatePolygonArea, 0.99999, 1.00001},
      {"curved area", &MeasureToolManager::CreateCurvedArea, 1.49, 1.51},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the previous case's area, so the count of 1 and front() refer to this one.
    manager_->RemoveAll();
    DrawWithTool(c.create, {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}});
    ASSERT_EQ(manager_->Count(), 1);
    const MeasurementNode& area = manager_->Active().front();
    auto* rep = vtkZeContourRepresentation::SafeDownCast(area.widget->GetRepresentation());
    ASSERT_EQ(rep->GetNumberOfNodes(), 4);
    const double value = MeasureToolManager::GetValue(area);
    // Mode 1 is the line as drawn and mode 0 the bare nodes. The value must match the drawn one;
    // the nodes only give the 100 x 100 square that the ratio is taken against.
    const double drawn = contourtest::AreaInsideFirstLine(MeasureToolManager::GetGeometry(area, 1));
    const double square =
        contourtest::AreaInsideFirstLine(MeasureToolManager::GetGeometry(area, 0));
    EXPECT_NEAR(square, 10000, 200);
    EXPECT_NEAR(value, drawn, 1e-4 * drawn);
    EXPECT_GT(value / square, c.low);
    EXPECT_LT(value / square, c.high);
    char text[32];
    // Formats the value the way the label does, so the comparison covers the prefix and the two
    // decimals as well.
    std::snprintf(text, sizeof text, "A:%.2f", value);
    EXPECT_STREQ(rep->GetLabelActor()->GetInput(), text);
  }
}

TEST_F(ManagerTest, GeometryByKindAndMode) {
  manager_->CreateCurveLength(ClickAt(-60, 0));
  Click(-20, 40);
  Click(20, -40);
  window_->Move(PixelWorldWindow::X(60), PixelWorldWindow::Y(0));
  // The right click at the last position ends the curve; the count checked next shows that it was
  // completed and listed.
  window_->RightPress(PixelWorldWindow::X(60), PixelWorldWindow::Y(0));
  window_->RightRelease(PixelWorldWindow::X(60), PixelWorldWindow::Y(0));
  ASSERT_EQ(manager_->Count(), 1);
  const MeasurementNode& curve = manager_->Active().front();
  auto* rep = vtkZeContourRepresentation::SafeDownCast(curve.widget->GetRepresentation());
  auto nodes = MeasureToolManager::GetGeometry(curve, 0);
  auto interpolated = MeasureToolManager::GetGeometry(curve, 1);
  auto other = MeasureToolManager::GetGeometry(curve, 2);
  // Mode 0 returns the nodes and mode 1 the denser interpolated line. An unknown mode gives an
  // empty data set and not null, so it can be dereferenced.
  EXPECT_EQ(nodes->GetNumberOfPoints(), rep->GetNumberOfNodes());
  EXPECT_GT(interpolated->GetNumberOfPoints(), nodes->GetNumberOfPoints());
  EXPECT_EQ(other->GetNumberOfPoints(), 0);

  // Away from the curve, which takes presses near it.
  manager_->CreateArrowNote(ClickAt(100, 100));
  window_->LeftDrag(PixelWorldWindow::X(100), PixelWorldWindow::Y(100), PixelWorldWindow::X(140),
                    PixelWorldWindow::Y(100));
  EXPECT_EQ(MeasureToolManager::GetGeometry(manager_->Active().front(), 1)->GetNumberOfPoints(), 7);
  manager_->CreateCircleNote(ClickAt(-120, -100));
  window_->LeftDrag(PixelWorldWindow::X(-120), PixelWorldWindow::Y(-100), PixelWorldWindow::X(-110),
                    PixelWorldWindow::Y(-100));
  EXPECT_EQ(MeasureToolManager::GetGeometry(manager_->Active().front(), 0)->GetNumberOfPoints(), 361);
  dialogs_.noteText = L"note";
  manager_->CreateTextNote(ClickAt(-100, -75));
  ASSERT_EQ(manager_->Count(), 4);
  auto text = MeasureToolManager::GetGeometry(manager_->Active().front(), 0);
  ASSERT_EQ(text->GetNumberOfPoints(), 1);
  // A text note has a single point, and it is a fraction of the view, not a world position: (200 -
  // 100) / 400 and (150 - 75) / 300, both 0.25. The distance below gives its end points in world
  // units.
  EXPECT_NEAR(text->GetPoint(0)[0], 100.0 / 400, 1e-12);
  EXPECT_NEAR(text->GetPoint(0)[1], 75.0 / 300, 1e-12);
  Distance(-150, 30);
  auto line = MeasureToolManager::GetGeometry(manager_->Active().front(), 0);
  ASSERT_EQ(line->GetNumberOfPoints(), 2);
  EXPECT_NEAR(line->GetPoint(1)[0] - line->GetPoint(0)[0], 30, 1e-6);
}

TEST_F(ManagerTest, CollectForViewKeepsListOrder) {
  std::vector<const MeasurementNode*> found;
  EXPECT_FALSE(manager_->CollectForView(3083, found)) << "empty list";
  MeasureClick cell = ClickAt(-50, 0, 3083);
  cell.viewWindow = false;
  cell.sectionIndex = 1;
  manager_->CreateLineDistance(cell);
  Click(-40, 0);
  // A measurement of another view lies between the two cell ones in the list, so the search has to
  // skip it and go on.
  Distance(0, 10, 3048);
  cell.sectionIndex = 4;
  // Moves the start of the second cell line up to y 60, clear of the first at y 0. Only the
  // display position and the section index differ between the two clicks.
  cell.display[1] = PixelWorldWindow::Y(60);
  manager_->CreateLineDistance(cell);
  Click(-40, 60);
  EXPECT_TRUE(manager_->CollectForView(3083, found));
  ASSERT_EQ(found.size(), 2u);
  // Section 4 was drawn last and comes first, the same newest-first order as the list.
  EXPECT_EQ(FieldsOf(found[0]->widget).SectionIndex, 4);
  EXPECT_EQ(FieldsOf(found[1]->widget).SectionIndex, 1);
  // Emptied by the test, so the check below cannot be confused by the earlier matches.
  found.clear();
  EXPECT_TRUE(manager_->CollectForView(3060, found)) << "no match is still true";
  EXPECT_TRUE(found.empty());
}

TEST_F(ManagerTest, AWidgetBeingDrawnBelongsToTheManager) {
  manager_->CreateLineDistance(ClickAt(0, 0));
  // Holding a reference allows the widget to be examined after the manager releases it, and makes
  // the count of 1 below meaningful: any reference left behind would raise it.
  vtkSmartPointer<vtkAbstractWidget> abandoned = manager_->Drawing();
  manager_->CreateAngle(ClickAt(20, 20));
  EXPECT_FALSE(abandoned->GetEnabled()) << "the next tool deletes it";
  EXPECT_EQ(abandoned->GetReferenceCount(), 1) << "only the test holds it";
  vtkSmartPointer<vtkAbstractWidget> angle = manager_->Drawing();
  manager_->CancelTool();
  EXPECT_EQ(manager_->Drawing(), nullptr);
  EXPECT_FALSE(angle->GetEnabled());
  // A completed one is never the tool's to cancel.
  vtkAbstractWidget* done = Distance(-50, 10);
  // With the distance completed nothing is being drawn, so cancelling must leave the list and its
  // widgets untouched.
  manager_->CancelTool();
  EXPECT_TRUE(done->GetEnabled());
  EXPECT_EQ(manager_->Count(), 1);
}

TEST_F(ManagerTest, ASecondCompletionDoesNotListTwice) {
  vtkAbstractWidget* widget = Distance(0, 10);
  // Fires the completion event by hand on a widget already in the list, standing for a widget that
  // reports completion more than once.
  widget->InvokeEvent(vtkZeWidgetEvents::MeasureCompletedEvent, nullptr);
  EXPECT_EQ(manager_->Count(), 1);
  manager_->Undo();
  // The raw pointer is still valid here because undoing moves the widget to the undone list and
  // does not release it.
  widget->InvokeEvent(vtkZeWidgetEvents::MeasureCompletedEvent, nullptr);
  EXPECT_EQ(manager_->Count(), 0) << "an undone one is not listed again either";
}

TEST_F(ManagerTest, DeleteAtByIndex) {
  vtkAbstractWidget* a = Distance(-90, 10);
  vtkAbstractWidget* b = Distance(-60, 10);
  vtkAbstractWidget* c = Distance(-30, 10);
  vtkSmartPointer<vtkAbstractWidget> kept = b;  // the manager lets go of it
  // Indices follow the list, newest first: in c, b, a index 1 is b. The return value is the view
  // id of the deleted measurement.
  EXPECT_EQ(manager_->DeleteAt(1), 3048);
  EXPECT_EQ(Widgets(manager_->Active()), (std::vector<vtkAbstractWidget*>{c, a}));
  EXPECT_FALSE(kept->GetEnabled());
  // An index past the end deletes nothing and returns 0.
  EXPECT_EQ(manager_->DeleteAt(5), 0);
  // -1 deletes the newest one: the list is c, a at this point, so c goes and a stays.
  EXPECT_EQ(manager_->DeleteAt(-1), 3048);
  EXPECT_EQ(Widgets(manager_->Active()), (std::vector<vtkAbstractWidget*>{a}));
}

}  // namespace
