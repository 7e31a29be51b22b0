// The measurement manager's stored form on a real view window: records and geometry through
// the project saver and loader, the rebuild by type, texts cut whole, and records that cannot
// be rebuilt.
#include <gtest/gtest.h>

#include <vtkCellArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTextActor3D.h>

#include <array>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "basics/StudyInfo.h"
#include "data/archive/ArchiveTestTools.h"
#include "data/archive/ByteWriter.h"
#include "data/archive/FakeSolutionModels.h"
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

using measuretest::FieldsOf;
using measuretest::PixelWorldWindow;

class RecordsTest : public measuretest::ManagerScene {
 protected:
  /// A curve note through three nodes, ended by a right click.
  void CurveNote() {
    manager_->CreateCurveNote(ClickAt(-60, 40));
    Click(-20, 80);
    window_->Move(PixelWorldWindow::X(20), PixelWorldWindow::Y(40));
    window_->RightPress(PixelWorldWindow::X(20), PixelWorldWindow::Y(40));
    window_->RightRelease(PixelWorldWindow::X(20), PixelWorldWindow::Y(40));
  }
  std::vector<uint8_t> RecordBytes(const MeasureToolManager& manager) {
    ByteWriter w;
    for (int i = 0; i < manager.MeasurementCount(); ++i) manager.MeasurementRecord(i).Write(w);
    return w.Bytes();
  }
  static vtkSmartPointer<vtkPolyData> Points(std::vector<std::array<double, 3>> points) {
    auto data = vtkSmartPointer<vtkPolyData>::New();
    data->SetPoints(vtkSmartPointer<vtkPoints>::New());
    for (const auto& p : points) data->GetPoints()->InsertNextPoint(p.data());
    return data;
  }
  static SMeaData NonFiniteMatrix(SMeaData record) {
    record.ViewMatrix[7] = std::numeric_limits<double>::quiet_NaN();
    return record;
  }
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
  axes_->SetElement(2, 3, 17.5);
  Distance(-90, 30);
  CurveNote();
  dialogs_.noteText = L"Root tip";
  manager_->CreateTextNote(ClickAt(100, -100));
  ASSERT_EQ(manager_->Count(), 3);

  ArchiveSandbox box;
  RecordingUi ui;
  SolutionSources sources;
  sources.measurements = manager_.get();
  ASSERT_EQ(SolutionSaver(box.place, {}, ui).Save(sources), SolutionSaveResult::Saved);
  std::vector<std::string> nodes;
  for (const auto& [name, size] : ListArchive(box.place.ArchivePath())) {
    if (name == "MeaData.data") EXPECT_EQ(size, 4272);
    if (name.rfind("MeaNode", 0) == 0) nodes.push_back(name);
  }
  EXPECT_EQ(nodes, (std::vector<std::string>{"MeaNode0.orvek", "MeaNode1.orvek", "MeaNode2.orvek"}));

  const int named = dialogs_.infoShown;
  MeasureToolManager loaded(owner_, dialogs_);
  SolutionSinks sinks;
  sinks.measurements = &loaded;
  SolutionLoader(box.place, {}, ui).Load(sinks, kDataKindCT);
  ASSERT_EQ(loaded.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(FieldsOf(loaded.Widget(i)).MeasurementTypeCode,
              FieldsOf(manager_->Widget(i)).MeasurementTypeCode) << i;
    EXPECT_NEAR(MeasureToolManager::GetValue(loaded.Active()[i]),
                MeasureToolManager::GetValue(manager_->Active()[i]), 1e-9) << i;
  }
  EXPECT_EQ(loaded.Active()[2].matrix->GetElement(2, 3), 17.5);
  EXPECT_EQ(RecordBytes(loaded), RecordBytes(*manager_)) << "a re-save writes the same records";
  EXPECT_EQ(dialogs_.infoShown, named) << "a rebuilt measurement is not named again";

  // A project whose second geometry file is missing keeps the first measurement.
  ASSERT_TRUE(RunSevenZip({"d", box.place.ArchivePath().string(), "MeaNode1.orvek"},
                          box.place.Folder()));
  MeasureToolManager partial(owner_, dialogs_);
  sinks.measurements = &partial;
  SolutionLoader(box.place, {}, ui).Load(sinks, kDataKindCT);
  ASSERT_EQ(partial.Count(), 1);
  EXPECT_EQ(FieldsOf(partial.Widget(0)).MeasurementTypeCode, 7);
}

TEST_F(RecordsTest, ACurveNoteComesBackAsACurveLength) {
  CurveNote();
  const MeasurementNode& note = manager_->Active().front();
  auto* noteRep = vtkZeOrientedGlyphContourRepresentation::SafeDownCast(note.widget->GetRepresentation());
  ASSERT_FALSE(noteRep->GetLabelActor()->GetVisibility());
  const SMeaData record = manager_->ToRecord(note);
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
  EXPECT_EQ(owner_.reprojected.back(), 3048);
}

TEST_F(RecordsTest, ATextNoteKeepsTextPlaceAndSize) {
  dialogs_.noteText = L"Apex";
  manager_->CreateTextNote(ClickAt(-100, 75));
  const MeasurementNode& note = manager_->Active().front();
  const SMeaData record = manager_->ToRecord(note);
  EXPECT_EQ(record.NoteText, "Apex");
  ASSERT_TRUE(manager_->RestoreFromRecords(record, MeasureToolManager::GetGeometry(note, 0)));
  auto* back = vtkZeTextWidget::SafeDownCast(manager_->Active().back().widget);
  ASSERT_NE(back, nullptr);
  vtkZeTextRepresentation* rep = back->GetTextRepresentation();
  EXPECT_EQ(std::u16string(rep->GetText()), u"Apex");
  EXPECT_NEAR(rep->GetPosition()[0], 100.0 / 400, 1e-12);
  EXPECT_NEAR(rep->GetPosition()[1], 225.0 / 300, 1e-12);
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
  EXPECT_NEAR(MeasureToolManager::GetValue(node3D), 5, 1e-9);
  EXPECT_TRUE(owner_.reprojected.empty()) << "3D measurements are not re-projected";

  // Only views with a plane get a matrix: a panorama or cell one never takes another's.
  struct {
    int viewId;
    bool matrix;
  } cases[] = {{3048, true}, {3050, true}, {3059, true}, {3060, false}, {3083, false}, {6052, false}};
  for (const auto& c : cases) {
    SMeaData record = Record(0, c.viewId);
    record.ViewAttribute1 = 2;
    record.ViewAttribute2 = 1;
    record.ViewMatrix[3] = 8;
    ASSERT_TRUE(manager_->RestoreFromRecords(record, Points({{0, 0, 0}, {10, 0, 0}}))) << c.viewId;
    const MeasurementNode& node = manager_->Active().back();
    EXPECT_EQ(node.matrix != nullptr, c.matrix) << c.viewId;
    EXPECT_EQ(FieldsOf(node.widget).ViewMatrix, node.matrix.GetPointer()) << c.viewId;
    EXPECT_EQ(FieldsOf(node.widget).SectionIndex, 2);
    EXPECT_EQ(FieldsOf(node.widget).PanIndex, 1);
    const SMeaData back = manager_->ToRecord(node);
    EXPECT_EQ(back.ViewMatrix[3], c.matrix ? 8 : 0) << "identity without a matrix";
    EXPECT_EQ(back.ViewMatrix[0], 1);
  }
}

TEST_F(RecordsTest, TextsAreCutAtACharacterBoundary) {
  ASSERT_EQ(plat::AnsiCodePage(), 936u);
  const std::string wide300 = plat::WideToAnsi(std::wstring(150, L'\u4e2d'));  // 300 bytes
  ASSERT_EQ(wide300.size(), 300u);
  vtkAbstractWidget* widget = Distance(0, 10);
  FieldsOf(widget).SetName(wide300);
  FieldsOf(widget).SetRemark("a" + wide300 + wide300);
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
  owner_.missingView = 6052;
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
  for (auto& b : bad) EXPECT_FALSE(manager_->RestoreFromRecords(b.record, b.geometry));
  EXPECT_EQ(manager_->Count(), 0);
  owner_.interactor3D = nullptr;
  EXPECT_FALSE(manager_->RestoreFromRecords(Record(10, 3051), Points({{1, 0, 0}, {0, 0, 0}, {0, 1, 0}})));
  EXPECT_TRUE(manager_->RestoreFromRecords(Record(0, 3048, "good"), Points({{0, 0, 0}, {1, 0, 0}})));
  ASSERT_EQ(manager_->Count(), 1);
  EXPECT_EQ(FieldsOf(manager_->Widget(0)).GetName(), "good");
  // The matrix field of a measurement no plane places is undefined: whatever it holds is unused.
  EXPECT_TRUE(manager_->RestoreFromRecords(NonFiniteMatrix(Record(0, 3060)),
                                           Points({{0, 0, 0}, {1, 0, 0}})));
  EXPECT_EQ(manager_->Count(), 2);
}

// Its geometry holds points only: the contour takes them in order.
TEST_F(RecordsTest, ARebuiltAreaReportsItsChanges) {
  SMeaData area = Record(4, 3048);
  ASSERT_TRUE(manager_->RestoreFromRecords(area, Points({{-50, -50, 0}, {50, -50, 0}, {0, 50, 0}})));
  vtkAbstractWidget* widget = manager_->Active().back().widget;
  auto* rep = vtkZeOrientedGlyphContourRepresentation::SafeDownCast(widget->GetRepresentation());
  EXPECT_FALSE(rep->GetClosedLoop());
  EXPECT_NEAR(MeasureToolManager::GetValue(manager_->Active().back()), 5000, 1e-6);
  widget->InvokeEvent(vtkCommand::EndInteractionEvent, nullptr);
  EXPECT_EQ(owner_.areaChanges, (std::vector<vtkObject*>{widget}));
  // Completing it again (its loop closed) neither names nor lists it twice.
  widget->InvokeEvent(vtkZeWidgetEvents::MeasureCompletedEvent, nullptr);
  EXPECT_EQ(manager_->Count(), 1);
}

}  // namespace
