// Views of the real pages put on the film under Xvfb: the 2D page's X-ray view and the CT
// page's oblique views, each giving the film what the view shows.
#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageReslice.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <cmath>
#include <cstdint>
#include <memory>

#include "FilmComposerFakes.h"
#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "ports/PostedRecordCopy.h"
#include "data/CurrentVolume.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Window.h"
#include "print/compose/FilmComposer.h"
#include "print/compose/ViewCorners.h"
#include "tests/workspaces/ct/CtPageFixture.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "workspaces/ct/ObliquePipelines.h"
#include "workspaces/ui/C2DDialog.h"

namespace {

/// A composer that puts views on a recording film, reading the given pages.
std::unique_ptr<FilmComposer> ComposerFor(RecordingFilm& film, ICtPage* ct, I2DPage* page2D) {
  FilmComposerLinks links;
  links.filmPage = [&film] { return &film; };
  links.ctPage = [ct] { return ct; };
  links.page2D = [page2D] { return page2D; };
  links.rulerTicked = [] { return false; };
  return std::make_unique<FilmComposer>(std::move(links));
}

/// The view looks at (x, y) of its scene with parallel scale `scale`, rendered.
void LookAt(vtkMFCWindowZE& view, double x, double y, double scale) {
  vtkCamera* camera = view.GetRenderer()->GetActiveCamera();
  camera->ParallelProjectionOn();
  camera->SetFocalPoint(x, y, 0);
  camera->SetPosition(x, y, 100);
  camera->SetViewUp(0, 1, 0);
  camera->SetParallelScale(scale);
  view.GetRenderWindow()->Render();
}

constexpr int kXrayColumns = 120, kXrayRows = 80;
constexpr double kXraySpacing = 0.25;

/// The value of the X-ray test image at column x, row y (as stored).
std::int16_t XrayValue(int x, int y) { return static_cast<std::int16_t>(x + 200 * y); }

class XrayFilmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
    saved_ = StudyInfo;
    savedWindowLevel_ = CurrentWindowLevel;
    StudyInfo.DataKind = kDataKindPanoramic;
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = kXraySpacing;
    StudyInfo.Settings.PA_IMAGE_CAMERA_SCALE_FACTOR = 1.0f;
    StudyInfo.Settings.PRINT_PAN_REALSIZE = true;
    main_.SetRole(plat::WindowRole::Main);
    tab_ = std::make_unique<plat::Window>(&main_);
    tab_->setGeometry(0, 0, 600, 500);
    page_ = std::make_unique<C2DDialog>(tab_.get());
    ASSERT_TRUE(page_->Create());
    page_->setGeometry(0, 0, 600, 500);
    tab_->show();
    page_->ShowWindow(SW_SHOW);
    main_.resize(600, 500);
    main_.show();
    ASSERT_TRUE(plat::test::WaitUntil([&] {
      vtkMFCWindowZE* view = page_->GetView();
      if (!view->IsSetupDone()) return false;
      view->GetRenderWindow()->Render();
      const int* size = view->GetRenderer()->GetSize();
      return size[0] > 1 && size[1] > 1;
    }, 10000));
    // The image as the main window hands it over: centred on the origin.
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(kXrayColumns, kXrayRows, 1);
    image->SetSpacing(kXraySpacing, kXraySpacing, 1);
    image->SetOrigin(-(kXrayColumns - 1) * kXraySpacing / 2, -(kXrayRows - 1) * kXraySpacing / 2,
                     0);
    image->AllocateScalars(VTK_SHORT, 1);
    auto* p = static_cast<short*>(image->GetScalarPointer());
    for (int y = 0; y < kXrayRows; ++y)
      for (int x = 0; x < kXrayColumns; ++x) p[y * kXrayColumns + x] = XrayValue(x, y);
    CurrentWindowLevel = {3000, 9000};
    plat::SendMessage(page_->GetSafeHwnd(), UM_DATA_LOADED, zect::zd::VolumeToMessageParam(image),
                      0);
    plat::SendMessage(page_->GetSafeHwnd(), UM_2D_WINDOW_LEVEL, 9000, 3000);
    composer_ = ComposerFor(film_, nullptr, page_.get());
  }
  void TearDown() override {
    composer_.reset();
    page_.reset();
    tab_.reset();
    StudyInfo = saved_;
    CurrentWindowLevel = savedWindowLevel_;
  }

  StudyInfoRecord saved_;
  WindowLevel savedWindowLevel_;
  plat::Window main_;
  std::unique_ptr<plat::Window> tab_;
  std::unique_ptr<C2DDialog> page_;
  RecordingFilm film_;
  std::unique_ptr<FilmComposer> composer_;
};

TEST_F(XrayFilmTest, WholeImageGoesAsStoredWithTheViewsTextsAndRealSize) {
  LookAt(*page_->GetView(), 0, 0, 20);  // 40 mm high: more than the whole image
  composer_->SendViewToFilm(IDC_VIEW_XRAY, false);
  ASSERT_EQ(film_.images.size(), 1u);
  const RecordingFilm::Placed& placed = film_.images[0];
  ASSERT_EQ(placed.item.Columns, kXrayColumns);
  ASSERT_EQ(placed.item.Rows, kXrayRows);
  // The view shows the image turned about x: stored row 0 is its top row.
  EXPECT_EQ(placed.pixels.front(), XrayValue(0, 0));
  EXPECT_EQ(placed.pixels.back(), XrayValue(kXrayColumns - 1, kXrayRows - 1));
  EXPECT_EQ(placed.pixels[kXrayColumns], XrayValue(0, 1));
  EXPECT_TRUE(film_.grayDisplay);
  EXPECT_EQ(placed.item.WindowWidth, 9000);
  EXPECT_EQ(placed.item.WindowCenter, 3000);
  EXPECT_EQ(placed.item.TopLeftText, L"R");
  EXPECT_EQ(placed.item.TopRightText, L"L");
  EXPECT_TRUE(placed.item.BottomLeftText.empty());
  EXPECT_TRUE(placed.item.RealSize);
  EXPECT_DOUBLE_EQ(placed.item.PixelSpacing, kXraySpacing);
}

TEST_F(XrayFilmTest, ZoomedViewGivesItsVisiblePartTopRowFirst) {
  vtkMFCWindowZE& view = *page_->GetView();
  LookAt(view, 3, 2, 4);  // 8 mm high around (3, 2) of the view
  composer_->SendViewToFilm(IDC_VIEW_XRAY, false);
  ASSERT_EQ(film_.images.size(), 1u);
  const RecordingFilm::Placed& placed = film_.images[0];
  const int* size = view.GetRenderer()->GetSize();
  const double aspect = double(size[0]) / size[1];
  EXPECT_NEAR(placed.item.Rows, 8 / kXraySpacing, 1.5);
  EXPECT_NEAR(placed.item.Columns, 8 * aspect / kXraySpacing, 1.5);
  // The view's top-left corner (3 - 4 aspect, 6) shows image point (3 - 4 aspect, -6).
  const double originX = -(kXrayColumns - 1) * kXraySpacing / 2;
  const double originY = -(kXrayRows - 1) * kXraySpacing / 2;
  const int column = placed.pixels[0] % 200, row = placed.pixels[0] / 200;
  EXPECT_NEAR(column, (3 - 4 * aspect - originX) / kXraySpacing, 1.5);
  EXPECT_NEAR(row, (-6 - originY) / kXraySpacing, 1.5);
  // Further down the film, further down the view: larger stored rows.
  EXPECT_GT(placed.pixels[std::size_t(placed.item.Rows - 1) * placed.item.Columns], placed.pixels[0]);
}

TEST_F(XrayFilmTest, CephalometricImagesPrintRealSizeOnlyWhenAsked) {
  StudyInfo.DataKind = kDataKindCephalometric;
  StudyInfo.Settings.PRINT_CEPH_REALSIZE = false;
  LookAt(*page_->GetView(), 0, 0, 20);
  composer_->SendViewToFilm(IDC_VIEW_XRAY, false);
  ASSERT_EQ(film_.images.size(), 1u);
  EXPECT_FALSE(film_.images[0].item.RealSize);
  // A page that is not there sends nothing.
  composer_ = ComposerFor(film_, nullptr, nullptr);
  composer_->SendViewToFilm(IDC_VIEW_XRAY, false);
  EXPECT_EQ(film_.images.size(), 1u);
}

TEST_F(XrayFilmTest, UnsignedValuesAboveTheSignedRangeAreHalvedWithTheirWindow) {
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(40, 20, 1);
  image->SetSpacing(kXraySpacing, kXraySpacing, 1);
  image->SetOrigin(-39 * kXraySpacing / 2, -19 * kXraySpacing / 2, 0);
  image->AllocateScalars(VTK_UNSIGNED_SHORT, 1);
  auto* p = static_cast<unsigned short*>(image->GetScalarPointer());
  for (int i = 0; i < 40 * 20; ++i) p[i] = static_cast<unsigned short>(20000 + 50 * i);
  CurrentWindowLevel = {30000, 45000};
  plat::SendMessage(page_->GetSafeHwnd(), UM_DATA_LOADED, zect::zd::VolumeToMessageParam(image),
                    0);
  plat::SendMessage(page_->GetSafeHwnd(), UM_2D_WINDOW_LEVEL, 45000, 30000);
  LookAt(*page_->GetView(), 0, 0, 20);
  composer_->SendViewToFilm(IDC_VIEW_XRAY, false);
  ASSERT_EQ(film_.images.size(), 1u);
  const RecordingFilm::Placed& placed = film_.images[0];
  ASSERT_EQ(placed.pixels.size(), 40u * 20);
  EXPECT_EQ(placed.pixels.front(), 10000);
  EXPECT_EQ(placed.pixels.back(), (20000 + 50 * 799) / 2);  // 59950 as stored
  EXPECT_EQ(placed.item.WindowWidth, 22500);
  EXPECT_EQ(placed.item.WindowCenter, 15000);
}

class ObliqueFilmTest : public ctpagetest::CtPageFixture {
 protected:
  void BeforePageOpens() override {
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = 1.0;
  }
  bool ExtraViewsSetUp() const override {
    return page_->GetViewWindow(IDC_VIEW_OBLIQUE1)->IsSetupDone();
  }
  /// Opens the oblique views with the handle at (x, y) of the axial view.
  void OpenObliqueViewsAt(double x, double y) {
    ViewPickInfo pick;
    pick.viewId = IDC_VIEW_AXIAL;
    pick.worldX = x;
    pick.worldY = y;
    pick.window = page_->GetViewWindow(IDC_VIEW_AXIAL)->GetSafeHwnd();
    ASSERT_TRUE(PostRecordCopy(page_->GetSafeHwnd(), UM_OBLIQUE_SLICE_POINT, pick, 0));
    ASSERT_TRUE(plat::test::WaitUntil([&] { return page_->InObliqueLayout(); }));
  }
  /// Whether value is that of the slice image near its point under scene point (x, y) of the
  /// view (within a pixel each way): the view shows the image where it lies.
  static bool ShownNear(vtkImageData* slice, double x, double y, double value) {
    double origin[3], spacing[3];
    int extent[6];
    slice->GetOrigin(origin);
    slice->GetSpacing(spacing);
    slice->GetExtent(extent);
    const int i = static_cast<int>(std::floor((x - origin[0]) / spacing[0]));
    const int j = static_cast<int>(std::floor((y - origin[1]) / spacing[1]));
    for (int dj = -1; dj <= 2; ++dj)
      for (int di = -1; di <= 2; ++di) {
        const int a = i + di, b = j + dj;
        if (a < extent[0] || a > extent[1] || b < extent[2] || b > extent[3]) continue;
        if (slice->GetScalarComponentAsDouble(a, b, extent[4], 0) == value) return true;
      }
    return false;
  }
  RecordingFilm film_;
};

TEST_F(ObliqueFilmTest, EachObliqueViewGivesWhatItShows) {
  // Before the oblique views show a plane they have nothing to send.
  vtkNew<vtkMatrix4x4> none;
  EXPECT_FALSE(page_->GetViewResliceAxes(IDC_VIEW_OBLIQUE2, none));
  EXPECT_EQ(page_->GetFilmImage(IDC_VIEW_OBLIQUE2), nullptr);
  OpenObliqueViewsAt(4, 3);
  std::unique_ptr<FilmComposer> composer = ComposerFor(film_, page_.get(), nullptr);
  film_.links.PanBasePlaced = true;
  film_.links.PanBaseCell = 2;
  for (int view = 0; view < 3; ++view) {
    SCOPED_TRACE(view);
    const int viewId = IDC_VIEW_OBLIQUE1 + view;
    vtkMFCWindowZE& window = *page_->GetViewWindow(viewId);
    // Zoomed in beside the plane's origin: only part of the slice shows.
    LookAt(window, -2, 1, 3);
    // Its measurements are compared with the plane it shows.
    vtkNew<vtkMatrix4x4> shown;
    ASSERT_TRUE(page_->GetViewResliceAxes(viewId, shown));
    double axes[16];
    page_->ObliqueChains().Axes(view, axes);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(shown->GetData()[i], axes[i]) << i;
    const std::size_t before = film_.images.size();
    composer->SendViewToFilm(viewId, false);
    ASSERT_EQ(film_.images.size(), before + 1);
    const RecordingFilm::Placed& placed = film_.images.back();
    EXPECT_NEAR(placed.item.Rows, 6, 1.5);
    // Its top-left pixel is the slice's pixel under the view's top-left corner.
    double lowerLeft[2], upperRight[2];
    FilmViewCorners(window.GetRenderer(), lowerLeft, upperRight);
    vtkImageData* slice = page_->ObliqueChains().Reslice(view)->GetOutput();
    EXPECT_TRUE(ShownNear(slice, lowerLeft[0], upperRight[1], placed.pixels[0]))
        << placed.pixels[0];
    const std::size_t last = placed.pixels.size() - 1;
    EXPECT_TRUE(ShownNear(slice, upperRight[0], lowerLeft[1], placed.pixels[last]))
        << placed.pixels[last];
    EXPECT_EQ(placed.item.BottomLeftText, L"T:1.00mm");
    // An oblique send starts the linked images again.
    EXPECT_FALSE(film_.links.PanBasePlaced);
    EXPECT_EQ(film_.links.PanBaseCell, -1);
  }
}

}  // namespace
