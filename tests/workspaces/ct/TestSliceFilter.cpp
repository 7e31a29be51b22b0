// The image filter of a CT slice view: the message's packing, the smoothing and sharpening
// strengths, and sharpening that stays within the 16-bit range.
#include <gtest/gtest.h>

#include <cstdint>

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>

#include "workspaces/ImageSharpen.h"
#include "workspaces/ct/SliceFilter.h"

using namespace ctslices;

namespace {

LPARAM Packed(int amount, int mode) {
  return static_cast<LPARAM>((static_cast<uint64_t>(static_cast<uint16_t>(amount)) << 16) |
                             static_cast<uint16_t>(mode));
}

/// A 40 x 30 slice with a sharp edge from low to high in the middle.
vtkSmartPointer<vtkImageData> EdgeSlice(short low, short high) {
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(40, 30, 1);
  image->AllocateScalars(VTK_SHORT, 1);
  auto* v = static_cast<short*>(image->GetScalarPointer());
  for (int j = 0; j < 30; ++j)
    for (int i = 0; i < 40; ++i) *v++ = i < 20 ? low : high;
  return image;
}

void ExpectSameScalars(vtkImageData* a, vtkImageData* b) {
  ASSERT_TRUE(a && b);
  vtkDataArray* x = a->GetPointData()->GetScalars();
  vtkDataArray* y = b->GetPointData()->GetScalars();
  ASSERT_EQ(x->GetNumberOfTuples(), y->GetNumberOfTuples());
  for (vtkIdType k = 0; k < x->GetNumberOfTuples(); ++k)
    ASSERT_DOUBLE_EQ(x->GetComponent(k, 0), y->GetComponent(k, 0)) << k;
}

}  // namespace

TEST(SliceFilter, RequestsOfTheMessage) {
  struct Case {
    WPARAM wParam;
    LPARAM lParam;
    bool handled;
    int viewId;
    int amount;
  };
  const Case cases[] = {
      {3048, Packed(3, 0), true, 3048, 3},
      {3050, Packed(-20, 0), true, 3050, -20},
      {(7u << 16) | 3049, Packed(0, 0), true, 3049, 0},  // only the low word is the view
      {3048, Packed(3, 1), false, 0, 0},                 // another mode: ignored
  };
  for (const Case& c : cases) {
    const auto request = FilterRequestOf(c.wParam, c.lParam);
    ASSERT_EQ(request.has_value(), c.handled) << c.wParam << " " << c.lParam;
    if (!request) continue;
    EXPECT_EQ(request->viewId, c.viewId);
    EXPECT_EQ(request->amount, c.amount);
  }
  EXPECT_DOUBLE_EQ(FilterRadiusFactor(3), 15);
  EXPECT_DOUBLE_EQ(FilterRadiusFactor(-20), 100);
}

TEST(SliceFilter, SmoothingSharpeningAndNone) {
  vtkSmartPointer<vtkImageData> slice = EdgeSlice(0, 1000);
  EXPECT_EQ(FilterSlice(slice, 0).Get(), slice.Get());
  ExpectSameScalars(FilterSlice(slice, -20), zect::ws::GaussianSmooth2D(slice, 1.0, 100));
  ExpectSameScalars(FilterSlice(slice, 3), zect::ws::UnsharpMask(slice, 1.0, 15, 3));
  // Sharpening steepens the edge: undershoot left of it, overshoot right of it.
  vtkSmartPointer<vtkImageData> sharp = FilterSlice(slice, 3);
  EXPECT_LT(sharp->GetScalarComponentAsDouble(19, 15, 0, 0), 0);
  EXPECT_GT(sharp->GetScalarComponentAsDouble(20, 15, 0, 0), 1000);
  EXPECT_EQ(FilterSlice(nullptr, 3), nullptr);
}

TEST(SliceFilter, SharpeningAStrongEdgeClampsInsteadOfWrapping) {
  vtkSmartPointer<vtkImageData> slice = EdgeSlice(-30000, 30000);
  vtkSmartPointer<vtkImageData> sharp = FilterSlice(slice, 8);
  ASSERT_TRUE(sharp);
  EXPECT_EQ(sharp->GetScalarType(), VTK_SHORT);
  EXPECT_EQ(sharp->GetScalarComponentAsDouble(19, 15, 0, 0), -32768);
  EXPECT_EQ(sharp->GetScalarComponentAsDouble(20, 15, 0, 0), 32767);
}
