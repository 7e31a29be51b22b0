// The CT page's automatic arch under Xvfb: on a volume holding a horseshoe of bone and teeth
// the command makes a panoramic curve from the 13 mm axial slab and keeps it until deleted;
// without an arch it fails silently and leaves the page as it was. An unsigned volume gets its
// arch as a signed one does.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <opencv2/imgproc.hpp>
#include <vtkImageData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include "basics/StudyInfo.h"
#include "panorama/ArchDetection.h"
#include "panorama/PanCurveModel.h"
#include "platform/core/PrivateMessages.h"
#include "tests/workspaces/ct/ArchVolume.h"
#include "tests/workspaces/ct/CtPageFixture.h"
#include "views/ViewIds.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "workspaces/ct/ui/C3DDialog.h"

namespace {

using ctpagetest::ArchVolume;
using ctpagetest::kSide;
using ctpagetest::kSlices;
using ctpagetest::kSpacing;

/// The same grid of one value: no arch anywhere.
vtkSmartPointer<vtkImageData> PlainVolume() {
  auto volume = ArchVolume();
  auto* voxels = static_cast<short*>(volume->GetScalarPointer());
  std::fill(voxels, voxels + kSide * kSide * kSlices, 300);
  return volume;
}

/// The volume as an unsigned series with Rescale Intercept 0 gives it: every value 1000 higher.
vtkSmartPointer<vtkImageData> UnsignedArchVolume() {
  auto signedVolume = ArchVolume();
  auto volume = vtkSmartPointer<vtkImageData>::New();
  volume->CopyStructure(signedVolume);
  volume->AllocateScalars(VTK_UNSIGNED_SHORT, 1);
  const auto* from = static_cast<const short*>(signedVolume->GetScalarPointer());
  auto* to = static_cast<unsigned short*>(volume->GetScalarPointer());
  for (vtkIdType i = 0; i < volume->GetNumberOfPoints(); ++i)
    to[i] = static_cast<unsigned short>(from[i] + 1000);
  return volume;
}

/// Three nodes far apart in the axial slab's pixels.
const std::vector<cv::Point> kUserCurve = {{40, 40}, {128, 200}, {216, 40}};

class CtPageArchTest : public ctpagetest::CtPageFixture {
 protected:
  void BeforePageOpens() override {
    StudyInfo.Settings.CROSS_WINDOW_COL = 5;
    StudyInfo.Settings.SLICE_LENGTH = 30;
    StudyInfo.Settings.SLICE_SPACEBETWEEN = 4;
    StudyInfo.Settings.PAN_PROCESSED = false;
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = kSpacing;
    width_ = 1000;
    height_ = 800;
  }
  bool ExtraViewsSetUp() const override {
    vtkMFCWindowZE* panorama = page_->GetViewWindow(IDC_VIEW_PANORAMA);
    return panorama && panorama->IsSetupDone();
  }
  vtkSmartPointer<vtkImageData> VolumeToLoad() override { return ArchVolume(); }

  PanCurveModel& Model() { return *page_->GetPanCurveModel(); }
  double AxialSlab() { return 2 * page_->GetSlabHalfThickness(0); }
  void Send(UINT message) { plat::SendMessage(page_->GetSafeHwnd(), message, 0, 0); }
};

TEST_F(CtPageArchTest, TheArchBecomesThePanoramicCurveUntilItIsDeleted) {
  page_->AutoDetectArchCurve();
  ASSERT_EQ(Model().totalPanCount, 1);
  EXPECT_EQ(Model().currentIndex, 0);
  EXPECT_TRUE(page_->IsAutoArchCurve());
  EXPECT_TRUE(page_->IsPanoramaLayoutShown());
  EXPECT_DOUBLE_EQ(AxialSlab(), kArchSlabThickness);
  // The axial view's own thickness says so: its slider and its film label.
  EXPECT_DOUBLE_EQ(page_->GetViewWindow(IDC_VIEW_AXIAL)->slabThickness, kArchSlabThickness);
  EXPECT_DOUBLE_EQ(page_->GetViewWindow(IDC_VIEW_PANORAMA)->slabThickness, 24);
  EXPECT_NE(page_->GetCachedArchLevel(), C3DDialog::kArchLevelUnknown);
  EXPECT_DOUBLE_EQ(page_->GetCrossPoint()[2], page_->GetCachedArchLevel());

  // Three nodes in the axial view's frame: the front near the middle column, well before
  // (larger y than) the two ends.
  vtkPolyData* nodes = Model().GetPan(0)->nodes;
  ASSERT_EQ(nodes->GetNumberOfPoints(), 3);
  double left[3], front[3], right[3];
  nodes->GetPoint(0, left);
  nodes->GetPoint(1, front);
  nodes->GetPoint(2, right);
  EXPECT_LT(left[0], -30);
  EXPECT_GT(right[0], 30);
  EXPECT_NEAR(front[0], 0, 5);
  EXPECT_GT(front[1], left[1] + 50);
  EXPECT_GT(front[1], right[1] + 50);

  // A second command while the curve is active does nothing.
  PanNode* made = Model().GetPan(0);
  page_->AutoDetectArchCurve();
  EXPECT_EQ(Model().totalPanCount, 1);
  EXPECT_EQ(Model().GetPan(0), made);
  EXPECT_DOUBLE_EQ(AxialSlab(), kArchSlabThickness);

  // Deleting it clears the flag and the slab; then the command works again.
  Send(UM_PAN_DELETE);
  EXPECT_EQ(Model().totalPanCount, 0);
  EXPECT_FALSE(page_->IsAutoArchCurve());
  EXPECT_DOUBLE_EQ(AxialSlab(), 0);
  EXPECT_DOUBLE_EQ(page_->GetViewWindow(IDC_VIEW_AXIAL)->slabThickness, kSpacing);
  page_->AutoDetectArchCurve();
  EXPECT_EQ(Model().totalPanCount, 1);
  EXPECT_TRUE(page_->IsAutoArchCurve());
}

TEST_F(CtPageArchTest, ReplacesTheCurrentCurve) {
  // A curve of the user's (made the same way), current and beyond the defaults.
  vtkImageData* slab = page_->GetThickSlabModel().SlabImages[0];
  ASSERT_TRUE(page_->ArchPointsToCurve(slab, kUserCurve));
  ASSERT_EQ(Model().totalPanCount, 1);
  EXPECT_FALSE(page_->IsAutoArchCurve());
  double userFront[3];
  Model().GetPan(0)->nodes->GetPoint(1, userFront);

  page_->AutoDetectArchCurve();
  ASSERT_EQ(Model().totalPanCount, 1);
  EXPECT_TRUE(page_->IsAutoArchCurve());
  double front[3];
  Model().GetPan(0)->nodes->GetPoint(1, front);
  EXPECT_NE(front[1], userFront[1]);
}

TEST_F(CtPageArchTest, TheLevelIsKeptPerDataSet) {
  page_->AutoDetectArchCurve();
  const double level = page_->GetCachedArchLevel();
  ASSERT_NE(level, C3DDialog::kArchLevelUnknown);
  LoadVolume(ArchVolume());
  EXPECT_EQ(page_->GetCachedArchLevel(), C3DDialog::kArchLevelUnknown);
  EXPECT_FALSE(page_->IsAutoArchCurve());
}

TEST_F(CtPageArchTest, AShortCurveMakesNothing) {
  // Three nodes within one pixel: shorter than the pixel spacing.
  vtkImageData* slab = page_->GetThickSlabModel().SlabImages[0];
  EXPECT_FALSE(page_->ArchPointsToCurve(slab, {{100, 100}, {100, 100}, {100, 100}}));
  EXPECT_EQ(Model().totalPanCount, 0);
  EXPECT_FALSE(page_->IsPanoramaLayoutShown());
}

class CtPageUnsignedArchTest : public CtPageArchTest {
 protected:
  vtkSmartPointer<vtkImageData> VolumeToLoad() override { return UnsignedArchVolume(); }
};

TEST_F(CtPageUnsignedArchTest, AnUnsignedVolumeGetsItsArchToo) {
  page_->AutoDetectArchCurve();
  ASSERT_EQ(Model().totalPanCount, 1);
  EXPECT_TRUE(page_->IsAutoArchCurve());
  EXPECT_TRUE(page_->IsPanoramaLayoutShown());
  EXPECT_DOUBLE_EQ(AxialSlab(), kArchSlabThickness);
  EXPECT_EQ(Model().GetPan(0)->nodes->GetNumberOfPoints(), 3);
}

class CtPageNoArchTest : public CtPageArchTest {
 protected:
  vtkSmartPointer<vtkImageData> VolumeToLoad() override { return PlainVolume(); }
};

TEST_F(CtPageNoArchTest, FailsSilentlyAndLeavesThePageAsItWas) {
  page_->AutoDetectArchCurve();
  EXPECT_EQ(Model().totalPanCount, 0);
  EXPECT_FALSE(page_->IsAutoArchCurve());
  EXPECT_DOUBLE_EQ(AxialSlab(), 0);
  EXPECT_FALSE(page_->IsPanoramaLayoutShown());
  // It may be tried again.
  page_->AutoDetectArchCurve();
  EXPECT_FALSE(page_->IsAutoArchCurve());
}

TEST_F(CtPageNoArchTest, AFailedReplacementShowsThePageWithoutTheRemovedCurve) {
  vtkImageData* slab = page_->GetThickSlabModel().SlabImages[0];
  ASSERT_TRUE(page_->ArchPointsToCurve(slab, kUserCurve));
  ASSERT_TRUE(page_->IsPanoramaLayoutShown());
  page_->AutoDetectArchCurve();
  EXPECT_EQ(Model().totalPanCount, 0);
  EXPECT_FALSE(page_->IsAutoArchCurve());
  EXPECT_FALSE(page_->IsPanoramaLayoutShown()) << "the removed curve's panorama stays up";
  EXPECT_DOUBLE_EQ(AxialSlab(), 0);
}

}  // namespace
