// The ray caster's space-leaping table from our filter against VTK's filter, entry by entry, for
// block counts that do and do not divide the sizes, every 8- and 16-bit type, with and without
// the gradient magnitudes, on one and on several threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkVolumeRayCastSpaceLeapingImageFilter.h>

#include "views/volume/vtkZeSpaceLeapingFilter.h"

namespace {

struct Case {
  std::string name;
  int type;
  std::array<int, 3> dims;
  double low, high;  // the values drawn
  // Turns on both the gradient opacity pass and the update of its flags in Table.
  bool gradientOpacity;
  int threads;
};

// The inputs a mapper gives the filter, kept alive for both runs.
struct Inputs {
  vtkSmartPointer<vtkImageData> image;
  std::vector<unsigned char> magnitudes;
  // Points into the buffer of magnitudes, one entry per z slice. Moving an Inputs keeps that
  // buffer and the pointers valid; a copy would still point into the original.
  std::vector<unsigned char*> magnitudeSlices;
  std::vector<unsigned short> scalarOpacity;
  std::vector<unsigned short> gradientOpacity;
  float shift = 0, scale = 1;
  int tableSize = 0;
};

Inputs MakeInputs(const Case& c) {
  // The fixed seed gives both filters, and repeated runs, the same volume.
  std::mt19937 random(29);
  Inputs in;
  in.image = vtkSmartPointer<vtkImageData>::New();
  in.image->SetDimensions(c.dims.data());
  in.image->AllocateScalars(c.type, 1);
  vtkDataArray* scalars = in.image->GetPointData()->GetScalars();
  // Smooth blobs plus noise: blocks that are all below, all above and across the threshold.
  std::uniform_real_distribution<double> noise(-0.05, 0.05);
  const vtkIdType count = scalars->GetNumberOfTuples();
  for (vtkIdType i = 0; i < count; ++i) {
    // Takes the point index apart with x running fastest. With sizes 11, 14, 19, index 170 is x 5,
    // y 1, z 1, as 154 + 11 + 5 = 170.
    const int x = static_cast<int>(i % c.dims[0]);
    const int y = static_cast<int>(i / c.dims[0] % c.dims[1]);
    const int z = static_cast<int>(i / (static_cast<vtkIdType>(c.dims[0]) * c.dims[1]));
    double t = 0.5 + 0.25 * std::sin(0.7 * x) * std::cos(0.45 * y) + 0.2 * std::sin(0.3 * z);
    t = std::clamp(t + noise(random), 0.0, 1.0);
    // Rounds before storing, so integer types do not cut the fraction off towards zero.
    scalars->SetComponent(i, 0, std::round(c.low + t * (c.high - c.low)));
  }
  double range[2];
  scalars->GetRange(range, 0);
  // Up to a span of 32767 each integer value has its own table entry at scale 1. A wider span is
  // squeezed into 32768 entries: a span of 60000 gets a scale of about 0.546, which puts the top
  // value at index 32767.
  if (range[1] - range[0] > 32767) {
    in.tableSize = 32768;
    in.scale = static_cast<float>(32767.0 / (range[1] - range[0]));
  } else {
    in.tableSize = static_cast<int>(range[1] - range[0] + 1);
  }
  // Moves the smallest value present to table index 0, also for signed types.
  in.shift = static_cast<float>(-range[0]);
  // Opacity zero below 60 % of the table with a few isolated entries above it.
  in.scalarOpacity.assign(in.tableSize, 0);
  // With 1000 entries, 602, 609 and so on are opaque up to 800, and everything from 801. A block
  // can thus have transparent entries at its minimum and maximum and an opaque one between. A
  // table of one entry is opaque, as 0 is a multiple of 7.
  for (int i = in.tableSize * 6 / 10; i < in.tableSize; ++i)
    in.scalarOpacity[i] = (i % 7 == 0 || i > in.tableSize * 8 / 10) ? 1000 : 0;
  in.gradientOpacity.assign(256, 0);
  std::fill(in.gradientOpacity.begin() + 40, in.gradientOpacity.end(), 500);
  const std::size_t slice = static_cast<std::size_t>(c.dims[0]) * c.dims[1];
  std::uniform_int_distribution<int> magnitude(0, 255);
  in.magnitudes.resize(slice * c.dims[2]);
  // Halving keeps the magnitudes in 0 to 127, on both sides of entry 40, where the gradient
  // opacity begins.
  for (auto& m : in.magnitudes) m = static_cast<unsigned char>(magnitude(random) / 2);
  // Taken after the resize, which would otherwise move the buffer and leave these pointers
  // dangling.
  for (int z = 0; z < c.dims[2]; ++z) in.magnitudeSlices.push_back(&in.magnitudes[z * slice]);
  return in;
}

// Runs either filter through the base class with identical settings and returns a copy of its
// table, so the result does not depend on the filter's memory. Without a table the result is
// empty, which the caller's assertion catches.
std::vector<unsigned short> Table(vtkVolumeRayCastSpaceLeapingImageFilter* filter,
                                  const Case& c, Inputs& in) {
  filter->SetInputData(in.image);
  filter->SetNumberOfThreads(c.threads);
  filter->SetCurrentScalars(in.image->GetPointData()->GetScalars());
  filter->SetIndependentComponents(1);
  filter->SetComputeMinMax(1);
  filter->SetComputeGradientOpacity(c.gradientOpacity);
  filter->SetUpdateGradientOpacityFlags(c.gradientOpacity);
  filter->SetGradientMagnitude(in.magnitudeSlices.data());
  // The setters take four entries, one per possible component; with a single component the first
  // one counts.
  const int sizes[4] = {in.tableSize, 0, 0, 0};
  const float shifts[4] = {in.shift, 0, 0, 0};
  const float scales[4] = {in.scale, 1, 1, 1};
  filter->SetTableSize(const_cast<int*>(sizes));
  filter->SetTableShift(const_cast<float*>(shifts));
  filter->SetTableScale(const_cast<float*>(scales));
  filter->SetScalarOpacityTable(0, in.scalarOpacity.data());
  filter->SetGradientOpacityTable(0, in.gradientOpacity.data());
  filter->Update();
  int size[4];
  const unsigned short* table = filter->GetMinMaxVolume(size);
  if (!table) return {};
  // Each block has three values per component, and size[3] is the number of components.
  return {table, table + 3 * static_cast<std::size_t>(size[0]) * size[1] * size[2] * size[3]};
}

TEST(ZeSpaceLeapingFilter, TableEqualsVtks) {
  const std::vector<Case> cases = {
      {"one sample", VTK_SHORT, {1, 1, 1}, -1000, 2000, false, 1},
      {"a line", VTK_SHORT, {13, 1, 1}, -1000, 2000, false, 1},
      {"blocks divide", VTK_SHORT, {9, 13, 17}, -1000, 2000, false, 1},
      {"blocks do not divide", VTK_SHORT, {11, 14, 19}, -1000, 3000, false, 1},
      {"threads", VTK_SHORT, {23, 18, 41}, -1000, 3000, false, 4},
      {"gradient opacity", VTK_SHORT, {23, 18, 41}, -1000, 3000, true, 3},
      {"wide range, scaled", VTK_SHORT, {22, 21, 30}, -32000, 32000, true, 3},
      {"unsigned short", VTK_UNSIGNED_SHORT, {18, 17, 26}, 0, 60000, false, 3},
      {"unsigned char", VTK_UNSIGNED_CHAR, {17, 16, 15}, 0, 255, true, 2},
      {"char", VTK_CHAR, {16, 19, 21}, -128, 127, false, 2},
      {"signed char", VTK_SIGNED_CHAR, {12, 9, 14}, -100, 120, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Inputs in = MakeInputs(c);
    vtkNew<vtkVolumeRayCastSpaceLeapingImageFilter> vtk;
    vtkNew<vtkZeSpaceLeapingFilter> ours;
    const std::vector<unsigned short> expected = Table(vtk, c, in);
    const std::vector<unsigned short> got = Table(ours, c, in);
    ASSERT_FALSE(expected.empty());
    // Stops the case here on a mismatch, because the loop indexes both tables with the same i.
    ASSERT_EQ(got.size(), expected.size());
    std::size_t differing = 0;
    // Counts every difference but prints the first five, so a table that is wrong throughout does
    // not flood the log.
    for (std::size_t i = 0; i < got.size(); ++i)
      if (got[i] != expected[i] && ++differing <= 5)
        ADD_FAILURE() << "block " << i / 3 << " field " << i % 3 << ": " << got[i]
                      << " against " << expected[i];
    EXPECT_EQ(differing, 0u);
    // Some blocks of each flag, so the flags were really compared.
    std::size_t flagged = 0;
    // Every third value holds a block's flags, and its lowest bit is the one counted here.
    for (std::size_t i = 2; i < got.size(); i += 3) flagged += got[i] & 1;
    // Tables of eight blocks or fewer are left out, since so few blocks may well all have the same
    // flag.
    if (got.size() > 3 * 8) {
      EXPECT_GT(flagged, 0u);
      EXPECT_LT(flagged, got.size() / 3);
    }
  }
}

// Float volumes, and several components, stay with VTK's own pass.
TEST(ZeSpaceLeapingFilter, OtherVolumesGetVtksTable) {
  // The rounded values span at most 3000, so the float volume gets an unscaled table, and the
  // gradient pass runs on two threads.
  const Case c{"float", VTK_FLOAT, {14, 9, 11}, -1000, 2000, true, 2};
  Inputs in = MakeInputs(c);
  vtkNew<vtkVolumeRayCastSpaceLeapingImageFilter> vtk;
  vtkNew<vtkZeSpaceLeapingFilter> ours;
  EXPECT_EQ(Table(ours, c, in), Table(vtk, c, in));
}

}  // namespace
