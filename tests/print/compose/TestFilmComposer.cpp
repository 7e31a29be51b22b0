// The film composer under Xvfb: a view window of the rig shows a known image; the composer
// crops it to what the view shows and hands it to a recording film page.
#include <gtest/gtest.h>

#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <cmath>
#include <memory>
#include <optional>

#include <filesystem>

#include "basics/AppGlobals.h"
#include "basics/AppPaths.h"
#include "basics/StudyInfo.h"
#include "print/FilmPage.h"
#include "print/FilmSetup.h"
#include "print/compose/FilmComposer.h"
#include "print/compose/ScreenCaptureCommands.h"
#include "FilmComposerFakes.h"
#include "support/ScratchFolder.h"
#include "views/ViewSnapshot.h"
#include "views/ViewIds.h"
#include "views/ViewTestRig.h"
#include "views/ui/vtkMFCWindowZE.h"

namespace {

// The test image measures 100 x 80 mm (200 x 0.5 by 160 x 0.5).
constexpr int kColumns = 200, kRows = 160;
constexpr double kSpacing = 0.5;

// Holds a film composer wired to a recording film page and a fake CT page, plus the globals and
// view windows it works with. Tests make the view they need, send it, and look at what film_ and
// messages_ have collected.
class FilmComposerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip leaves before rig_ is made, and TearDown uses that to tell that nothing was set up.
    if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
    saved_ = StudyInfo;
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = kSpacing;
    // Centre 1000 and width 4000, which the axial test expects to find on the placed item.
    CurrentWindowLevel = {1000, 4000};
    rig_ = std::make_unique<viewtest::Rig>();
    image_ = vtkSmartPointer<vtkImageData>::New();
    image_->SetDimensions(kColumns, kRows, 1);
    image_->SetSpacing(kSpacing, kSpacing, 1);
    image_->AllocateScalars(VTK_SHORT, 1);
    auto* p = static_cast<short*>(image_->GetScalarPointer());
    // Each pixel holds its own index, so a value tells where it came from: 19875 is column 75
    // (19875 % 200) of row 99 (19875 / 200). The largest, 199 + 200 x 159 = 31999, still fits a
    // short; a larger image could overflow it.
    for (int y = 0; y < kRows; ++y)
      for (int x = 0; x < kColumns; ++x) p[y * kColumns + x] = static_cast<short>(x + kColumns * y);
    ct_.image = image_;
    // The links are callbacks that look at the fixture when called, so the composer can be built
    // before any view exists. The 3D link gives null until view3D_ is made.
    composer_ = std::make_unique<FilmComposer>(FilmComposerLinks{
        [this] { return &film_; }, [this] { return &ct_; },
        [this]() -> vtkRenderer* { return view3D_ ? view3D_->GetRenderer() : nullptr; },
        {}, [this] { ++printTabShown_; }, [] { return true; }, [this](const wchar_t* key) {
          messages_.push_back(key);
        },
        {}});
  }
  void TearDown() override {
    // After a skip saved_ was never filled, and restoring it would overwrite StudyInfo with a
    // record that was never read from it.
    if (!rig_) return;
    // The views were built on the rig's pane, so they go before the rig.
    view_.reset();
    view3D_.reset();
    rig_.reset();
    StudyInfo = saved_;
  }
  // Makes a window in the given slot, replacing the one held there, and pumps the rig after the
  // setup request so that the caller gets a window that has had its messages handled.
  vtkMFCWindowZE& MakeView(int id, std::unique_ptr<vtkMFCWindowZE>& slot) {
    slot = std::make_unique<vtkMFCWindowZE>(rig_->pane, id);
    rig_->pane->SetViewHwnd(slot->GetSafeHwnd());
    slot->show();
    slot->RequestSetup();
    rig_->Pump();
    return *slot;
  }
  /// The axial view looks at (cx, cy) with a parallel scale (half the shown height, mm).
  vtkMFCWindowZE& AxialView(double cx, double cy, double scale) {
    vtkMFCWindowZE& view = MakeView(IDC_VIEW_AXIAL, view_);
    vtkCamera* camera = view.GetRenderer()->GetActiveCamera();
    camera->ParallelProjectionOn();
    camera->SetFocalPoint(cx, cy, 0);
    // Straight above the focal point with y up, so the view is not tilted against the image.
    camera->SetPosition(cx, cy, 100);
    camera->SetViewUp(0, 1, 0);
    camera->SetParallelScale(scale);
    view.GetRenderWindow()->Render();
    // The fake page holds a plain pointer to a window that view_ owns. A second call replaces the
    // window, so the pointer has to be set anew each time.
    ct_.view = &view;
    return view;
  }

  StudyInfoRecord saved_;
  std::unique_ptr<viewtest::Rig> rig_;
  std::unique_ptr<vtkMFCWindowZE> view_, view3D_;
  vtkSmartPointer<vtkImageData> image_;
  RecordingFilm film_;
  FakeCtPage ct_;
  std::unique_ptr<FilmComposer> composer_;
  int printTabShown_ = 0;
  std::vector<std::wstring> messages_;
};

}  // namespace

// The view is off centre and shows 30 mm of the 80 mm image height, so about 60 of its 160 rows
// should arrive. The width follows from the window's real aspect ratio, which the test reads
// instead of assuming.
TEST_F(FilmComposerTest, ZoomedPannedViewGivesItsVisiblePartWithItsTexts) {
  vtkMFCWindowZE& view = AxialView(10, -5, 15);
  view.slabThickness = 0.1;  // thinner than a pixel
  composer_->SendViewToFilm(IDC_VIEW_AXIAL, false);
  ASSERT_EQ(film_.images.size(), 1u);
  EXPECT_EQ(printTabShown_, 1);
  const RecordingFilm::Placed& placed = film_.images[0];
  const int* size = view.GetRenderer()->GetSize();
  const double aspect = double(size[0]) / size[1];
  // 30 mm high and 30 x aspect mm wide, in pixels of 0.5 mm.
  EXPECT_NEAR(placed.item.Rows, 30 / kSpacing, 1.5);
  EXPECT_NEAR(placed.item.Columns, 30 * aspect / kSpacing, 1.5);
  // Its top-left pixel is the image's pixel under the view's top-left corner (the image is
  // centred: world 0 is column 99.5, row 79.5).
  const int column = placed.pixels[0] % kColumns, row = placed.pixels[0] / kColumns;
  EXPECT_NEAR(column, (10 - 15 * aspect) / kSpacing + 99.5, 1.5);
  // The view's top edge is at y = -5 + 15 = 10 mm, which is row 10 / 0.5 + 79.5 = 99.5. The film's
  // first row is thus the highest image row shown, and the rows run down from there.
  EXPECT_NEAR(row, (-5 + 15) / kSpacing + 79.5, 1.5);
  EXPECT_EQ(placed.item.WindowWidth, 4000);
  EXPECT_EQ(placed.item.WindowCenter, 1000);
  EXPECT_EQ(placed.item.BottomLeftText, L"T:0.50mm");
  // The send also writes to the view: the slab of 0.1 mm is raised to the pixel spacing, and the
  // text above shows the raised value.
  EXPECT_DOUBLE_EQ(view.slabThickness, kSpacing);
  EXPECT_TRUE(placed.item.Ruler);
  EXPECT_DOUBLE_EQ(placed.item.PixelSpacing, kSpacing);
  EXPECT_EQ(film_.colours.columns, placed.item.Columns);
}

TEST_F(FilmComposerTest, AxialSendClearsTheLinkedImages) {
  AxialView(0, 0, 40);
  // Everything an axial send should reset is first given a value other than its cleared one, so
  // that the checks cannot pass on defaults.
  film_.links.PanBasePlaced = film_.links.CrossGridPending = true;
  film_.links.PanBaseCell = 2;
  film_.links.PanViewCell = 3;
  film_.page.NumberLabels.push_back({});
  // Six numbers make one segment: the x, y, z of its start, then of its end.
  composer_->PanBaseSectionSegments.push_back({0, 0, 0, 1, 1, 1});
  composer_->SendViewToFilm(IDC_VIEW_AXIAL, false);
  const FilmLinkedCells& links = film_.links;
  EXPECT_FALSE(links.PanBasePlaced || links.PanBasePending || links.PanViewPlaced ||
               links.PanViewPending || links.CrossGridPlaced || links.CrossGridPending);
  // -1 stands for no cell, as 0 could be a real index.
  EXPECT_EQ(links.PanBaseCell, -1);
  EXPECT_EQ(links.PanViewCell, -1);
  EXPECT_TRUE(film_.page.NumberLabels.empty());
  EXPECT_TRUE(composer_->PanBaseSectionSegments.empty());
}

TEST_F(FilmComposerTest, NothingVisibleNothingSentAndBusyPageRefuses) {
  // The view covers y from 490 to 510 mm, while the image ends 40 mm from its centre.
  AxialView(500, 500, 10);  // far beside the image
  composer_->SendViewToFilm(IDC_VIEW_AXIAL, false);
  EXPECT_TRUE(film_.images.empty());
  EXPECT_TRUE(messages_.empty());
  AxialView(0, 0, 40);
  film_.busy = true;
  composer_->SendViewToFilm(IDC_VIEW_AXIAL, false);
  EXPECT_TRUE(film_.images.empty());
  // Cleared first, or the busy page would be the reason that nothing is placed.
  film_.busy = false;
  // A share without a database link fails with its message and places nothing.
  composer_->SendViewToFilm(IDC_VIEW_AXIAL, true);
  EXPECT_TRUE(film_.images.empty());
  // Exactly one message also shows that the refusal by the busy page was silent.
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], L"IDD102_1202");
}

TEST_F(FilmComposerTest, The3DViewGoesInColour) {
  vtkMFCWindowZE& view = MakeView(IDC_VIEW_3D, view3D_);
  // Pure red gives a known colour and a known grey value to look for.
  view.GetRenderer()->SetBackground(1, 0, 0);
  view.GetRenderWindow()->Render();
  composer_->SendViewToFilm(IDC_VIEW_3D, false);
  ASSERT_EQ(film_.images.size(), 1u);
  const RecordingFilm::Placed& placed = film_.images[0];
  // Centre 16384 and width 32768 span 0 to 32768, in place of the 4000 wide window of the CT
  // images.
  EXPECT_EQ(placed.item.WindowWidth, 32768);
  EXPECT_EQ(placed.item.WindowCenter, 16384);
  EXPECT_TRUE(film_.colorPlacement);
  ASSERT_EQ(film_.colours.columns, placed.item.Columns);
  const std::size_t middle = std::size_t(placed.item.Rows / 2) * placed.item.Columns +
                             placed.item.Columns / 2;
  // The grey pixel is the red level 255 times 38, or 9690, which lies within that window.
  EXPECT_EQ(placed.pixels[middle], 38 * 255);
  // The colour source has four bytes per pixel with red at offset 2, so its index is four times
  // that of the grey pixel.
  EXPECT_EQ(film_.colours.pixels[middle * 4 + 2], 255);  // red
  EXPECT_EQ(film_.colours.pixels[middle * 4 + 0], 0);

  // A share of the 3D view leaves the colours off for the next image.
  film_.colorPlacement = false;
  composer_->SendViewToFilm(IDC_VIEW_3D, true);
  EXPECT_FALSE(film_.colorPlacement);
}

TEST(FilmComposerRules, MeasurementsShowOnTheirOwnSliceOnly) {
  vtkNew<vtkMatrix4x4> shown, same, other;
  // Element (2, 3) is the z of the slice position. The other slice lies 1 mm further along.
  shown->SetElement(2, 3, 12.5);
  same->DeepCopy(shown);
  other->DeepCopy(shown);
  other->SetElement(2, 3, 13.5);
  EXPECT_TRUE(FilmComposer::IsOnCurrentSlice(IDC_VIEW_AXIAL, shown->GetData(), same->GetData()));
  EXPECT_FALSE(FilmComposer::IsOnCurrentSlice(IDC_VIEW_AXIAL, shown->GetData(), other->GetData()));
  EXPECT_FALSE(FilmComposer::IsOnCurrentSlice(IDC_VIEW_AXIAL, nullptr, same->GetData()));
  // A turned slice through the same point is another plane.
  vtkNew<vtkMatrix4x4> turned;
  turned->DeepCopy(shown);
  turned->SetElement(0, 0, 0);
  turned->SetElement(0, 1, 1);
  turned->SetElement(1, 0, 1);
  turned->SetElement(1, 1, 0);
  // The third column is the slice normal, here (0.6, 0, 0.8) and still of length 1. The position
  // is left as it was, so only the direction can tell the two planes apart.
  turned->SetElement(0, 2, 0.6);
  turned->SetElement(2, 2, 0.8);
  EXPECT_FALSE(FilmComposer::IsOnCurrentSlice(IDC_VIEW_AXIAL, shown->GetData(), turned->GetData()));
  // These views refuse even a matching slice.
  for (int id : {IDC_VIEW_3D, IDC_VIEW_PANORAMA, IDC_VIEW_CROSS_CELL, IDC_VIEW_XRAY})
    EXPECT_FALSE(FilmComposer::IsOnCurrentSlice(id, shown->GetData(), same->GetData())) << id;
  // An id that is none of the known views accepts even a slice that differs.
  EXPECT_TRUE(FilmComposer::IsOnCurrentSlice(1234, shown->GetData(), other->GetData()));
}

TEST(ScreenCapture, NamedByTheTimeInsideThePictureFolder) {
  if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
  ScratchFolder scratch("screen-capture");
  const std::wstring savedRoot = AppPaths::GetInstallRoot();
  AppPaths::SetInstallRoot(scratch.Path().wstring());
  SnapshotTime time;
  // Single-digit parts show that the file name carries no padding zeros: 2021-2-3_9-5-7.42.
  time.year = 2021, time.month = 2, time.day = 3, time.hour = 9, time.minute = 5;
  time.second = 7, time.millisecond = 42;
  std::vector<std::wstring> opened;
  const std::filesystem::path data = scratch.Path() / "data";
  std::filesystem::create_directories(data);
  // The names contain characters such as ? and | as well as ".." steps that would climb out of the
  // folder if used as they are.
  const std::wstring path = CaptureScreenTo(
      data.wstring(), L"a?b|c/../..", L"..", time,
      [&opened](const std::wstring& p) { opened.push_back(p); }, 0);
  // Restored before the first assertion, since a failing ASSERT leaves the test at once and would
  // keep the scratch root for later tests.
  AppPaths::SetInstallRoot(savedRoot);
  const std::filesystem::path file(path);
  EXPECT_EQ(file.filename(), "2021-2-3_9-5-7.42.bmp");
  ASSERT_TRUE(std::filesystem::exists(file)) << file;
  // The file lies below <data>/Picture however the names read.
  const std::filesystem::path inside = std::filesystem::weakly_canonical(file).lexically_relative(
      std::filesystem::weakly_canonical(data / "Picture"));
  EXPECT_FALSE(inside.empty());
  // A relative path starting with ".." would mean the file lies outside Picture. Both sides are
  // made canonical first, so links in the scratch path do not disturb the comparison.
  EXPECT_NE(*inside.begin(), "..");
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], path);
}

TEST(ScreenCapture, WindowCaptureArmsItsTool) {
  // The tool is a global: cleared before, so that 1224 can only come from the call, and cleared
  // after, so that no later test starts with it armed.
  CurrentTool = 0;
  OnWindowCapture();
  EXPECT_EQ(CurrentTool, 1224);
  CurrentTool = 0;
}
