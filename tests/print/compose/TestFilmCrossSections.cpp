// The cross-section grid on the film: cells in grid order, the empty-section placeholder and
// the section lines the grid leaves on the pan base and panoramic images.
#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkCollection.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "FilmComposerFakes.h"
#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "panorama/PanCurveModel.h"
#include "print/compose/FilmComposer.h"
#include "views/ViewIds.h"
#include "views/ViewTestRig.h"

namespace {

constexpr double kSpacing = FakeCrossGrid::kSectionSpacing;
constexpr int kCellColumns = FakeCrossGrid::kSectionColumns;
constexpr int kCellRows = FakeCrossGrid::kSectionRows;

class FilmCrossSectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
    saved_ = StudyInfo;
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = kSpacing;
    CurrentWindowLevel = {1000, 4000};
    ct_.panModel = &model_;
    model_.crossSectionSpacing = 4;
    model_.crossSectionLength = 20;
    ASSERT_TRUE(film_.page.CreatePage(800, 1000, 100, 540, 720));
    composer_ = std::make_unique<FilmComposer>(FilmComposerLinks{
        [this] { return &film_; }, [this] { return &ct_; }, {}, {}, {}, [] { return false; },
        [this](const wchar_t* key) { messages_.push_back(key); }, {}});
  }
  void TearDown() override {
    if (!ct_.panModel) return;
    ct_.view = nullptr;
    view_.reset();
    rig_.reset();
    StudyInfo = saved_;
  }

  /// A columns x rows grid showing the given section values (0: an empty section) from
  /// section first; every cell window shows more than its whole section.
  void Grid(int columns, int rows, std::initializer_list<int> values, int first,
            int scalarType = VTK_SHORT) {
    grid_.Show(ct_, model_, columns, rows, values, first, scalarType);
  }

  /// A straight curve along x: 200 points 0.5 mm apart, centred.
  void StraightCurve() {
    vtkPoints* curve = model_.ResampledCurve();
    curve->SetNumberOfPoints(200);
    for (int i = 0; i < 200; ++i) curve->SetPoint(i, -50 + i * 0.5, 0, 0);
  }

  /// The grey value of cell (column, row) of a composite of single-value cells.
  static int CellValue(const RecordingFilm::Placed& placed, int column, int row) {
    const int x = column * kCellColumns + kCellColumns / 2;
    const int y = row * kCellRows + kCellRows / 2;
    return placed.pixels[static_cast<std::size_t>(y) * placed.item.Columns + x];
  }

  StudyInfoRecord saved_;
  std::unique_ptr<viewtest::Rig> rig_;
  std::unique_ptr<vtkMFCWindowZE> view_;
  PanCurveModel model_;
  RecordingFilm film_;
  FakeCtPage ct_;
  FakeCrossGrid grid_;
  std::unique_ptr<FilmComposer> composer_;
  std::vector<std::wstring> messages_;
};

}  // namespace

TEST_F(FilmCrossSectionsTest, TwoByThreeGridInGridOrderNumberedFromTheScrollPosition) {
  ASSERT_TRUE(film_.page.ApplyGridLayout(1, 1, false));
  Grid(3, 2, {100, 200, 300, 400, 500, 600}, 7);
  composer_->SendViewToFilm(IDC_VIEW_CROSS_CELL, false);
  ASSERT_EQ(film_.images.size(), 1u);
  const RecordingFilm::Placed& placed = film_.images[0];
  ASSERT_EQ(placed.item.Columns, 3 * kCellColumns);
  ASSERT_EQ(placed.item.Rows, 2 * kCellRows);
  // The first three sections side by side on top, the next three below.
  for (int k = 0; k < 6; ++k) EXPECT_EQ(CellValue(placed, k % 3, k / 3), 100 * (k + 1)) << k;
  EXPECT_EQ(placed.item.TopLeftText, L"B");
  EXPECT_EQ(placed.item.TopRightText, L"L");
  EXPECT_EQ(placed.item.BottomLeftText, L"T:0.50mm\r\nS:2.00mm\r\n");
  EXPECT_EQ(placed.item.SubGridLabels,
            (std::vector<std::wstring>{L"7", L"8", L"9", L"10", L"11", L"12"}));
  EXPECT_EQ(placed.item.WindowWidth, 4000);
  EXPECT_DOUBLE_EQ(placed.item.PixelSpacing, kSpacing);
  // A one-cell film has no room for linked images: no section lines, nothing pending.
  EXPECT_FALSE(film_.links.CrossGridPending);
  EXPECT_TRUE(composer_->PanBaseSectionSegments.empty());
  EXPECT_TRUE(composer_->PanTickSegments.empty());
}

TEST_F(FilmCrossSectionsTest, EmptySectionGetsAPlaceholderOfTheFirstSize) {
  ASSERT_TRUE(film_.page.ApplyGridLayout(1, 1, false));
  // The placeholder is air in the sections' own form: the grid joins one scalar type only.
  struct Form {
    const char* name;
    int scalarType;
    int shift;
    int air;
  } forms[] = {{"signed", VTK_SHORT, 0, -1024}, {"unsigned", VTK_UNSIGNED_SHORT, 1024, 0}};
  for (const Form& form : forms) {
    film_.images.clear();
    Grid(2, 2, {100 + form.shift, 200 + form.shift, 300 + form.shift, 0}, 0, form.scalarType);
    composer_->SendViewToFilm(IDC_VIEW_CROSS_CELL, false);
    ASSERT_EQ(film_.images.size(), 1u) << form.name;
    const RecordingFilm::Placed& placed = film_.images[0];
    ASSERT_EQ(placed.item.Columns, 2 * kCellColumns) << form.name;
    ASSERT_EQ(placed.item.Rows, 2 * kCellRows) << form.name;
    EXPECT_EQ(CellValue(placed, 0, 1), 300 + form.shift) << form.name;
    EXPECT_EQ(CellValue(placed, 1, 1), form.air) << form.name;
  }
  // A cell that shows nothing of its section stops the composition without a message.
  ct_.cellRenderers[1]->GetActiveCamera()->SetFocalPoint(500, 500, 0);
  ct_.cellRenderers[1]->GetActiveCamera()->SetPosition(500, 500, 100);
  composer_->SendViewToFilm(IDC_VIEW_CROSS_CELL, false);
  EXPECT_EQ(film_.images.size(), 1u);
  EXPECT_TRUE(messages_.empty());
}

TEST_F(FilmCrossSectionsTest, TwoGridSendsKeepBothLineSetsOnThePanBaseImage) {
  ASSERT_TRUE(film_.page.ApplyGridLayout(2, 2, false));
  StraightCurve();
  // The pan base view shows a 120 x 80 mm slice around the curve.
  rig_ = std::make_unique<viewtest::Rig>();
  view_ = std::make_unique<vtkMFCWindowZE>(rig_->pane, IDC_VIEW_PAN_SLICE);
  rig_->pane->SetViewHwnd(view_->GetSafeHwnd());
  view_->show();
  view_->RequestSetup();
  rig_->Pump();
  vtkCamera* camera = view_->GetRenderer()->GetActiveCamera();
  camera->ParallelProjectionOn();
  camera->SetFocalPoint(0, 0, 0);
  camera->SetPosition(0, 0, 100);
  camera->SetParallelScale(200);
  vtkSmartPointer<vtkImageData> slice = FakeCrossGrid::Section(0);
  slice->SetDimensions(240, 160, 1);
  slice->SetOrigin(-59.75, -39.75, 0);
  slice->AllocateScalars(VTK_SHORT, 1);
  std::fill_n(static_cast<short*>(slice->GetScalarPointer()), 240 * 160, short{0});
  ct_.view = view_.get();
  ct_.image = slice;

  Grid(2, 2, {100, 200, 300, 400}, 0);
  composer_->SendViewToFilm(IDC_VIEW_CROSS_CELL, false);
  EXPECT_TRUE(film_.links.CrossGridPending);
  Grid(2, 2, {100, 200, 300, 400}, 5);
  composer_->SendViewToFilm(IDC_VIEW_CROSS_CELL, false);
  ASSERT_EQ(composer_->PanBaseSectionSegments.size(), 2u);
  ASSERT_EQ(composer_->PanTickSegments.size(), 2u);
  ASSERT_EQ(composer_->PanBaseNumberLabels.size(), 2u);
  EXPECT_EQ(composer_->PanBaseNumberLabels[0].text, L"0");
  EXPECT_EQ(composer_->PanBaseNumberLabels[1].text, L"5");
  ASSERT_EQ(composer_->PanNumberLabels.size(), 0u);  // no panoramic image yet

  // Section 0 lies across the curve at x = -50 and reaches 10 mm further than section 1.
  const std::vector<double>& first = composer_->PanBaseSectionSegments[0];
  ASSERT_EQ(first.size(), 4u * 6);
  auto length = [&first](int i) {
    return std::hypot(first[6 * i + 3] - first[6 * i], first[6 * i + 4] - first[6 * i + 1]);
  };
  EXPECT_NEAR(length(0), 40, 1e-9);
  EXPECT_NEAR(length(1), 20, 1e-9);
  EXPECT_NEAR(first[0], -49.75, 1e-9);
  // The first tick crosses the whole band, the others only its foot.
  EXPECT_DOUBLE_EQ(composer_->PanTickSegments[0][1], 40);
  EXPECT_DOUBLE_EQ(composer_->PanTickSegments[0][7], -35);

  // The pan base image, sent now, carries both sets of lines at 1000 and both numbers.
  film_.links.CrossGridPlaced = true;
  composer_->SendViewToFilm(IDC_VIEW_PAN_SLICE, false);
  ASSERT_EQ(film_.images.size(), 3u);
  const RecordingFilm::Placed& panBase = film_.images[2];
  EXPECT_EQ(panBase.item.NumberLabels.size(), 2u);
  // Columns of the lines of sections 0 and 5 (x = -49.75 and -49.75 + 5 x 4 x 0.5 = -39.75).
  auto burnt = [&panBase](double x) {
    const int column = static_cast<int>((x + 59.75) / kSpacing + 0.5);
    int count = 0;
    for (int row = 0; row < panBase.item.Rows; ++row)
      count += panBase.pixels[static_cast<std::size_t>(row) * panBase.item.Columns + column] == 1000;
    return count;
  };
  EXPECT_GE(burnt(-49.75), 70);  // 40 mm line, 0.5 mm pixels
  EXPECT_GE(burnt(-39.75), 70);
  EXPECT_EQ(burnt(-30), 0);
}
