#include <gtest/gtest.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkSmartPointer.h>

#include "tests/workspaces/XrayTestImages.h"
#include "workspaces/XrayLens.h"

using namespace zect::ws;

namespace {

/// The world point the view reports for image cell (i, j): the image is shown turned about
/// x, so its y is the negated world y.
void WorldOfCell(double i, double j, double world[3]) {
  world[0] = i;
  world[1] = -j;
  world[2] = 0;
}

/// Counts VTK's error texts while it is the output window: a cut asking for cells outside
/// the image is an error of VTK's pipeline, though the patch it leaves looks sound.
class ErrorCount : public vtkOutputWindow {
 public:
  static ErrorCount* New();
  vtkTypeMacro(ErrorCount, vtkOutputWindow);
  void DisplayErrorText(const char*) override { ++errors; }
  int errors = 0;
};
vtkStandardNewMacro(ErrorCount);

class ErrorCountScope {
 public:
  ErrorCountScope() : previous_(vtkOutputWindow::GetInstance()) {
    vtkOutputWindow::SetInstance(count_);
  }
  ~ErrorCountScope() { vtkOutputWindow::SetInstance(previous_); }
  int Errors() const { return count_->errors; }

 private:
  vtkSmartPointer<vtkOutputWindow> previous_;
  vtkSmartPointer<ErrorCount> count_ = vtkSmartPointer<ErrorCount>::New();
};

}  // namespace

TEST(XrayLens, ModesAndParameters) {
  XrayLens lens;
  EXPECT_EQ(lens.Mode(), kLensOff);
  EXPECT_EQ(lens.HalfSize(), 300);
  EXPECT_EQ(lens.SetMode(kLensGamma, 0.5f), 1);
  EXPECT_EQ(lens.SetMode(kLensGaussianBlur, 5.0f), 1);
  EXPECT_EQ(lens.SetMode(kLensUsmSharpen, 10.0f), 1);
  // Modes without a parameter leave the three as they were, whatever value comes along.
  for (int mode : {kLensEmboss, kLensEqualize, kLensInverse}) {
    EXPECT_EQ(lens.SetMode(mode, 77.0f), 1);
    EXPECT_EQ(lens.Mode(), mode);
    EXPECT_FLOAT_EQ(lens.Gamma(), 0.5f);
    EXPECT_FLOAT_EQ(lens.BlurFactor(), 5.0f);
    EXPECT_FLOAT_EQ(lens.SharpenFactor(), 10.0f);
  }
  EXPECT_EQ(lens.SetMode(kLensOff, 3.0f), -1);
  EXPECT_EQ(lens.Mode(), kLensOff);
  EXPECT_FLOAT_EQ(lens.Gamma(), 0.5f);
}

TEST(XrayLens, ParameterTravelsByValue) {
  for (float value : {0.0f, 0.5f, 12.34f, 20.0f})
    EXPECT_FLOAT_EQ(LensParameterFromLParam(LensParameterToLParam(value)), value);
}

TEST(XrayLens, HalfSizeStepsWithinLimits) {
  XrayLens lens;
  lens.Resize(120);
  EXPECT_EQ(lens.HalfSize(), 250);
  lens.Resize(0);
  EXPECT_EQ(lens.HalfSize(), 250);
  for (int k = 0; k < 10; ++k) lens.Resize(120);
  EXPECT_EQ(lens.HalfSize(), 100);  // forward at 100 keeps 100
  for (int k = 0; k < 20; ++k) lens.Resize(-120);
  EXPECT_EQ(lens.HalfSize(), 500);  // backward at 500 keeps 500
  lens.Resize(120);
  EXPECT_EQ(lens.HalfSize(), 450);
}

TEST(XrayLens, PatchSlidesInwardAtTheBorders) {
  // 1500 x 1100 cells, value = column, so a patch's first value names its first column.
  auto image = MakeImage16(1500, 1100, [](int x, int y) { return x + 0 * y; });
  XrayLens lens;
  lens.SetImage(image);
  EXPECT_EQ(lens.LowerIndex()[0], 0);
  EXPECT_EQ(lens.UpperIndex()[0], 1498);  // the upper corner lies in the last cell
  EXPECT_EQ(lens.UpperIndex()[1], 1098);
  lens.Resize(120);
  lens.Resize(120);  // half size 200: 401 cells
  struct {
    double i, j;
    int x0, x1, y0, y1;
    bool over;
  } cases[] = {
      {-50, 500, 0, 400, 300, 700, false},         // left of the image: leftmost 401 columns
      {700, 500, 500, 900, 300, 700, true},        // inside: centred
      {1490, 10, 1098, 1498, 0, 400, true},        // near the right and top edges
      {1498.5, 500, 1098, 1498, 300, 700, false},  // the right edge is outside the rectangle
  };
  for (const auto& c : cases) {
    double world[3];
    WorldOfCell(c.i, c.j, world);
    auto patch = lens.Process(image, world, 0);
    ASSERT_TRUE(patch);
    const int* e = patch->GetExtent();
    EXPECT_EQ(e[0], c.x0) << c.i;
    EXPECT_EQ(e[1], c.x1) << c.i;
    EXPECT_EQ(e[2], c.y0) << c.i;
    EXPECT_EQ(e[3], c.y1) << c.i;
    EXPECT_EQ(lens.OverImage(), c.over) << c.i;
    EXPECT_EQ(patch->GetScalarType(), VTK_UNSIGNED_SHORT);
    EXPECT_EQ(patch->GetScalarComponentAsDouble(c.x0, c.y0, 0, 0), c.x0);
  }
}

TEST(XrayLens, ImageSmallerThanThePatchAndProcessingACopy) {
  auto image = MakeImage16(
      60, 40, [](int x, int y) { return 100 + x + y; }, VTK_SHORT);
  XrayLens lens;
  lens.SetImage(image);
  lens.SetMode(kLensInverse, 0);
  double world[3];
  WorldOfCell(30, 20, world);
  const ErrorCountScope vtkErrors;
  auto patch = lens.Process(image, world, 500);
  ASSERT_TRUE(patch);
  EXPECT_EQ(vtkErrors.Errors(), 0);
  // The cut is clamped to the image: everything up to the upper corner's cell.
  const int* e = patch->GetExtent();
  EXPECT_EQ(e[0], 0);
  EXPECT_EQ(e[1], 58);
  EXPECT_EQ(e[2], 0);
  EXPECT_EQ(e[3], 38);
  EXPECT_EQ(patch->GetScalarType(), VTK_SHORT);
  EXPECT_EQ(patch->GetScalarComponentAsDouble(0, 0, 0, 0), 1000 - 100);
  EXPECT_EQ(image->GetScalarComponentAsDouble(0, 0, 0, 0), 100);  // the image is untouched
  EXPECT_TRUE(lens.OverImage());
  lens.Off();
  EXPECT_FALSE(lens.OverImage());
  EXPECT_EQ(lens.Mode(), kLensOff);
  EXPECT_FALSE(lens.Process(nullptr, world, 0));
}
