// Bone density around a planted implant: the sampler on a volume with one grey value inside a
// cylinder about the implant and another outside, the dialog's three graphs and numbers, and
// the displays' axes.
#include <QListWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <vtkDoubleArray.h>
#include <vtkImageData.h>

#include <algorithm>

#include "ImplantDialogRig.h"
#include "implant/ui/CBoneDensityDlg.h"
#include "implant/ui/CImplantBoneDensityDisplay.h"

namespace {

constexpr double kSpacing = 0.25;

/// 80^3 voxels of 0.25 mm centred on the origin: 1000 within 2.5 mm of the z axis, 0 beyond.
vtkSmartPointer<vtkImageData> CylinderVolume() {
  auto volume = vtkSmartPointer<vtkImageData>::New();
  volume->SetDimensions(80, 80, 80);
  volume->SetSpacing(kSpacing, kSpacing, kSpacing);
  volume->SetOrigin(-79 * kSpacing / 2, -79 * kSpacing / 2, -79 * kSpacing / 2);
  volume->AllocateScalars(VTK_SHORT, 1);
  auto* voxels = static_cast<short*>(volume->GetScalarPointer());
  for (int z = 0; z < 80; ++z)
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) {
        const double px = (x - 39.5) * kSpacing, py = (y - 39.5) * kSpacing;
        voxels[(z * 80 + y) * 80 + x] = px * px + py * py < 2.5 * 2.5 ? 1000 : 0;
      }
  return volume;
}

/// The same grid holding x^2 + y^2 (mm^2): a ring's mean is its radius squared, so a profile's
/// value tells which shells were averaged.
vtkSmartPointer<vtkImageData> SquaredRadiusVolume() {
  auto volume = CylinderVolume();
  auto squared = vtkSmartPointer<vtkImageData>::New();
  squared->CopyStructure(volume);
  squared->AllocateScalars(VTK_DOUBLE, 1);
  auto* voxels = static_cast<double*>(squared->GetScalarPointer());
  for (int z = 0; z < 80; ++z)
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 80; ++x) {
        const double px = (x - 39.5) * kSpacing, py = (y - 39.5) * kSpacing;
        voxels[(z * 80 + y) * 80 + x] = px * px + py * py;
      }
  return squared;
}

class BoneDensityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    volume_ = CylinderVolume();
    main_.volume = volume_;
    zect::zil::ImplantRecord row = LibraryRow(10);
    row.OcclusalDiameter = 4.0;
    row.ApicalDiameter = 3.5;  // mean radius 1.875
    Choose(main_.implants, row, 3.75);
    const double bottom[3] = {0, 0, -5};  // centred on the origin, along z
    main_.implants.AddImplant(bottom);
    ASSERT_EQ(main_.implants.Count, 1);
  }
  std::vector<double> Sample(int mode, double length = 10, double thickness = 2.0, int index = 0,
                             vtkImageData* volume = nullptr) {
    vtkNew<vtkDoubleArray> result;
    result->InsertNextValue(-7);  // emptied first
    main_.implants.SampleBoneDensity(index, length, thickness, result, mode,
                                     volume ? volume : volume_.Get());
    std::vector<double> values;
    for (vtkIdType i = 0; i < result->GetNumberOfTuples(); ++i) values.push_back(result->GetValue(i));
    return values;
  }

  ImplantSettingsScope settings_;
  RecordingMainWindow main_;
  vtkSmartPointer<vtkImageData> volume_;
};

TEST_F(BoneDensityTest, ProfilesAndRingAverageTheShellsAroundTheImplant) {
  const std::vector<double> inside = Sample(0);
  ASSERT_EQ(inside.size(), 40u);  // rings: 10 / 0.25
  for (double value : inside) EXPECT_DOUBLE_EQ(value, 1000);  // 7 shells, all within 2.5 mm

  const std::vector<double> outside = Sample(1);
  ASSERT_EQ(outside.size(), 40u);
  // 8 shells from 1.875 to 3.625 mm: the first two inside the cylinder, the last four beyond.
  for (double value : outside) {
    EXPECT_GT(value, 2 * 1000 / 8.0 - 1);
    EXPECT_LT(value, 4 * 1000 / 8.0 + 1);
  }
  EXPECT_NEAR(outside.front(), outside.back(), 1e-6);

  const std::vector<double> ring = Sample(2);
  ASSERT_EQ(ring.size(), 47u);  // points per ring: int(pi / atan(0.25 / 1.875) * 2)
  for (double value : ring) EXPECT_DOUBLE_EQ(value, 1000);
}

TEST_F(BoneDensityTest, TheBandsHoldExactlyTheShellsThatFitTheirDepth) {
  // Linear interpolation adds at most s^2 / 4 per axis to x^2 + y^2.
  constexpr double kInterpolation = 2 * kSpacing * kSpacing / 4;
  const vtkSmartPointer<vtkImageData> squared = SquaredRadiusVolume();
  struct Case {
    int mode;
    size_t values;
    double meanSquaredRadius;
  };
  const Case cases[] = {
      // Inside, T 2.0 cut to the mean radius 1.875: 7 shells, 1.875 down to 0.375 mm (an
      // eighth at 0.125 would give 1.330).
      {0, 40, 10.609375 / 7},
      // Outside, T 2.0: 8 shells, 1.875 up to 3.625 mm (7 would give 7.141, 9 would give 8.7).
      {1, 40, 63.125 / 8},
      // The ring: one shell at the mean radius, 47 points.
      {2, 47, 1.875 * 1.875},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::vector<double> values = Sample(c.mode, 10, 2.0, 0, squared);
    ASSERT_EQ(values.size(), c.values);
    for (double value : values) {
      EXPECT_GE(value, c.meanSquaredRadius - 1e-9);
      EXPECT_LE(value, c.meanSquaredRadius + kInterpolation);
    }
  }
}

TEST_F(BoneDensityTest, BadInputsSampleNothingAndNoFittingShellGivesNoValues) {
  EXPECT_EQ(Sample(0, 10, 2.0, 1), std::vector<double>{-7});   // no implant 1
  EXPECT_EQ(Sample(0, 10, 2.0, -1), std::vector<double>{-7});
  EXPECT_EQ(Sample(0, 0, 2.0), std::vector<double>{-7});       // length 0
  EXPECT_TRUE(Sample(1, 10, 0.2).empty());                     // band thinner than a voxel
  EXPECT_TRUE(Sample(0, 0.2, 2.0).empty());                    // no ring fits
}

TEST(BoneDensityDisplay, AxesAndSampleCounts) {
  EXPECT_EQ(CImplantBoneDensityDisplay::ProfileSampleCount(280), 201);
  EXPECT_EQ(CImplantBoneDensityDisplay::ProfileSampleCount(1400), 1000);
  EXPECT_EQ(CImplantBoneDensityDisplay::LengthLabels(12.5),
            (std::vector<std::string>{"0.00", "2.50", "5.00", "7.50", "10.0", "12.5"}));
  CImplantBoneDensityDisplay display(nullptr, 1219);
  EXPECT_EQ(display.ValueTicks(), (std::vector<int>{-1100, -440, 220, 880, 1540}));
  EXPECT_EQ(display.GetSampleCount(), 0);
  display.resize(200, 280);
  display.SetMode(0);
  const QImage image = display.Paint();
  EXPECT_EQ(display.GetSampleCount(), 201);
  EXPECT_EQ(image.pixel(0, 279) & 0xFFFFFF, 0u);  // black behind the graph
  display.SetMode(2);
  (void)display.Paint();
  EXPECT_EQ(display.GetSampleCount(), 72);
  for (double sample : display.GetSamples()) ASSERT_EQ(sample, -1100);
}

TEST_F(BoneDensityTest, DialogShowsThreeGraphsAndTheNumbersOfTheChosenImplant) {
  CBoneDensityDlg dialog(&main_);
  dialog.MainWindow = &main_;
  QTimer::singleShot(0, &dialog, [&] {
    auto* list = static_cast<QListWidget*>(dialog.GetDlgItem(CBoneDensityDlg::kListId));
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("ImplantID_ 1"));
    // The timer samples once the displays have painted.
    ASSERT_TRUE(plat::test::WaitUntil([&] { return dialog.GetDlgItemText(1211) == QStringLiteral("1000"); }));
    EXPECT_EQ(dialog.GetDlgItemText(1213), QStringLiteral("0.00"));
    EXPECT_FALSE(dialog.GetDlgItemText(1210).isEmpty());
    const int inside = dialog.Display(0)->GetSampleCount();
    ASSERT_GT(inside, 0);
    EXPECT_EQ(dialog.Display(0)->GetSamples()[inside - 1], 1000);
    EXPECT_EQ(dialog.Display(2)->GetSampleCount(), 72);
    EXPECT_EQ(dialog.Display(2)->GetSamples()[71], 1000);
    EXPECT_TRUE(dialog.GetDlgItemText(1218).endsWith(QStringLiteral(":10.00mm")));
    plat::SendMessage(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(BoneDensityTest, BandsWithoutAShellShowNoNumbersAndTheirCurvesOnTheAxis) {
  // Voxels of 2.5 mm: wider than the mean radius 1.875 and the band 2.0, so neither profile
  // has a shell; the ring (one shell, four rings) still has values.
  auto coarse = vtkSmartPointer<vtkImageData>::New();
  coarse->SetDimensions(10, 10, 10);
  coarse->SetSpacing(2.5, 2.5, 2.5);
  coarse->SetOrigin(-11.25, -11.25, -11.25);
  coarse->AllocateScalars(VTK_SHORT, 1);
  std::fill_n(static_cast<short*>(coarse->GetScalarPointer()), 1000, short{700});
  main_.volume = coarse;
  CBoneDensityDlg dialog(&main_);
  dialog.MainWindow = &main_;
  QTimer::singleShot(0, &dialog, [&] {
    ASSERT_TRUE(plat::test::WaitUntil([&] {
      return dialog.Display(2)->GetSampleCount() == 72 && dialog.Display(2)->GetSamples()[0] == 700;
    }));
    for (int id : {1210, 1211, 1212, 1213}) EXPECT_TRUE(dialog.GetDlgItemText(id).isEmpty()) << id;
    for (int display : {0, 1}) {
      ASSERT_GT(dialog.Display(display)->GetSampleCount(), 0);
      for (double sample : dialog.Display(display)->GetSamples()) ASSERT_EQ(sample, -1100) << display;
    }
    plat::SendMessage(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
}

}  // namespace
