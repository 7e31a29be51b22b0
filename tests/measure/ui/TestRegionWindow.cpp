// The region grey-level window: percentages and picture of a classified region, recolouring
// on a colour change, and a call without image.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QPixmap>

#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include <cstdint>

#include "measure/ui/CCROIBoneDensityDlg.h"
#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/CXColourPicker.h"

namespace {

/// 6 x 4 pixels of -2000 with a 2 x 2 region: three D1 pixels and one D4.
vtkSmartPointer<vtkImageData> Cut() {
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(6, 4, 1);
  image->AllocateScalars(VTK_SHORT, 1);
  auto* v = static_cast<int16_t*>(image->GetScalarPointer());
  for (int i = 0; i < 24; ++i) v[i] = -2000;
  // The index is row * 6 + column, so the region covers columns 2 and 3 of rows 1 and 2. Three of
  // its four pixels are 1500 and one is 0, which gives the 75% and 25% expected below.
  v[6 + 2] = v[6 + 3] = v[12 + 2] = 1500;
  v[12 + 3] = 0;
  return image;
}

// The text controls have consecutive ids in class order, so 0 reads D1 and 3 reads D4.
QString Text(CCROIBoneDensityDlg& dialog, int cls) {
  return dialog.GetDlgItemText(CCROIBoneDensityDlg::kFirstTextId + cls);
}

TEST(RegionWindowTest, ShowsSharesAndRecoloursOnAColourChange) {
  CCROIBoneDensityDlg dialog(nullptr);
  dialog.Create();
  EXPECT_FALSE(dialog.ClassifyRegion(nullptr));
  ASSERT_TRUE(dialog.ClassifyRegion(Cut()));
  dialog.ShowWindow(SW_SHOW);
  dialog.UpdateOverlay();
  EXPECT_EQ(Text(dialog, 0), "D1:75.00%");
  EXPECT_EQ(Text(dialog, 3), "D4:25.00%");
  EXPECT_EQ(Text(dialog, 1), "D2:0.00%");
  const int w = dialog.Classes().Width(), h = dialog.Classes().Height();
  // Each region pixel covers 2 x 2 screen pixels, so both sides of the picture are doubled.
  ASSERT_EQ(dialog.Picture()->pixmap()->size(), QSize(2 * w, 2 * h)) << "twice the region";
  // Taken as an image of its own, so it still holds the old colours after the label gets a new
  // picture.
  const QImage before = dialog.Picture()->pixmap()->toImage();

  auto* d1 = dynamic_cast<plat::CXColourPicker*>(
      dialog.GetDlgWindow(CCROIBoneDensityDlg::kFirstColourId));
  ASSERT_NE(d1, nullptr);
  d1->SetColour(0x00FF0000);  // blue
  // The message carries the new colour first and the picker's id second. The colour has blue in
  // its third byte, so 0x00FF0000 must appear in the picture as qRgb(0, 0, 255).
  plat::SendMessage(dialog.GetSafeHwnd(), UM_COLOUR_CHANGED, 0x00FF0000,
                    CCROIBoneDensityDlg::kFirstColourId);
  const QImage after = dialog.Picture()->pixmap()->toImage();
  EXPECT_NE(after, before);
  bool blue = false;
  // One pure blue pixel is enough, as it shows that the red and blue bytes were not swapped on the
  // way to the picture.
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) blue |= after.pixel(x, y) == qRgb(0, 0, 255);
  EXPECT_TRUE(blue);
  EXPECT_EQ(Text(dialog, 0), "D1:75.00%") << "same shares";

  // A region that cannot be classified clears the window: no old picture or shares.
  EXPECT_FALSE(dialog.ClassifyRegion(nullptr));
  dialog.UpdateOverlay();
  for (int cls = 0; cls < RegionClasses::kClassCount; ++cls) EXPECT_EQ(Text(dialog, cls), "");
  EXPECT_TRUE(!dialog.Picture()->pixmap() || dialog.Picture()->pixmap()->isNull());
  EXPECT_FALSE(dialog.Picture()->text().isEmpty()) << "it says why";
  EXPECT_EQ(dialog.Classes().Width(), 0);
  // Recolouring must cope with a window that holds no region and leave its texts empty.
  plat::SendMessage(dialog.GetSafeHwnd(), UM_COLOUR_CHANGED, 0, CCROIBoneDensityDlg::kFirstColourId);
  EXPECT_EQ(Text(dialog, 0), "") << "a colour change brings nothing back";
}

}  // namespace
