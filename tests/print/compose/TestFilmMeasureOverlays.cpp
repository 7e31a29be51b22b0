// Measurements burnt into a view's film image: real distance widgets of the measurement
// manager on a pixel-to-world window, the composer reading them for the view sent; their
// labels placed on a film page.
#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "measure/MeasureToolManager.h"
#include "print/compose/FilmComposer.h"
#include "views/ViewIds.h"
#include "views/ViewTestRig.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "FilmComposerFakes.h"
#include "tests/measure/ManagerTestScene.h"

namespace {

/// View shownView (the axial view unless told) shows the slice of `shown`.
struct SliceCtPage : ICtPage {
  void SetCursorWidgetEnabled(bool) override {}
  void UpdatePanCurveWidget() override {}
  void Attach3DView() override {}
  void RenderViews() override {}
  bool GetViewResliceAxes(int viewId, vtkMatrix4x4* axes) const override {
    axes->DeepCopy(shown);
    return viewId == shownView;
  }
  vtkNew<vtkMatrix4x4> shown;
  int shownView = IDC_VIEW_AXIAL;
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
  /// A finished distance from (x0, y0) to (x1, y1), made in view viewId on the slice of
  /// matrix.
  void Distance(double x0, double y0, double x1, double y1, vtkMatrix4x4* matrix,
                int viewId = IDC_VIEW_AXIAL) {
    MeasureClick click = ClickAt(x0, y0, viewId);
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

TEST_F(FilmOverlayTest, EveryViewShowingAPlaneBurnsTheMeasurementsOfItsPlane) {
  // The oblique views and the pan base slice as well as the slice views: a view left out
  // would give its measurements to the film never.
  for (int viewId : {IDC_VIEW_AXIAL, IDC_VIEW_SAGITTAL, IDC_VIEW_CORONAL, IDC_VIEW_OBLIQUE1,
                     IDC_VIEW_OBLIQUE2, IDC_VIEW_OBLIQUE3, IDC_VIEW_PAN_SLICE}) {
    SCOPED_TRACE(viewId);
    manager_->RemoveAll();
    ct_.shownView = viewId;
    vtkNew<vtkMatrix4x4> elsewhere;
    elsewhere->SetElement(2, 3, 7);
    Distance(-20, 0, 20, 0, ct_.shown, viewId);
    Distance(-20, 30, 20, 30, elsewhere, viewId);
    auto image = Image(3000);
    composer_->DrawMeasureOverlays(viewId, image, pixels_.data());
    ASSERT_EQ(composer_->MeasureLabelList.size(), 1u);
    EXPECT_EQ(composer_->MeasureLabelList[0].text, L"40.00");
    EXPECT_TRUE(BurntNear(50, 50, 5000));
    EXPECT_FALSE(BurntNear(20, 50, 5000));
  }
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

namespace {

/// The CT page of a real axial view window, showing its image on the slice of `shown`.
struct AxialCtPage : FakeCtPage {
  bool GetViewResliceAxes(int viewId, vtkMatrix4x4* axes) const override {
    axes->DeepCopy(shown);
    return viewId == IDC_VIEW_AXIAL;
  }
  vtkNew<vtkMatrix4x4> shown;
};

/// An axial view window of the rig, 40 mm high around the origin of a uniform image of
/// 0.5 mm pixels, sent to the left cell of a film of one row and two columns that places
/// it; the measurements are the manager's, made on the slice the view shows.
class EdgeLabelTest : public ComposerScene {
 protected:
  static constexpr int kPageWidth = 1600;

  void SetUp() override {
    ComposerScene::SetUp();
    if (!saved_) return;
    if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = 0.5;
    CurrentWindowLevel = {1000, 4000};
    rig_ = std::make_unique<viewtest::Rig>();
    view_ = std::make_unique<vtkMFCWindowZE>(rig_->pane, IDC_VIEW_AXIAL);
    rig_->pane->SetViewHwnd(view_->GetSafeHwnd());
    view_->show();
    view_->RequestSetup();
    rig_->Pump();
    vtkCamera* camera = view_->GetRenderer()->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetFocalPoint(0, 0, 0);
    camera->SetPosition(0, 0, 100);
    camera->SetViewUp(0, 1, 0);
    camera->SetParallelScale(20);
    view_->GetRenderWindow()->Render();
    image_ = vtkSmartPointer<vtkImageData>::New();
    image_->SetDimensions(200, 160, 1);
    image_->SetSpacing(0.5, 0.5, 1);
    image_->AllocateScalars(VTK_SHORT, 1);
    std::fill_n(static_cast<short*>(image_->GetScalarPointer()), 200 * 160, 1000);
    ct_.view = view_.get();
    ct_.image = image_;
    film_.placeOnPage = true;
    ASSERT_TRUE(film_.page.CreatePage(kPageWidth, 2400, 200, 540, 720));
    ASSERT_TRUE(film_.page.ApplyGridLayout(1, 2, false));
    ASSERT_TRUE(film_.page.SelectCell(0));
    FilmComposerLinks links;
    links.filmPage = [this] { return &film_; };
    links.ctPage = [this] { return &ct_; };
    MakeComposer(std::move(links));
  }
  void TearDown() override {
    view_.reset();
    rig_.reset();
    ComposerScene::TearDown();
  }
  /// The right edge of what the view shows, in world mm.
  double ShownRight() const {
    const int* size = view_->GetRenderer()->GetSize();
    return 20.0 * size[0] / size[1];
  }
  /// A flat distance from (x0, 0) to (x1, 0), the only measurement, made on the shown slice.
  void OnlyDistance(double x0, double x1) {
    manager_->RemoveAll();
    MeasureClick click = ClickAt(x0, 0);
    click.viewMatrix = ct_.shown;
    DistanceTo(click, x1, 0);
  }
  /// The page after the view is sent.
  std::vector<std::int16_t> Sent() {
    composer_->SendViewToFilm(IDC_VIEW_AXIAL, false);
    return film_.page.Page();
  }
  /// The box of the page pixels a flat distance's label changed: those that differ from
  /// `without` in the rows below the first band of changed rows (its line).
  static FilmRect LabelInk(const std::vector<std::int16_t>& with,
                           const std::vector<std::int16_t>& without) {
    const int rows = static_cast<int>(with.size()) / kPageWidth;
    auto changed = [&](int x, int y) {
      const std::size_t i = static_cast<std::size_t>(y) * kPageWidth + x;
      return with[i] != without[i];
    };
    auto rowChanged = [&](int y) {
      for (int x = 0; x < kPageWidth; ++x)
        if (changed(x, y)) return true;
      return false;
    };
    int y = 0;
    while (y < rows && !rowChanged(y)) ++y;  // above the line
    while (y < rows && rowChanged(y)) ++y;   // the line
    FilmRect box{kPageWidth, rows, -1, -1};
    for (; y < rows; ++y)
      for (int x = 0; x < kPageWidth; ++x)
        if (changed(x, y)) {
          box.left = std::min(box.left, x);
          box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1);
          box.bottom = std::max(box.bottom, y + 1);
        }
    return box;
  }

  std::unique_ptr<viewtest::Rig> rig_;
  std::unique_ptr<vtkMFCWindowZE> view_;
  vtkSmartPointer<vtkImageData> image_;
  RecordingFilm film_;
  AxialCtPage ct_;
};

}  // namespace

TEST_F(EdgeLabelTest, ALabelAtTheCellsRightEdgeIsDrawnWholeInsideTheCell) {
  const std::vector<std::int16_t> without = Sent();
  ASSERT_EQ(film_.images.size(), 1u);
  // The same value in the middle of the view and with its label a few image pixels before
  // the view's right edge, where the text runs past the cell's edge.
  OnlyDistance(-2, 2);
  const FilmRect middle = LabelInk(Sent(), without);
  const double right = std::floor(ShownRight()) - 1;
  OnlyDistance(right - 4, right);
  const std::vector<std::int16_t> atEdge = Sent();
  ASSERT_EQ(film_.images.size(), 3u);
  ASSERT_EQ(film_.images[2].item.MeasureLabels.size(), 1u);
  EXPECT_EQ(film_.images[2].item.MeasureLabels[0].text, L"4.00");
  const FilmRect edge = LabelInk(atEdge, without);
  ASSERT_FALSE(middle.IsEmpty());
  ASSERT_FALSE(edge.IsEmpty());

  const FilmRect cell = film_.page.FilmCells()[0];
  EXPECT_TRUE(cell.Contains(edge.left, edge.top) && cell.Contains(edge.right - 1, edge.bottom - 1))
      << edge.left << " " << edge.right << " in " << cell.left << " " << cell.right;
  EXPECT_NEAR(edge.Width(), middle.Width(), 1) << "the label is cut";
  EXPECT_NEAR(edge.Height(), middle.Height(), 1);
  // Moved in no further than it needs: near the cell's right edge still.
  EXPECT_GT(edge.right, cell.right - middle.Width());
}
