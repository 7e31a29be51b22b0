// Measurements burnt into a view's film image: real distance widgets of the measurement
// manager on a pixel-to-world window, the composer reading them for view 3048.
#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include <memory>
#include <optional>
#include <vector>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "measure/MeasureToolManager.h"
#include "print/compose/FilmComposer.h"
#include "views/ViewIds.h"
#include "FilmComposerFakes.h"
#include "tests/measure/ManagerTestScene.h"

namespace {

/// The axial view shows the slice of `shown`.
struct SliceCtPage : ICtPage {
  void SetCursorWidgetEnabled(bool) override {}
  void UpdatePanCurveWidget() override {}
  void Attach3DView() override {}
  void RenderViews() override {}
  bool GetViewResliceAxes(int viewId, vtkMatrix4x4* axes) const override {
    axes->DeepCopy(shown);
    return viewId == 3048;
  }
  vtkNew<vtkMatrix4x4> shown;
};

/// The measurement manager's scene with a film composer reading its measurements; the study
/// is restored after each test.
class ComposerScene : public measuretest::ManagerScene {
 protected:
  void SetUp() override {
    ManagerScene::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    saved_ = StudyInfo;
    savedWindowLevel_ = CurrentWindowLevel;
  }
  void TearDown() override {
    if (!saved_) return;
    composer_.reset();
    ManagerScene::TearDown();
    StudyInfo = *saved_;
    CurrentWindowLevel = savedWindowLevel_;
  }
  void MakeComposer(FilmComposerLinks links) {
    links.measurements = [this] { return manager_.get(); };
    composer_ = std::make_unique<FilmComposer>(std::move(links));
  }

  std::optional<StudyInfoRecord> saved_;
  WindowLevel savedWindowLevel_;
  std::unique_ptr<FilmComposer> composer_;
};

class FilmOverlayTest : public ComposerScene {
 protected:
  void SetUp() override {
    ComposerScene::SetUp();
    if (!saved_) return;
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = 1;
    FilmComposerLinks links;
    links.ctPage = [this] { return &ct_; };
    MakeComposer(std::move(links));
  }
  /// A finished distance from (x0, y0) to (x1, y1), made on the slice of matrix.
  void Distance(double x0, double y0, double x1, double y1, vtkMatrix4x4* matrix) {
    MeasureClick click = ClickAt(x0, y0);
    click.viewMatrix = matrix;
    DistanceTo(click, x1, y1);
  }
  /// A 101 x 101 image over world -50..50 whose largest value is maximum; its film pixels.
  vtkSmartPointer<vtkImageData> Image(short maximum) {
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(101, 101, 1);
    image->SetOrigin(-50, -50, 0);
    image->AllocateScalars(VTK_SHORT, 1);
    auto* p = static_cast<short*>(image->GetScalarPointer());
    for (int i = 0; i < 101 * 101; ++i) p[i] = 100;
    p[0] = maximum;
    pixels_.assign(101 * 101, 100);
    pixels_[100 * 101] = maximum;  // the bottom-left pixel, in the film's last row
    return image;
  }
  /// Whether row +- 1 (from the top) at the column holds value.
  bool BurntNear(int row, int column, std::int16_t value) const {
    for (int r = row - 1; r <= row + 1; ++r)
      if (pixels_[static_cast<std::size_t>(r) * 101 + column] == value) return true;
    return false;
  }
  int Burnt(std::int16_t value) const {
    int n = 0;
    for (auto v : pixels_) n += v == value;
    return n;
  }

  SliceCtPage ct_;
  std::vector<std::int16_t> pixels_;
};

}  // namespace

TEST_F(FilmOverlayTest, OnlyTheShownSlicesMeasurementsAreBurntAndLabelled) {
  vtkNew<vtkMatrix4x4> elsewhere;
  elsewhere->SetElement(2, 3, 7);
  Distance(-20, 0, 20, 0, ct_.shown);
  Distance(-20, 30, 20, 30, elsewhere);
  ASSERT_EQ(manager_->Active().size(), 2u);
  auto image = Image(3000);
  composer_->DrawMeasureOverlays(3048, image, pixels_.data());
  ASSERT_EQ(composer_->MeasureLabelList.size(), 1u);
  EXPECT_EQ(composer_->MeasureLabelList[0].text, L"40.00");
  // Flat: right of and below the middle of the line (column 50, row 50 from the top).
  EXPECT_NEAR(composer_->MeasureLabelList[0].x, 53, 1);
  EXPECT_NEAR(composer_->MeasureLabelList[0].y, 53, 1);
  EXPECT_GE(Burnt(5000), 35);  // the image's maximum is below 5000
  EXPECT_LE(Burnt(5000), 41);
  // The line crosses the middle rows; the other slice's line (about row 20) is not there.
  EXPECT_TRUE(BurntNear(50, 50, 5000));
  EXPECT_FALSE(BurntNear(20, 50, 5000));
}

TEST_F(FilmOverlayTest, BrightImagesBurnWithTheirMaximumAndOtherViewsNothing) {
  Distance(-20, 0, 20, 0, ct_.shown);
  auto image = Image(12000);
  composer_->DrawMeasureOverlays(3048, image, pixels_.data());
  EXPECT_GE(Burnt(12000), 35);
  pixels_.assign(pixels_.size(), 100);
  composer_->DrawMeasureOverlays(3051, image, pixels_.data());
  composer_->DrawMeasureOverlays(3083, image, pixels_.data());
  EXPECT_EQ(Burnt(100), 101 * 101);
}

TEST_F(FilmOverlayTest, XrayValuesAboveTheSignedRangeBurnAsTheFilmHoldsThem) {
  // A detector's 16 unsigned bits reach the film halved: 60000 is 30000 there (as a signed
  // value 60000 would be -5536, black lines on a bright image).
  Distance(-20, 0, 20, 0, ct_.shown);
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(101, 101, 1);
  image->SetOrigin(-50, -50, 0);
  image->AllocateScalars(VTK_UNSIGNED_SHORT, 1);
  auto* p = static_cast<unsigned short*>(image->GetScalarPointer());
  for (int i = 0; i < 101 * 101; ++i) p[i] = 40000;
  p[0] = 60000;
  pixels_.assign(101 * 101, 20000);
  pixels_[100 * 101] = 30000;
  composer_->DrawMeasureOverlays(3048, image, pixels_.data());
  EXPECT_GE(Burnt(30000), 35);
  EXPECT_EQ(Burnt(-5536), 0);
}

namespace {

/// A measurement drawn in a cell of the cross-section grid, the grid sent to a film page
/// that places it: three by two cells of 20 x 10 pixels from section 7, in the one cell of a
/// page where a section pixel becomes about 13 page pixels.
class GridLabelTest : public ComposerScene {
 protected:
  void SetUp() override {
    ComposerScene::SetUp();
    if (!saved_) return;
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = FakeCrossGrid::kSectionSpacing;
    CurrentWindowLevel = {1000, 4000};
    ct_.panModel = &model_;
    grid_.Show(ct_, model_, 3, 2, {100, 100, 100, 100, 100, 100}, 7);
    film_.placeOnPage = true;
    ASSERT_TRUE(film_.page.CreatePage(800, 1000, 100, 540, 720));
    ASSERT_TRUE(film_.page.ApplyGridLayout(1, 1, false));
    FilmComposerLinks links;
    links.filmPage = [this] { return &film_; };
    links.ctPage = [this] { return &ct_; };
    MakeComposer(std::move(links));
  }
  /// A distance from (x0, y0) to (x1, y1) (world mm of the centred section) in section s.
  void CellDistance(int s, double x0, double y0, double x1, double y1) {
    MeasureClick click = ClickAt(x0, y0, 3083);
    click.viewWindow = false;
    click.sectionIndex = s;
    DistanceTo(click, x1, y1);
  }
  /// The page rectangle of grid cell k: the composite (60 x 20) scaled into the page cell.
  FilmRect GridCellOnPage(int k) const {
    const FilmRect cell = film_.page.FilmCells()[0];
    const double scale = std::min(cell.Width() / 60.0, cell.Height() / 20.0);
    const int left = cell.left + static_cast<int>((cell.Width() - 60 * scale) / 2);
    const int top = cell.top + static_cast<int>((cell.Height() - 20 * scale) / 2);
    const int column = k % 3, row = k / 3;
    return {left + static_cast<int>(column * 20 * scale), top + static_cast<int>(row * 10 * scale),
            left + static_cast<int>((column + 1) * 20 * scale),
            top + static_cast<int>((row + 1) * 10 * scale)};
  }

  PanCurveModel model_;
  RecordingFilm film_;
  FakeCtPage ct_;
  FakeCrossGrid grid_;
};

}  // namespace

TEST_F(GridLabelTest, LabelOfAMeasurementAtTheCellsRightEdgeStaysInsideItsCell) {
  composer_->SendViewToFilm(IDC_VIEW_CROSS_CELL, false);
  ASSERT_EQ(film_.images.size(), 1u);
  const std::vector<std::int16_t> without = film_.page.Page();

  // In section 8 (the top middle cell) a line ending near the cell's right edge: its label
  // would start 2 pixels before the edge and run into section 9. Section 3 is not shown.
  CellDistance(8, 0, -2, 4, 1);
  CellDistance(3, -4, 0, 4, 0);
  composer_->SendViewToFilm(IDC_VIEW_CROSS_CELL, false);
  ASSERT_EQ(film_.images.size(), 2u);
  const FilmImageItem& item = film_.images[1].item;
  ASSERT_EQ(item.MeasureLabels.size(), 1u);
  const SMeasureInfo& label = item.MeasureLabels[0];
  EXPECT_EQ(label.text, L"5.00");
  // Moved back into the cell: to its left column, and (the cell being only 10 rows high) to
  // its top row, then 5 rows down off the corner.
  EXPECT_EQ(label.x, 20);
  EXPECT_EQ(label.y, 5);

  // Every page pixel the measurement changed (its line and its label) lies in its cell.
  const std::vector<std::int16_t>& with = film_.page.Page();
  const int width = 800;
  const FilmRect cell = GridCellOnPage(1);
  const FilmRect labelArea{cell.left, cell.top + 4 * (cell.Height() / 10),
                           cell.left + cell.Width() / 5, cell.top + 8 * (cell.Height() / 10)};
  int outside = 0, inLabel = 0, changed = 0;
  for (std::size_t i = 0; i < with.size(); ++i) {
    if (with[i] == without[i]) continue;
    ++changed;
    const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
    if (!cell.Contains(x, y)) ++outside;
    if (labelArea.Contains(x, y)) ++inLabel;
  }
  EXPECT_GT(changed, 0);
  EXPECT_EQ(outside, 0);
  EXPECT_GT(inLabel, 20) << "the label's text at the cell's left";
}
