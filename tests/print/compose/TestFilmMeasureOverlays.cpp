// Measurements burnt into a view's film image: real distance widgets of the measurement
// manager on a pixel-to-world window, the composer reading them for view 3048.
#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/core/AppGlobals.h"
#include "app/core/StudyInfo.h"
#include "measure/MeasureToolManager.h"
#include "print/compose/FilmComposer.h"
#include "tests/widgets/ContourTestScene.h"

namespace {
using contourtest::PixelWorldWindow;

struct NoDialogs : MeasureDialogs {
  bool EditMeasureInfo(std::wstring&, std::wstring&) override { return false; }
  bool AskNoteText(std::wstring&) override { return false; }
};
struct NoOwner : MeasureOwner {
  void ResetMeasureButtons() override {}
  void MeasurementCompleted() override {}
  vtkRenderWindowInteractor* View3DInteractor() override { return nullptr; }
  void ReprojectView(int) override {}
};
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

class FilmOverlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs a display";
    const char* source = std::getenv("TOLVANE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string path = std::string(source) + "/res/Config/Language/Tolvane_en.ini";
    LanguageFilePath = std::wstring(path.begin(), path.end());
    saved_ = StudyInfo;
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = 1;
    window_ = std::make_unique<PixelWorldWindow>();
    window_->Interactor->SetInteractorStyle(nullptr);
    window_->Render();
    manager_ = std::make_unique<MeasureToolManager>(owner_, dialogs_);
    composer_ = std::make_unique<FilmComposer>(FilmComposerLinks{
        {}, [this] { return &ct_; }, {}, [this] { return manager_.get(); }, {}, {}, {}, {}});
  }
  void TearDown() override {
    composer_.reset();
    manager_.reset();
    StudyInfo = saved_;
    LanguageFilePath.clear();
  }
  /// A finished distance from (x0, y0) to (x1, y1), made on the slice of matrix.
  void Distance(double x0, double y0, double x1, double y1, vtkMatrix4x4* matrix) {
    MeasureClick click;
    click.interactor = window_->Interactor;
    click.renderer = window_->Renderer;
    click.display[0] = PixelWorldWindow::X(x0);
    click.display[1] = PixelWorldWindow::Y(y0);
    click.clientWidth = 400;
    click.clientHeight = 300;
    click.viewId = 3048;
    click.viewMatrix = matrix;
    manager_->CreateLineDistance(click);
    const int x = PixelWorldWindow::X(x1), y = PixelWorldWindow::Y(y1);
    window_->Move(x, y);
    window_->LeftPress(x, y);
    window_->LeftRelease(x, y);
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

  StudyInfoRecord saved_;
  std::unique_ptr<PixelWorldWindow> window_;
  NoDialogs dialogs_;
  NoOwner owner_;
  SliceCtPage ct_;
  std::unique_ptr<MeasureToolManager> manager_;
  std::unique_ptr<FilmComposer> composer_;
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
