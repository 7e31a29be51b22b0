// The measurement list dialog over a real manager on a view window: its rows, OK and
// double-click, the delete buttons, and a list that follows the manager's changes.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <string>
#include <utility>
#include <vector>

#include "measure/ui/CMeasureListDlg.h"
#include "tests/measure/ManagerTestScene.h"
#include "widgets/vtkZeContourRepresentation.h"

namespace {

using measuretest::PixelWorldWindow;

// Stands in for the list's owner: deletions go straight to the manager, so the list sees real
// changes, while shown measurements and closings are only recorded. The manager pointer must be
// set before a delete button is pressed.
struct FakeHost : MeasureListHost {
  void ShowMeasurement(const MeasurementNode* node) override {
    // A null node is recorded as a null entry, which lets a test tell "shown with nothing" from
    // "not called". The raw pointers serve only for comparing identity and keep no widget alive.
    shown.push_back(node ? node->widget.GetPointer() : nullptr);
  }
  void DeleteMeasurementAt(int index) override { manager->DeleteAt(index); }
  void InitializeMeasurements() override { manager->RemoveAll(); }
  void MeasureListClosed() override { ++closed; }
  MeasureToolManager* manager = nullptr;
  std::vector<vtkAbstractWidget*> shown;
  int closed = 0;
};

class MeasureListTest : public measuretest::ManagerScene {
 protected:
  void SetUp() override {
    ManagerScene::SetUp();
    // A skip in the base SetUp returns only from that function, so it has to be checked here
    // before manager_ is used. The dialog pointer then stays null, and deleting it in TearDown
    // does nothing.
    if (IsSkipped()) return;
    host_.manager = manager_.get();
    dialog_ = new CMeasureListDlg(nullptr, *manager_, host_);
    // The callback can still fire after the dialog is gone. QPointer turns null when the dialog is
    // deleted, so the check keeps a late change from reaching a dead dialog.
    owner_.listChanged = [this] {
      if (dialog_) dialog_->RefreshList();
    };
  }
  void TearDown() override {
    // The dialog was given the manager and the host by reference, so it goes before the scene that
    // owns the manager is torn down.
    delete dialog_.data();
    ManagerScene::TearDown();
  }
  void Open() {
    dialog_->Create();
    dialog_->ShowWindow(SW_SHOW);
  }
  // A cell without an item reads as an empty string, so a missing cell shows up as a failed
  // comparison and not as a crash.
  QString Text(int row, int column) {
    QTableWidgetItem* item = dialog_->List()->item(row, column);
    return item ? item->text() : QString();
  }
  std::vector<QString> Column(int column) {
    std::vector<QString> texts;
    for (int row = 0; row < dialog_->List()->rowCount(); ++row) texts.push_back(Text(row, column));
    return texts;
  }
  void Press(int id) { qobject_cast<QPushButton*>(dialog_->GetDlgItem(id))->click(); }
  void Select(int row) { dialog_->List()->selectRow(row); }

  FakeHost host_;
  QPointer<CMeasureListDlg> dialog_;
};

TEST_F(MeasureListTest, RowsShowNumberNameValueTypeRemark) {
  // The middle point is the corner of the angle. Its arms run to (1, 1) and (1, -1), whose dot
  // product is 1 - 1 = 0, hence the 90.00 expected in the value column.
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(1, 1, 0);
  points->InsertNextPoint(0, 0, 0);
  points->InsertNextPoint(1, -1, 0);
  vtkNew<vtkPolyData> rightAngle;
  rightAngle->SetPoints(points);
  SMeaData angle3D;
  angle3D.MeasurementTypeCode = 10;
  angle3D.Name = "Cusp";
  ASSERT_TRUE(manager_->RestoreFromRecords(angle3D, rightAngle));
  manager_->CreateArrowNote(ClickAt(0, 100));
  window_->LeftDrag(PixelWorldWindow::X(0), PixelWorldWindow::Y(100), PixelWorldWindow::X(40),
                    PixelWorldWindow::Y(100));
  // The newest measurement takes the first row, so this distance, made last, is row 1 and the
  // restored angle, made first, is row 3.
  Distance(-50, 12.345);
  Open();
  QTableWidget* list = dialog_->List();
  std::vector<QString> headers;
  std::vector<int> widths;
  for (int c = 0; c < list->columnCount(); ++c) {
    headers.push_back(list->horizontalHeaderItem(c)->text());
    widths.push_back(list->columnWidth(c));
  }
  EXPECT_EQ(headers, (std::vector<QString>{"No.", "Name", "Value", "Type", "Remark"}));
  EXPECT_EQ(widths, (std::vector<int>{40, 60, 80, 80, 140}));
  EXPECT_EQ(Column(0), (std::vector<QString>{"1", "2", "3"}));
  EXPECT_EQ(Column(1), (std::vector<QString>{"Distance", "Arrow", "Cusp"}));
  EXPECT_EQ(Column(2), (std::vector<QString>{"12.00", "0.00", "90.00"}));
  EXPECT_EQ(Column(3), (std::vector<QString>{"Line distance", "Arrow", "3D angle"}));
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_TRUE(list->showGrid());
}

TEST_F(MeasureListTest, DeletingRowTwoOfThreeKeepsTheOthersInOrder) {
  vtkAbstractWidget* first = Distance(-90, 10);
  Distance(-60, 10);
  vtkAbstractWidget* third = Distance(-30, 10);
  Open();
  Press(CMeasureListDlg::kDeleteId);  // nothing selected: nothing
  EXPECT_EQ(manager_->Count(), 3);
  // The rows run from newest to oldest, so index 1 is the middle distance. After the delete the
  // numbers close up to 1 and 2, and the manager keeps third before first.
  Select(1);
  Press(CMeasureListDlg::kDeleteId);
  EXPECT_EQ(Column(0), (std::vector<QString>{"1", "2"}));
  EXPECT_EQ(Widgets(manager_->Active()), (std::vector<vtkAbstractWidget*>{third, first}));
  Press(CMeasureListDlg::kDeleteAllId);
  EXPECT_EQ(manager_->Count(), 0);
  EXPECT_EQ(dialog_->List()->rowCount(), 0);
}

TEST_F(MeasureListTest, OkShowsTheSelectedOrTheFirstAndCloses) {
  vtkAbstractWidget* older = Distance(-90, 10);
  vtkAbstractWidget* newer = Distance(-60, 10);
  Open();
  // This emits the table's signal directly, without mouse events. Row 1 holds the older distance,
  // as the newer one is in row 0.
  dialog_->List()->cellDoubleClicked(1, 0);
  EXPECT_EQ(host_.shown, (std::vector<vtkAbstractWidget*>{older}));
  EXPECT_EQ(host_.closed, 0) << "a double-click keeps the list open";
  // With the selection cleared, OK has to fall back to row 0, the newer distance.
  dialog_->List()->clearSelection();
  Press(IDOK);
  EXPECT_EQ(host_.shown.back(), newer) << "no selection: the first";
  EXPECT_EQ(host_.closed, 1);
  EXPECT_FALSE(dialog_->isVisible());
}

TEST_F(MeasureListTest, OkOnAnEmptyListOnlyCloses) {
  Open();
  Press(IDOK);
  // OK calls ShowMeasurement even without rows, once and with a null node, and then reports the
  // closing.
  EXPECT_EQ(host_.shown, (std::vector<vtkAbstractWidget*>{nullptr}));
  EXPECT_EQ(host_.closed, 1);
}

TEST_F(MeasureListTest, TheListFollowsUndoRedoAndLoads) {
  // Held here: the list's delete releases the manager's reference.
  vtkSmartPointer<vtkAbstractWidget> a = Distance(-90, 10);
  Distance(-60, 20);
  Open();
  // Undo takes back the newest distance, 20, and leaves 10. The row must go at once, or row 0
  // would still show 20 while the manager's index 0 is already the other measurement.
  manager_->Undo();
  ASSERT_EQ(dialog_->List()->rowCount(), 1);
  EXPECT_EQ(Text(0, 2), "10.00");
  // The row left is the measurement left: deleting it never takes another.
  Select(0);
  Press(CMeasureListDlg::kDeleteId);
  EXPECT_EQ(manager_->Count(), 0);
  // Deleting the remaining distance leaves the undone one alone and does not join it there, so the
  // count stays at one and Redo below still brings back 20.
  EXPECT_EQ(manager_->Undone().size(), 1u);
  // The deleted widget must also be switched off in the view, not just dropped from the list.
  EXPECT_FALSE(a->GetEnabled());
  manager_->Redo();
  EXPECT_EQ(Column(2), (std::vector<QString>{"20.00"}));
  SMeaData record;
  record.ViewId = 3048;
  vtkNew<vtkPoints> points;
  // The two points lie 5 apart, which gives the value 5.00 for the restored distance.
  points->InsertNextPoint(0, 0, 0);
  points->InsertNextPoint(0, 5, 0);
  vtkNew<vtkPolyData> line;
  line->SetPoints(points);
  // A restored record goes to the end of the list, whereas the distance drawn below goes to the
  // front, giving 7, 20, 5.
  ASSERT_TRUE(manager_->RestoreFromRecords(record, line));
  EXPECT_EQ(Column(2), (std::vector<QString>{"20.00", "5.00"}));
  Distance(30, 7);
  EXPECT_EQ(Column(2), (std::vector<QString>{"7.00", "20.00", "5.00"})) << "a completion too";
}

// Each area's row shows the number its label shows in the view: a curved area the area of
// the curve it draws, and a value just past a rounding edge in double precision the digits
// of the single-precision value kept (the label read 1.01, the row 1.00).
TEST_F(MeasureListTest, AnAreaRowShowsTheNumberOfItsLabel) {
  // In double precision this value rounds to 1.01. The nearest single-precision number is about
  // 1.004999995, just below the edge, and rounds to 1.00. The rectangle is 1 wide, so its area
  // equals this value.
  const double edge = 1.0050000001;
  vtkNew<vtkPoints> points;
  // The points are stored as doubles so that the digits beyond single precision are still there
  // when the area is computed. With vtkPoints' default float storage the test would not reach the
  // case it is for.
  points->SetDataTypeToDouble();
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, edge}, {0.0, edge}})
    points->InsertNextPoint(x, y, 0);
  vtkNew<vtkPolyData> rectangle;
  rectangle->SetPoints(points);
  SMeaData polygon;
  polygon.MeasurementTypeCode = 4;
  polygon.ViewId = 3048;
  ASSERT_TRUE(manager_->RestoreFromRecords(polygon, rectangle));
  // The curved area is drawn after the polygon is restored, so it takes row 0 and the polygon row
  // 1.
  DrawWithTool(&MeasureToolManager::CreateCurvedArea, {{-60, -40}, {50, -40}, {50, 70}, {-60, 70}});
  ASSERT_EQ(manager_->Count(), 2);
  Open();

  std::vector<std::string> rows, labels;
  for (const QString& text : Column(2)) rows.push_back(text.toStdString());
  // The manager's order is also the row order, so the two lists can be compared entry by entry.
  for (const MeasurementNode& node : manager_->Active()) {
    auto* rep = vtkZeContourRepresentation::SafeDownCast(node.widget->GetRepresentation());
    labels.push_back(std::string(rep->GetLabelActor()->GetInput()).substr(2));  // after "A:"
  }
  EXPECT_EQ(rows, labels);
  EXPECT_EQ(Text(1, 2), "1.00");
  // The expected area is measured from the geometry of the drawn curve, independently of the
  // label. Rounding to two decimals can shift the row by up to 0.005, which leaves 0.001 of the
  // tolerance for other differences.
  const double curve = contourtest::AreaInsideFirstLine(
      MeasureToolManager::GetGeometry(manager_->Active().front(), 1));
  EXPECT_NEAR(Text(0, 2).toDouble(), curve, 0.006) << "the curve's area";
}

}  // namespace
