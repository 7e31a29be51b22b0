// The measurement manager's stored form on a real view window: records and geometry through
// the project saver and loader, the rebuild by type, texts cut whole, and records that cannot
// be rebuilt.
#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkIdList.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTextActor3D.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "basics/StudyInfo.h"
#include "data/archive/ArchiveTestTools.h"
#include "data/archive/ByteWriter.h"
#include "data/archive/FakeSolutionModels.h"
#include "data/archive/PolyDataFile.h"
#include "data/archive/SolutionMembers.h"
#include "data/archive/SolutionLoader.h"
#include "data/archive/SolutionModels.h"
#include "data/archive/SolutionSaver.h"
#include "platform/core/TextCodec.h"
#include "tests/measure/ManagerTestScene.h"
#include "views/text/vtkZeTextRepresentation.h"
#include "views/text/vtkZeTextWidget.h"
#include "widgets/vtkZeOrientedGlyphContourRepresentation.h"
#include "widgets/vtkZeWidgetEvents.h"

namespace {

using contourtest::AreaInsideFirstLine;
using measuretest::FieldsOf;
using measuretest::PixelWorldWindow;

class RecordsTest : public measuretest::ManagerScene {
 protected:
  /// A curve note through three nodes, ended by a right click.
  void CurveNote() {
    // The nodes are (-60, 40), (-20, 80) and (20, 40). The creating click places the first and the
    // right click the last.
    manager_->CreateCurveNote(ClickAt(-60, 40));
    Click(-20, 80);
    window_->Move(PixelWorldWindow::X(20), PixelWorldWindow::Y(40));
    window_->RightPress(PixelWorldWindow::X(20), PixelWorldWindow::Y(40));
    window_->RightRelease(PixelWorldWindow::X(20), PixelWorldWindow::Y(40));
  }
  // Joins the records in list order, so comparing two results covers their fields and their order
  // in one go.
  std::vector<uint8_t> RecordBytes(const MeasureToolManager& manager) {
    ByteWriter w;
    for (int i = 0; i < manager.MeasurementCount(); ++i) manager.MeasurementRecord(i).Write(w);
    return w.Bytes();
  }
  // Sets points but no lines, as the geometry of an open contour or a simple distance can be
  // given.
  static vtkSmartPointer<vtkPolyData> Points(std::vector<std::array<double, 3>> points) {
    auto data = vtkSmartPointer<vtkPolyData>::New();
    data->SetPoints(vtkSmartPointer<vtkPoints>::New());
    for (const auto& p : points) data->GetPoints()->InsertNextPoint(p.data());
    return data;
  }
  // Takes the record by value, so the caller's stays intact. A single NaN is enough to make the
  // matrix useless as a plane.
  static SMeaData NonFiniteMatrix(SMeaData record) {
    record.ViewMatrix[7] = std::numeric_limits<double>::quiet_NaN();
    return record;
  }
  /// A polygon area through the nodes, closed by a last click on its first node.
  void PolygonArea(const std::vector<std::array<double, 2>>& nodes) {
    // Five nodes take six clicks: the creating one, four more, and one on the first node that
    // closes the loop.
    manager_->CreatePolygonArea(ClickAt(nodes[0][0], nodes[0][1]));
    for (size_t i = 1; i < nodes.size(); ++i) Click(nodes[i][0], nodes[i][1]);
    Click(nodes[0][0], nodes[0][1]);
  }
  /// The view centred on (x, y) with `scale` world units a pixel.
  void ShowAt(double x, double y, double scale) {
    vtkCamera* camera = window_->Renderer->GetActiveCamera();
    camera->SetFocalPoint(x, y, 0);
    camera->SetPosition(x, y, 100);
    // The parallel scale is half the height of the view in world units. With a window 300 pixels
    // high, 150 means one unit a pixel, and a scale of 0.8137 gives 122.055.
    camera->SetParallelScale(150 * scale);
    window_->Render();
  }
  /// The view as a project opened later may show it: another zoom, the origin off a pixel.
  void ShowAtAnotherZoom() { ShowAt(0.3719, -0.2213, 0.8137); }
  /// The point ids of each line.
  static std::vector<std::vector<vtkIdType>> Lines(vtkPolyData* data) {
    std::vector<std::vector<vtkIdType>> lines;
    // Missing data and data without lines both give an empty list, so such geometries compare as
    // equal here.
    if (!data || !data->GetLines()) return lines;
    vtkNew<vtkIdList> cell;
    auto it = vtk::TakeSmartPointer(data->GetLines()->NewIterator());
    for (it->GoToFirstCell(); !it->IsDoneWithTraversal(); it->GoToNextCell()) {
      // The id list is filled anew for each line, hence the copy into lines.
      it->GetCurrentCell(cell);
      lines.emplace_back(cell->begin(), cell->end());
    }
    return lines;
  }
  // Fields not named here keep the defaults of SMeaData; tests set the others they need on the
  // result.
  static SMeaData Record(int typeCode, int viewId, const std::string& name = "m") {
    SMeaData record;
    record.MeasurementTypeCode = typeCode;
    record.ViewId = viewId;
    record.Name = name;
    return record;
  }
};

TEST_F(RecordsTest, SavedProjectComesBackInOrderAndSavesTheSameBytes) {
  if (SevenZipArchiver::FindProgram({}).empty()) GTEST_SKIP() << "7-Zip (7zz) not installed";
  // Set before the first click, since each click carries this matrix. The 17.5 is a mark to look
  // for after the load.
  axes_->SetElement(2, 3, 17.5);
  Distance(-90, 30);
  CurveNote();
  dialogs_.noteText = L"Root tip";
  manager_->CreateTextNote(ClickAt(100, -100));
  ASSERT_EQ(manager_->Count(), 3);

  ArchiveSandbox box;
  RecordingUi ui;
  SolutionSources sources;
  // Nothing but the measurements is given to the saver; the other sources stay unset.
  sources.measurements = manager_.get();
  ASSERT_EQ(SolutionSaver(box.place, {}, ui).Save(sources), SolutionSaveResult::Saved);
  std::vector<std::string> nodes;
  for (const auto& [name, size] : ListArchive(box.place.ArchivePath())) {
    // Three records of one fixed size: 4272 / 3 = 1424 bytes each.
    if (name == "MeaData.data") EXPECT_EQ(size, 4272);
    // rfind with position 0 is a test for the prefix.
    if (name.rfind("MeaNode", 0) == 0) nodes.push_back(name);
  }
  EXPECT_EQ(nodes, (std::vector<std::string>{"MeaNode0.orvek", "MeaNode1.orvek", "MeaNode2.orvek"}));

  // The count of naming dialogs is taken before the load, so that a dialog opened by rebuilding
  // would show as a difference.
  const int named = dialogs_.infoShown;
  MeasureToolManager loaded(owner_, dialogs_);
  SolutionSinks sinks;
  sinks.measurements = &loaded;
  SolutionLoader(box.place, {}, ui).Load(sinks, kDataKindCT);
  ASSERT_EQ(loaded.Count(), 3);
  // Compared index by index. A drawn measurement goes to the front of the list and a restored one
  // to the back, so loading in file order gives the same order again.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(FieldsOf(loaded.Widget(i)).MeasurementTypeCode,
              FieldsOf(manager_->Widget(i)).MeasurementTypeCode) << i;
    EXPECT_NEAR(MeasureToolManager::GetValue(loaded.Active()[i]),
                MeasureToolManager::GetValue(manager_->Active()[i]), 1e-9) << i;
  }
  // The last in the list is the distance, which was drawn first.
  EXPECT_EQ(loaded.Active()[2].matrix->GetElement(2, 3), 17.5);
  EXPECT_EQ(RecordBytes(loaded), RecordBytes(*manager_)) << "a re-save writes the same records";
  EXPECT_EQ(dialogs_.infoShown, named) << "a rebuilt measurement is not named again";

  // A project whose second geometry file is missing keeps the first measurement.
  ASSERT_TRUE(RunSevenZip({"d", box.place.ArchivePath().string(), "MeaNode1.orvek"},
                          box.place.Folder()));
  MeasureToolManager partial(owner_, dialogs_);
  sinks.measurements = &partial;
  SolutionLoader(box.place, {}, ui).Load(sinks, kDataKindCT);
  // The load ends at the missing MeaNode1: the third measurement is not taken either, although its
  // file is still there.
  ASSERT_EQ(partial.Count(), 1);
  // Type 7 is the text note. It was drawn last, is therefore listed first, and has its geometry in
  // MeaNode0.
  EXPECT_EQ(FieldsOf(partial.Widget(0)).MeasurementTypeCode, 7);
}

TEST_F(RecordsTest, ACurveNoteComesBackAsACurveLength) {
  CurveNote();
  // The reference stays valid after the restore below, because adding at the end of a deque does
  // not move its elements.
  const MeasurementNode& note = manager_->Active().front();
  auto* noteRep = vtkZeOrientedGlyphContourRepresentation::SafeDownCast(note.widget->GetRepresentation());
  // A curve note hides its value label, while the curve length it comes back as must show it.
  ASSERT_FALSE(noteRep->GetLabelActor()->GetVisibility());
  const SMeaData record = manager_->ToRecord(note);
  // The record has no mark of its own for a note: it carries the type code that is rebuilt as a
  // curve length. That is why the type changes after a load.
  EXPECT_EQ(record.MeasurementTypeCode, 3);
  ASSERT_TRUE(manager_->RestoreFromRecords(record, MeasureToolManager::GetGeometry(note, 0)));
  const MeasurementNode& back = manager_->Active().back();
  auto* rep = vtkZeOrientedGlyphContourRepresentation::SafeDownCast(back.widget->GetRepresentation());
  ASSERT_NE(rep, nullptr);
  EXPECT_TRUE(rep->GetLabelActor()->GetVisibility());
  EXPECT_EQ(FieldsOf(back.widget).GetType(), "Curve length");
  EXPECT_EQ(rep->GetNumberOfNodes(), 3);
  EXPECT_NEAR(MeasureToolManager::GetValue(back), MeasureToolManager::GetValue(note), 1e-9);
  EXPECT_TRUE(back.widget->GetEnabled());
  // 3048 is the view ClickAt uses by default, and the rebuilt measurement asked for exactly that
  // view to be projected again.
  EXPECT_EQ(owner_.reprojected.back(), 3048);
}

TEST_F(RecordsTest, ATextNoteKeepsTextPlaceAndSize) {
  dialogs_.noteText = L"Apex";
  manager_->CreateTextNote(ClickAt(-100, 75));
  const MeasurementNode& note = manager_->Active().front();
  const SMeaData record = manager_->ToRecord(note);
  // The text travels in the record, while the geometry passed below brings the place.
  EXPECT_EQ(record.NoteText, "Apex");
  ASSERT_TRUE(manager_->RestoreFromRecords(record, MeasureToolManager::GetGeometry(note, 0)));
  auto* back = vtkZeTextWidget::SafeDownCast(manager_->Active().back().widget);
  ASSERT_NE(back, nullptr);
  vtkZeTextRepresentation* rep = back->GetTextRepresentation();
  EXPECT_EQ(std::u16string(rep->GetText()), u"Apex");
  // The origin is the middle of the 400 x 300 window, so the click at (-100, 75) is pixel (100,
  // 225). The position is stored as a fraction of the window: 0.25 and 0.75.
  EXPECT_NEAR(rep->GetPosition()[0], 100.0 / 400, 1e-12);
  EXPECT_NEAR(rep->GetPosition()[1], 225.0 / 300, 1e-12);
  // The width follows the length of the text, 0.03 for each of the four characters of "Apex", and
  // the height is fixed.
  EXPECT_NEAR(rep->GetPosition2()[0], 4 * 0.03, 1e-12);
  EXPECT_NEAR(rep->GetPosition2()[1], 0.08, 1e-12);
}

TEST_F(RecordsTest, TheViewDecidesPlaceAndMatrix) {
  // A 3D measurement comes back in the 3D view whatever its record says.
  SMeaData distance3D = Record(9, 3048);
  distance3D.ViewAttribute1 = 4;
  distance3D.ViewMatrix[3] = 8;
  ASSERT_TRUE(manager_->RestoreFromRecords(distance3D, Points({{0, 0, 0}, {3, 4, 0}})));
  const MeasurementNode& node3D = manager_->Active().back();
  EXPECT_EQ(FieldsOf(node3D.widget).ViewId, 3051);
  EXPECT_EQ(FieldsOf(node3D.widget).SectionIndex, -1);
  EXPECT_EQ(FieldsOf(node3D.widget).PanIndex, -1);
  EXPECT_EQ(node3D.matrix, nullptr);
  // The points (0, 0, 0) and (3, 4, 0) are 5 apart.
  EXPECT_NEAR(MeasureToolManager::GetValue(node3D), 5, 1e-9);
  EXPECT_TRUE(owner_.reprojected.empty()) << "3D measurements are not re-projected";

  // Only views with a plane get a matrix: a panorama or cell one never takes another's.
  struct {
    int viewId;
    bool matrix;
  } cases[] = {{3048, true}, {3050, true}, {3059, true}, {3060, false}, {3083, false}, {6052, false}};
  for (const auto& c : cases) {
    SMeaData record = Record(0, c.viewId);
    // The two attributes come back as the section index and the pan index, whether or not the view
    // takes a matrix.
    record.ViewAttribute1 = 2;
    record.ViewAttribute2 = 1;
    record.ViewMatrix[3] = 8;
    ASSERT_TRUE(manager_->RestoreFromRecords(record, Points({{0, 0, 0}, {10, 0, 0}}))) << c.viewId;
    const MeasurementNode& node = manager_->Active().back();
    EXPECT_EQ(node.matrix != nullptr, c.matrix) << c.viewId;
    // The widget's fields must point at the very matrix the list entry holds, or at null along
    // with it, so that there is one matrix to keep up to date.
    EXPECT_EQ(FieldsOf(node.widget).ViewMatrix, node.matrix.GetPointer()) << c.viewId;
    EXPECT_EQ(FieldsOf(node.widget).SectionIndex, 2);
    EXPECT_EQ(FieldsOf(node.widget).PanIndex, 1);
    const SMeaData back = manager_->ToRecord(node);
    // Without a matrix the shift of 8 from the record is gone after writing it again, and the 1 at
    // index 0 is that of an identity.
    EXPECT_EQ(back.ViewMatrix[3], c.matrix ? 8 : 0) << "identity without a matrix";
    EXPECT_EQ(back.ViewMatrix[0], 1);
  }
}

TEST_F(RecordsTest, TextsAreCutAtACharacterBoundary) {
  // The sizes below hold for this code page alone, where the character used takes two bytes.
  ASSERT_EQ(plat::AnsiCodePage(), 936u);
  const std::string wide300 = plat::WideToAnsi(std::wstring(150, L'\u4e2d'));  // 300 bytes
  ASSERT_EQ(wide300.size(), 300u);
  vtkAbstractWidget* widget = Distance(0, 10);
  FieldsOf(widget).SetName(wide300);
  FieldsOf(widget).SetRemark("a" + wide300 + wide300);
  // The name may have 255 bytes: 127 characters take 254, and the 128th would need 256. The remark
  // may have 511: the single "a" shifts the pairs, so 1 + 255 * 2 fills it exactly.
  const SMeaData record = manager_->ToRecord(manager_->Active().front());
  EXPECT_EQ(record.Name.size(), 254u) << "the 128th character does not fit whole";
  EXPECT_EQ(plat::AnsiToWide(record.Name), std::wstring(127, L'\u4e2d'));
  EXPECT_EQ(record.Remark.size(), 511u);
  EXPECT_EQ(plat::AnsiToWide(record.Remark), L"a" + std::wstring(255, L'\u4e2d'));
  EXPECT_TRUE(record.NoteText.empty()) << "a note text for text notes only";
  // A name that fits is written as it is.
  FieldsOf(widget).SetName(std::string(255, 'x'));
  EXPECT_EQ(manager_->ToRecord(manager_->Active().front()).Name.size(), 255u);
}

TEST_F(RecordsTest, ARecordThatCannotBeRebuiltIsSkippedAndTheLoadGoesOn) {
  // The fake owner returns an empty view for this id, as if that window did not exist.
  owner_.missingView = 6052;
  // Each entry is meant to fail by itself: a missing view, too few points for the type, no
  // geometry at all, or a matrix that is not finite.
  struct {
    SMeaData record;
    vtkSmartPointer<vtkPolyData> geometry;
  } bad[] = {
      {Record(0, 6052), Points({{0, 0, 0}, {1, 0, 0}})},  // no view
      {Record(0, 3048), Points({{0, 0, 0}})},             // one point
      {Record(1, 3048), Points({{0, 0, 0}, {1, 0, 0}})},  // an angle of two
      {Record(5, 3048), Points({{0, 0, 0}, {1, 0, 0}})},  // a two-point arrow
      {Record(11, 3048), Points({{0, 0, 0}, {1, 0, 0}})},
      {Record(0, 3048), nullptr},
      {NonFiniteMatrix(Record(0, 3048)), Points({{0, 0, 0}, {1, 0, 0}})},  // no plane to be on
  };
  // A refusal is a false return that leaves the list untouched, as the count below confirms.
  for (auto& b : bad) EXPECT_FALSE(manager_->RestoreFromRecords(b.record, b.geometry));
  EXPECT_EQ(manager_->Count(), 0);
  // The next record has the three points an angle needs, so the missing 3D interactor is what
  // makes it fail.
  owner_.interactor3D = nullptr;
  EXPECT_FALSE(manager_->RestoreFromRecords(Record(10, 3051), Points({{1, 0, 0}, {0, 0, 0}, {0, 1, 0}})));
  // The same manager still rebuilds a good record after all the refusals, even without a 3D view,
  // since this one is two-dimensional.
  EXPECT_TRUE(manager_->RestoreFromRecords(Record(0, 3048, "good"), Points({{0, 0, 0}, {1, 0, 0}})));
  ASSERT_EQ(manager_->Count(), 1);
  EXPECT_EQ(FieldsOf(manager_->Widget(0)).GetName(), "good");
  // The matrix field of a measurement no plane places is undefined: whatever it holds is unused.
  EXPECT_TRUE(manager_->RestoreFromRecords(NonFiniteMatrix(Record(0, 3060)),
                                           Points({{0, 0, 0}, {1, 0, 0}})));
  // View 3060 takes no matrix, so the NaN that made the same kind of record fail in view 3048 does
  // no harm here.
  EXPECT_EQ(manager_->Count(), 2);
}

// Its geometry holds points only: the contour takes them in order.
TEST_F(RecordsTest, ARebuiltAreaReportsItsChanges) {
  SMeaData area = Record(4, 3048);
  ASSERT_TRUE(manager_->RestoreFromRecords(area, Points({{-50, -50, 0}, {50, -50, 0}, {0, 50, 0}})));
  vtkAbstractWidget* widget = manager_->Active().back().widget;
  auto* rep = vtkZeOrientedGlyphContourRepresentation::SafeDownCast(widget->GetRepresentation());
  // Without lines in the geometry nothing says that the contour was closed, so it stays open. The
  // area is still that of the full triangle.
  EXPECT_FALSE(rep->GetClosedLoop());
  // Base 100 and height 100 make half of 10000.
  EXPECT_NEAR(MeasureToolManager::GetValue(manager_->Active().back()), 5000, 1e-6);
  // Raised by hand in place of a drag, this shows that a rebuilt area is connected to the owner
  // just as a drawn one is.
  widget->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
  EXPECT_EQ(owner_.areaChanges, (std::vector<vtkObject*>{widget}));
  // Completing it again (its loop closed) neither names nor lists it twice.
  widget->InvokeEvent(vtkZeWidgetEvents::MeasureCompletedEvent, nullptr);
  EXPECT_EQ(manager_->Count(), 1);
}

// A project saved at another zoom puts the points between this view's pixels: the rebuilt
// angle keeps them and its value (it came back a pixel off, 45.00 read 44.71).
TEST_F(RecordsTest, ARebuiltAngleKeepsPointsThatLieBetweenPixels) {
  // Exact in the file's single precision; a quarter pixel off the grid.
  const std::vector<std::array<double, 3>> points = {
      {-40.75, 20.625, 0.375}, {14.25, 20.625, 0.375}, {-13.25, 48.125, 0.375}};
  ASSERT_TRUE(manager_->RestoreFromRecords(Record(1, 3048), Points(points)));
  const MeasurementNode& node = manager_->Active().back();
  // Seen from the second point, the sides run along (-55, 0) and (-27.5, 27.5), which is 45
  // degrees.
  EXPECT_NEAR(MeasureToolManager::GetValue(node), 45, 1e-9);
  vtkSmartPointer<vtkPolyData> back = MeasureToolManager::GetGeometry(node, 0);
  // The number of points is asserted first, because the loop reads three of them by index.
  ASSERT_EQ(back->GetNumberOfPoints(), 3);
  for (vtkIdType i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(back->GetPoint(i)[k], points[i][k], 1e-9) << i;
}

// Reloaded twice, a polygon area keeps its closing side and its area.
TEST_F(RecordsTest, ARebuiltPolygonAreaKeepsItsClosingSide) {
  PolygonArea({{-60, -40}, {40, -50}, {70, 20}, {0, 60}, {-50, 30}});
  ASSERT_EQ(manager_->Count(), 1);
  // Used again after each restore below; entries added at the end of the deque leave this
  // reference valid.
  const MeasurementNode& drawn = manager_->Active().front();
  const SMeaData record = manager_->ToRecord(drawn);
  vtkSmartPointer<vtkPolyData> saved = MeasureToolManager::GetGeometry(drawn, 0);
  const auto lines = Lines(saved);
  ASSERT_EQ(lines.size(), 1u);
  ASSERT_GT(lines[0].size(), 3u);
  // A closed line repeats its first point id at the end. This is what a points-only geometry
  // lacks, and what the reload has to keep.
  ASSERT_EQ(lines[0].front(), lines[0].back()) << "drawn closed";
  // The second round starts from what the first one saved, so a side or a bit of precision lost at
  // each reload would add up and show.
  for (int reload = 1; reload <= 2; ++reload) {
    ASSERT_TRUE(manager_->RestoreFromRecords(record, saved));
    const MeasurementNode& back = manager_->Active().back();
    auto* rep =
        vtkZeOrientedGlyphContourRepresentation::SafeDownCast(back.widget->GetRepresentation());
    EXPECT_TRUE(rep->GetClosedLoop()) << reload;
    EXPECT_NEAR(MeasureToolManager::GetValue(back), MeasureToolManager::GetValue(drawn), 1e-9);
    saved = MeasureToolManager::GetGeometry(back, 0);
    // The ids are compared one by one, which covers the number of lines, their order and the
    // closing side.
    EXPECT_EQ(Lines(saved), lines) << "saved after reload " << reload;
  }
}

// A curved area saved in a project and loaded again (the view at another zoom) shows the area
// of the curve it draws again, as it did when drawn.
TEST_F(RecordsTest, AReloadedCurvedAreaShowsTheAreaOfItsCurve) {
  if (SevenZipArchiver::FindProgram({}).empty()) GTEST_SKIP() << "7-Zip (7zz) not installed";
  // The nodes form a square with sides of 110, an area of 12100.
  DrawWithTool(&MeasureToolManager::CreateCurvedArea, {{-60, -40}, {50, -40}, {50, 70}, {-60, 70}});
  ASSERT_EQ(manager_->Count(), 1);
  const MeasurementNode& drawn = manager_->Active().front();
  const double value = MeasureToolManager::GetValue(drawn);
  auto* drawnRep =
      vtkZeOrientedGlyphContourRepresentation::SafeDownCast(drawn.widget->GetRepresentation());
  // Copied into a string, as GetInput returns a pointer into the actor's own text.
  const std::string label = drawnRep->GetLabelActor()->GetInput();

  ArchiveSandbox box;
  RecordingUi ui;
  SolutionSources sources;
  sources.measurements = manager_.get();
  ASSERT_EQ(SolutionSaver(box.place, {}, ui).Save(sources), SolutionSaveResult::Saved);
  // Changed between saving and loading, so that the curve is rebuilt at a scale other than the one
  // it was drawn at.
  ShowAtAnotherZoom();
  MeasureToolManager loaded(owner_, dialogs_);
  SolutionSinks sinks;
  sinks.measurements = &loaded;
  SolutionLoader(box.place, {}, ui).Load(sinks, kDataKindCT);
  ASSERT_EQ(loaded.Count(), 1);
  const MeasurementNode& back = loaded.Active().front();
  auto* rep =
      vtkZeOrientedGlyphContourRepresentation::SafeDownCast(back.widget->GetRepresentation());
  ASSERT_NE(rep, nullptr);
  // Index 1 gives the line of the drawn curve and index 0 the one through the nodes.
  const double curve = AreaInsideFirstLine(MeasureToolManager::GetGeometry(back, 1));
  const double square = AreaInsideFirstLine(MeasureToolManager::GetGeometry(back, 0));
  // The value shown must agree with the area inside the curve's own line, within a ten-thousandth
  // of it.
  EXPECT_NEAR(MeasureToolManager::GetValue(back), curve, 1e-4 * curve);
  // At 1.49 the curve holds over 18029 against the 12100 of the square. A value computed from the
  // nodes alone would thus be about a third too small and fail the check above.
  EXPECT_GT(curve / square, 1.49) << "the curve bulges out past the square of its nodes";
  // The reload is held to a tighter bound than the comparison with the sampled line: a millionth
  // of the value that was drawn.
  EXPECT_NEAR(MeasureToolManager::GetValue(back), value, 1e-6 * value);
  EXPECT_EQ(rep->GetLabelActor()->GetInput(), label);
}

// Every kind drawn, saved, loaded into a view shown at another zoom (as after a restart) and
// saved again writes the same member files: the same records, points and lines.
TEST_F(RecordsTest, EveryKindSavesTheSameMembersAfterALoad) {
  if (SevenZipArchiver::FindProgram({}).empty()) GTEST_SKIP() << "7-Zip (7zz) not installed";
  struct Kind {
    const char* name;
    std::function<void()> draw;
  };
  // The draw functions capture by reference and run later in the loop, each on an emptied manager
  // and a view reset to one unit a pixel.
  const Kind kinds[] = {
      {"line distance", [&] { Distance(-61, 47); }},
      {"angle",
       [&] {
         manager_->CreateAngle(ClickAt(-50, -20));
         Click(30, -20);
         Click(-10, 20);
       }},
      {"polyline length",
       [&] {
         manager_->CreatePolylineLength(ClickAt(-60, 0));
         Click(-20, 40);
         Click(20, -40);
         FinalClick(60, 3);
       }},
      {"curve length",
       [&] {
         manager_->CreateCurveLength(ClickAt(-60, 0));
         Click(-20, 40);
         Click(20, -40);
         FinalClick(60, 3);
       }},
      {"curve note", [&] { CurveNote(); }},
      {"polygon area", [&] { PolygonArea({{-60, -40}, {40, -50}, {70, 20}, {0, 60}, {-50, 30}}); }},
      {"curved area",
       [&] {
         manager_->CreateCurvedArea(ClickAt(-60, -30));
         Click(10, -50);
         Click(60, 20);
         FinalClick(-10, 50);
       }},
      {"arrow note",
       [&] {
         // The tool takes the first click, and the drag then starts from the same point and pulls
         // the arrow to its end.
         manager_->CreateArrowNote(ClickAt(3, 97));
         window_->LeftDrag(PixelWorldWindow::X(3), PixelWorldWindow::Y(97), PixelWorldWindow::X(41),
                           PixelWorldWindow::Y(112));
       }},
      {"circle note",
       [&] {
         manager_->CreateCircleNote(ClickAt(-120, -100));
         window_->LeftDrag(PixelWorldWindow::X(-120), PixelWorldWindow::Y(-100),
                           PixelWorldWindow::X(-107), PixelWorldWindow::Y(-93));
       }},
      {"text note",
       [&] {
         dialogs_.noteText = L"Apex";
         manager_->CreateTextNote(ClickAt(-100, 75));
       }},
      {"3D distance",
       [&] {
         // The 3D tools take no first click, so here each of the points comes from a Click of its
         // own.
         manager_->Create3DDistance();
         Click(-33, 12);
         Click(41, -7);
       }},
      {"3D angle",
       [&] {
         manager_->Create3DAngle();
         Click(-50, -20);
         Click(30, -20);
         Click(-10, 20);
       }},
  };
  // The member files of a save: the records and each measurement's geometry.
  struct Members {
    std::string records;
    std::vector<vtkSmartPointer<vtkPolyData>> nodes;
  };
  // The checks inside are EXPECT and not ASSERT, because a fatal assertion needs a function that
  // returns void and this one returns the members.
  const auto save = [](const MeasureToolManager& manager, const ArchiveSandbox& box) {
    RecordingUi ui;
    SolutionSources sources;
    sources.measurements = &manager;
    EXPECT_EQ(SolutionSaver(box.place, {}, ui).Save(sources), SolutionSaveResult::Saved);
    // The folder lies inside the sandbox passed in, so the files of the first save and of the
    // second do not overwrite each other.
    const std::filesystem::path out = box.root.Path() / "members";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(
        RunSevenZip({"x", "-y", "-o" + out.string(), box.place.ArchivePath().string()}, out));
    Members members;
    // Read in binary mode, so that no byte is changed on platforms that translate line ends.
    std::ifstream records(out / SolutionMembers::kMeaData, std::ios::binary);
    members.records.assign(std::istreambuf_iterator<char>(records), {});
    for (int i = 0; i < manager.MeasurementCount(); ++i)
      members.nodes.push_back(ReadPolyDataFile(out / SolutionMembers::MeaNode(i)));
    return members;
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    // The manager is emptied so that each save holds one record. The view is reset because the
    // previous round left it at another zoom, where the click positions would mean other points.
    manager_->RemoveAll();
    ShowAt(0, 0, 1);
    kind.draw();
    ASSERT_EQ(manager_->Count(), 1);
    // Has to live until the loader below has read the archive from it.
    ArchiveSandbox first;
    const Members saved = save(*manager_, first);

    ShowAtAnotherZoom();
    MeasureToolManager loaded(owner_, dialogs_);
    RecordingUi ui;
    SolutionSinks sinks;
    sinks.measurements = &loaded;
    SolutionLoader(first.place, {}, ui).Load(sinks, kDataKindCT);
    ASSERT_EQ(loaded.Count(), 1);
    ArchiveSandbox second;
    const Members again = save(loaded, second);

    // The file must be one record long and nothing more.
    EXPECT_EQ(again.records.size(), SMeaData::kSize);
    // Compared inside EXPECT_TRUE, so a failure does not print the raw bytes.
    EXPECT_TRUE(again.records == saved.records) << "the same record";
    ASSERT_EQ(again.nodes.size(), 1u);
    vtkPolyData* before = saved.nodes[0];
    vtkPolyData* after = again.nodes[0];
    // A geometry file that could not be read would give null here, so both are checked before use.
    ASSERT_TRUE(before && after);
    // The loop reads both sets by the same index, hence the assertion on equal counts first.
    ASSERT_EQ(after->GetNumberOfPoints(), before->GetNumberOfPoints());
    for (vtkIdType i = 0; i < before->GetNumberOfPoints(); ++i)
      for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(after->GetPoint(i)[k], before->GetPoint(i)[k], 1e-9) << "point " << i;
    // Coordinates may differ by rounding, but the ids that join them into lines must be identical.
    EXPECT_EQ(Lines(after), Lines(before));
  }
}

}  // namespace
