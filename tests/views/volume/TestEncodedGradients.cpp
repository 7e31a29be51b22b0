// The fixed-point ray caster's gradient tables from our encoder against VTK's own computation
// (one thread: VTK's threaded pass also treats each thread's slab end as a volume end), the
// direction codes one by one, the tables our ray caster fills before its first frame, and that
// first frame against VTK's.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include <vtkColorTransferFunction.h>
#include <vtkDataArray.h>
#include <vtkFixedPointVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPointData.h>
#include <vtkSphericalDirectionEncoder.h>
#include <vtkUnsignedCharArray.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include "support/VtkEventWindow.h"
#include "tools/PhantomModel.h"
#include "views/volume/EncodedGradients.h"
#include "views/volume/vtkZeFixedPointRayCastMapper.h"

namespace {

// VTK's own gradient pass, made callable.
class VtkGradients : public vtkFixedPointVolumeRayCastMapper {
 public:
  static VtkGradients* New();
  vtkTypeMacro(VtkGradients, vtkFixedPointVolumeRayCastMapper);
  void Compute(vtkImageData* image, int threads) {
    this->SetInputData(image);
    this->SetNumberOfThreads(threads);
    // The gradient pass reads its samples from CurrentScalars, which a render would normally fill
    // in; no frame is drawn here, so it is set by hand.
    this->CurrentScalars = image->GetPointData()->GetScalars();
    vtkNew<vtkVolume> volume;
    vtkNew<vtkVolumeProperty> property;
    volume->SetProperty(property);
    this->ComputeGradients(volume);
  }
  // Our tables are made with this same encoder, so that equal codes stand for equal directions.
  vtkDirectionEncoder* Encoder() { return this->DirectionEncoder; }
  // The tables belong to the mapper and are read as [z][y * dims[0] + x]; the pointers must not be
  // used after the mapper is gone.
  unsigned short** Normals() { return this->GradientNormal; }
  unsigned char** Magnitudes() { return this->GradientMagnitude; }
};
vtkStandardNewMacro(VtkGradients);

// Our ray caster with its tables readable.
class OurRayCaster : public vtkZeFixedPointRayCastMapper {
 public:
  static OurRayCaster* New();
  vtkTypeMacro(OurRayCaster, vtkZeFixedPointRayCastMapper);
  unsigned short** Normals() { return this->GradientNormal; }
  unsigned char** Magnitudes() { return this->GradientMagnitude; }
  /// Whether a block of the space-leaping table is shaded (a block b holds the samples 4b to
  /// 4b + 4 along each axis).
  bool Shaded(int bx, int by, int bz) const {
    const int* n = this->MinMaxVolumeSize;
    // Each block has three entries, and the low byte of the third is its flag. With 5 x 4 x 3
    // blocks, block (1, 2, 1) has the index (1 * 4 + 2) * 5 + 1 = 31, so its flag is in entry 3 *
    // 31 + 2 = 95.
    return (this->MinMaxVolume[3 * ((std::size_t(bz) * n[1] + by) * n[0] + bx) + 2] & 0xff) != 0;
  }
  const int* BlockCounts() const { return this->MinMaxVolumeSize; }
};
vtkStandardNewMacro(OurRayCaster);

// Samples (x, y, z) that some shaded block holds.
std::vector<std::array<int, 3>> SamplesOfShadedBlocks(const OurRayCaster* mapper,
                                                      const int dims[3]) {
  const int* n = mapper->BlockCounts();
  // Neighbouring blocks share their border samples, as 4b + 4 is also the first sample of block b
  // + 1, and the set keeps each of them once. The upper limits cut the last block at the volume's
  // end: with 96 samples, block 23 holds 92 to 95.
  std::set<std::array<int, 3>> samples;
  for (int bz = 0; bz < n[2]; ++bz)
    for (int by = 0; by < n[1]; ++by)
      for (int bx = 0; bx < n[0]; ++bx)
        if (mapper->Shaded(bx, by, bz))
          for (int z = 4 * bz; z <= std::min(4 * bz + 4, dims[2] - 1); ++z)
            for (int y = 4 * by; y <= std::min(4 * by + 4, dims[1] - 1); ++y)
              for (int x = 4 * bx; x <= std::min(4 * bx + 4, dims[0] - 1); ++x)
                samples.insert({x, y, z});
  return {samples.begin(), samples.end()};
}

using Fill = std::function<double(int x, int y, int z)>;

vtkSmartPointer<vtkImageData> MakeVolume(int type, std::array<int, 3> dims,
                                         std::array<double, 3> spacing, const Fill& fill) {
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(dims.data());
  image->SetSpacing(spacing.data());
  image->AllocateScalars(type, 1);
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  // The running index follows VTK's point order, x fastest and z slowest. The noise fills draw one
  // number per call, so this order also decides which sample gets which number.
  vtkIdType i = 0;
  for (int z = 0; z < dims[2]; ++z)
    for (int y = 0; y < dims[1]; ++y)
      for (int x = 0; x < dims[0]; ++x) scalars->SetComponent(i++, 0, fill(x, y, z));
  return image;
}

// Our tables for an image, in one block per kind.
struct Tables {
  // The slice pointers lead into the two vectors above them. They survive a move of the struct,
  // but in a copy they would still point into the original, and resizing a vector would leave them
  // dangling.
  std::vector<unsigned short> normals;
  std::vector<unsigned char> magnitudes;
  std::vector<unsigned short*> normalSlices;
  std::vector<unsigned char*> magnitudeSlices;
};

volume3d::GradientSource SourceOf(vtkImageData* image) {
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  volume3d::GradientSource source;
  // Only the address is taken, so the image has to outlive the source made from it.
  source.scalars = scalars->GetVoidPointer(0);
  source.scalarType = scalars->GetDataType();
  image->GetDimensions(source.dims.data());
  image->GetSpacing(source.spacing.data());
  scalars->GetRange(source.range.data(), 0);
  return source;
}

Tables OurTables(vtkImageData* image, vtkDirectionEncoder* encoder, bool* ok = nullptr) {
  int dims[3];
  image->GetDimensions(dims);
  const std::size_t slice = static_cast<std::size_t>(dims[0]) * dims[1];
  Tables t;
  // Both tables start with filler values, so a sample the encoder leaves out shows up as a
  // difference. The test of single runs also uses 0xFFFF to recognise untouched normals.
  t.normals.assign(slice * dims[2], 0xFFFF);
  t.magnitudes.assign(slice * dims[2], 0xAA);
  for (int z = 0; z < dims[2]; ++z) {
    t.normalSlices.push_back(t.normals.data() + z * slice);
    t.magnitudeSlices.push_back(t.magnitudes.data() + z * slice);
  }
  const volume3d::GradientSource source = SourceOf(image);
  const bool done = volume3d::ComputeEncodedGradients(source, t.normalSlices.data(),
                                                      t.magnitudeSlices.data(), encoder, 3);
  // Callers that pass no flag notice a refusal through the filler left in the tables.
  if (ok) *ok = done;
  return t;
}

struct Differences {
  std::size_t normals = 0;  // codes that differ
  std::size_t magnitudes = 0;
  std::vector<int> slices;     // slices with any difference
};

Differences Compare(vtkImageData* image, unsigned short** vtkNormals,
                    unsigned char** vtkMagnitudes, unsigned short* const* normals,
                    unsigned char* const* magnitudes) {
  int dims[3];
  image->GetDimensions(dims);
  const std::size_t slice = static_cast<std::size_t>(dims[0]) * dims[1];
  Differences d;
  for (int z = 0; z < dims[2]; ++z) {
    // The sum of both counters is remembered per slice, so a slice enters the list once, whether
    // codes, magnitudes or both differ, and the list is in rising order.
    std::size_t before = d.normals + d.magnitudes;
    for (std::size_t i = 0; i < slice; ++i) {
      if (vtkNormals[z][i] != normals[z][i]) ++d.normals;
      if (vtkMagnitudes[z][i] != magnitudes[z][i]) ++d.magnitudes;
    }
    if (d.normals + d.magnitudes != before) d.slices.push_back(z);
  }
  return d;
}

std::mt19937& Random() {
  // The seed is fixed, but the tests of this file share one generator, so the numbers a test gets
  // depend on which tests ran before it in the same process.
  static std::mt19937 random(29);
  return random;
}

struct VolumeCase {
  std::string name;
  int type;
  std::array<int, 3> dims;
  std::array<double, 3> spacing;
  Fill fill;
};

TEST(EncodedGradients, TablesEqualVtksOnSmallVolumes) {
  std::uniform_int_distribution<int> shortNoise(-2000, 3000);
  std::uniform_int_distribution<int> charNoise(-128, 127);
  // Ramps give even gradients, noise gives irregular ones, and the constant volume gives none. The
  // single slice and the single column leave axes on which a sample has no neighbour at all. The
  // noise fills hold references to the distributions above, so the list must not outlive them.
  const std::vector<VolumeCase> cases = {
      {"short ramp", VTK_SHORT, {9, 7, 6}, {0.25, 0.25, 0.25},
       [](int x, int y, int z) { return 3 * x + 5 * y - 2 * z; }},
      {"unsigned short ramp, anisotropic", VTK_UNSIGNED_SHORT, {8, 5, 4}, {0.3, 0.3, 0.5},
       [](int x, int y, int z) { return 100 + 7 * x + 2 * y + 9 * z; }},
      {"unsigned char ramp", VTK_UNSIGNED_CHAR, {6, 6, 6}, {1, 1, 1},
       [](int x, int y, int z) { return 10 + 4 * x + 3 * y + z; }},
      {"char noise", VTK_CHAR, {10, 9, 8}, {1, 1, 1},
       [&](int, int, int) { return charNoise(Random()); }},
      {"short noise, anisotropic", VTK_SHORT, {17, 13, 11}, {0.2, 0.25, 0.4},
       [&](int, int, int) { return shortNoise(Random()); }},
      {"ball with steps", VTK_SHORT, {24, 24, 20}, {0.25, 0.25, 0.25},
       [](int x, int y, int z) {
         // The centre lies between samples along x, so the ball is not symmetric about a sample
         // column.
         const double r = std::hypot(x - 11.5, y - 12.0, z - 9.0);
         // Along the row y = 12, z = 9, x = 12 lies 0.5 from the centre and gets 1740, x = 20 lies
         // 8.5 away and gets 300, and x = 22 lies 10.5 away and gets -1000. The steps make abrupt
         // gradients next to the gentle ramp inside.
         return r < 8 ? 1500 + 20 * x : (r < 10 ? 300 : -1000);
       }},
      {"one slice", VTK_SHORT, {5, 4, 1}, {1, 1, 1},
       [](int x, int y, int) { return x * y; }},
      {"one column", VTK_SHORT, {1, 1, 7}, {1, 1, 1}, [](int, int, int z) { return z * z; }},
      {"constant", VTK_UNSIGNED_SHORT, {4, 4, 4}, {1, 1, 1}, [](int, int, int) { return 100; }},
  };
  for (const VolumeCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto image = MakeVolume(c.type, c.dims, c.spacing, c.fill);
    vtkNew<VtkGradients> vtk;
    vtk->Compute(image, 1);
    bool ok = false;
    Tables ours = OurTables(image, vtk->Encoder(), &ok);
    // A refused volume ends the test here, since comparing its filler would only add misleading
    // differences.
    ASSERT_TRUE(ok);
    const Differences d = Compare(image, vtk->Normals(), vtk->Magnitudes(),
                                  ours.normalSlices.data(), ours.magnitudeSlices.data());
    EXPECT_EQ(d.normals, 0u);
    EXPECT_EQ(d.magnitudes, 0u);
  }
}

// The demo phantom on a smaller grid, signed 16-bit as the program keeps it.
vtkSmartPointer<vtkImageData> PhantomImage(const PhantomGrid& grid) {
  const PhantomModel model(grid, 1);
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(grid.columns, grid.rows, grid.slices);
  image->SetSpacing(grid.spacingMm, grid.spacingMm, grid.spacingMm);
  image->AllocateScalars(VTK_SHORT, 1);
  auto* values = static_cast<std::int16_t*>(image->GetScalarPointer());
  // Slices are written straight into the image's memory, which requires VoxelsPerSlice to equal
  // columns times rows and the model's slice index to be VTK's z.
  for (int k = 0; k < grid.slices; ++k)
    model.FillAxialSlice(k, values + k * grid.VoxelsPerSlice());
  return image;
}

TEST(EncodedGradients, TablesEqualVtksOnThePhantom) {
  auto image = PhantomImage({160, 144, 120, 0.8});
  vtkNew<VtkGradients> vtk;
  vtk->Compute(image, 1);
  Tables ours = OurTables(image, vtk->Encoder());
  const Differences d = Compare(image, vtk->Normals(), vtk->Magnitudes(),
                                ours.normalSlices.data(), ours.magnitudeSlices.data());
  EXPECT_EQ(d.normals, 0u);
  EXPECT_EQ(d.magnitudes, 0u);
}

// Runs of samples give the values the whole volume gives them, whatever their ends; nothing
// else is written, and a run outside the volume is refused.
TEST(EncodedGradients, RunsEqualTheWholeVolume) {
  auto image = PhantomImage({37, 21, 11, 0.8});
  vtkNew<vtkSphericalDirectionEncoder> encoder;
  Tables whole = OurTables(image, encoder);
  int dims[3];
  image->GetDimensions(dims);
  const volume3d::GradientSource source = SourceOf(image);
  // A run is given as y, z, first x and last x, with both ends included, so 0 to 36 covers a whole
  // row of 37 samples. The list has single samples at both ends of a row, and two runs in one row
  // that leave x = 8 between them untouched.
  const std::vector<volume3d::SampleRow> runs = {
      {0, 0, 0, 36}, {5, 3, 0, 0}, {5, 3, 36, 36}, {7, 10, 1, 1},
      {20, 4, 12, 19}, {0, 10, 30, 36}, {11, 6, 4, 7}, {11, 6, 9, 9}};
  Tables part;
  // Only normals are prepared, as the function for runs takes no magnitude table.
  part.normals.assign(whole.normals.size(), 0xFFFF);
  for (int z = 0; z < dims[2]; ++z)
    part.normalSlices.push_back(part.normals.data() + std::size_t(z) * dims[0] * dims[1]);
  ASSERT_TRUE(volume3d::ComputeEncodedNormalRows(source, runs, part.normalSlices.data(), encoder,
                                                 3));
  std::size_t written = 0;
  for (int z = 0; z < dims[2]; ++z)
    for (int y = 0; y < dims[1]; ++y)
      for (int x = 0; x < dims[0]; ++x) {
        const std::size_t i = (std::size_t(z) * dims[1] + y) * dims[0] + x;
        const bool listed = std::any_of(runs.begin(), runs.end(), [&](const auto& r) {
          return r.y == y && r.z == z && x >= r.x0 && x <= r.x1;
        });
        if (!listed) {
          // The filler must still be there, which shows that the encoder did not write past the
          // ends of a run.
          EXPECT_EQ(part.normals[i], 0xFFFF) << x << " " << y << " " << z;
          continue;
        }
        ++written;
        EXPECT_EQ(part.normals[i], whole.normals[i]) << x << " " << y << " " << z;
      }
  // The runs do not overlap, so the samples found are the sum of their lengths, 60 in all.
  EXPECT_EQ(written, 37u + 1 + 1 + 1 + 8 + 7 + 4 + 1);
  // Each bad run breaks one limit of the 37 x 21 x 11 volume: x ends one past the row, y is one
  // too large, z is one too large, and the last run ends before it begins.
  for (const volume3d::SampleRow bad : {volume3d::SampleRow{0, 0, 0, 37},
                                        volume3d::SampleRow{21, 0, 0, 1},
                                        volume3d::SampleRow{0, 11, 0, 1},
                                        volume3d::SampleRow{0, 0, 5, 4}})
    EXPECT_FALSE(volume3d::ComputeEncodedNormalRows(source, {bad}, part.normalSlices.data(),
                                                    encoder, 1));
}

// VTK's threaded pass differs from its one-thread result, and from ours, only on the last slice
// of each thread's slab but the volume's last.
TEST(EncodedGradients, VtksThreadsDifferOnlyAtTheirSlabEnds) {
  // With noise, taking a slab end for a volume end changes at least some sample of the slice, so
  // the exact list of slices can be expected.
  std::uniform_int_distribution<int> noise(0, 4000);
  auto image = MakeVolume(VTK_UNSIGNED_SHORT, {12, 10, 12}, {1, 1, 1},
                          [&](int, int, int) { return noise(Random()); });
  vtkNew<VtkGradients> vtk;
  vtk->Compute(image, 3);  // slabs 0-3, 4-7, 8-11
  Tables ours = OurTables(image, vtk->Encoder());
  const Differences d = Compare(image, vtk->Normals(), vtk->Magnitudes(),
                                ours.normalSlices.data(), ours.magnitudeSlices.data());
  // Slice 11 ends a slab too, but it is also the end of the volume, so both passes treat it alike.
  EXPECT_EQ(d.slices, (std::vector<int>{3, 7}));
}

TEST(EncodedGradients, FastCodesAreTheEncodersOrLeftToIt) {
  vtkNew<vtkSphericalDirectionEncoder> encoder;
  // Picked by hand are the axes, negative zeros, components just off zero, directions lying in a
  // coordinate plane, and the zero vector, where choices by sign or by quotient are most delicate.
  std::vector<std::array<float, 3>> normals = {
      {1, 0, 0},  {-1, 0, 0}, {0, 1, 0},   {0, -1, 0},  {0, 0, 1},  {0, 0, -1},
      {-0.0f, 1, 0}, {1, -0.0f, 0}, {-1, -0.0f, 0}, {0.6f, 0.8f, 0}, {0, 0.6f, -0.8f},
      {1e-7f, -1, 0}, {1, -1e-7f, 0}, {0, 0, 0}};
  // Three normally distributed components scaled to length one give directions spread evenly over
  // the sphere.
  std::normal_distribution<float> gauss(0, 1);
  for (int i = 0; i < 200000; ++i) {
    const float x = gauss(Random()), y = gauss(Random()), z = gauss(Random());
    const float length = std::sqrt(x * x + y * y + z * z);
    normals.push_back({x / length, y / length, z / length});
  }
  int undecided = 0;
  int wrong = 0;
  // Taken by value because the encoder asks for a pointer to non-const floats.
  for (auto n : normals) {
    const int fast = volume3d::FastSphericalCode(n[0], n[1], n[2]);
    // A negative result means that the fast way does not decide, and the code is left to the
    // encoder. That is allowed, but counted.
    if (fast < 0) {
      ++undecided;
      continue;
    }
    // The counter rises only when the codes differ, because the second half of the condition is
    // not evaluated otherwise. The first five mismatches are printed and the rest only counted.
    if (fast != encoder->GetEncodedDirection(n.data()) && ++wrong <= 5)
      ADD_FAILURE() << n[0] << " " << n[1] << " " << n[2] << ": " << fast << " against "
                    << encoder->GetEncodedDirection(n.data());
  }
  EXPECT_EQ(wrong, 0);
  // Of the 200014 normals fewer than 4000, about one in fifty, may stay undecided; otherwise the
  // fast way would save little.
  EXPECT_LT(undecided, static_cast<int>(normals.size()) / 50);
}

TEST(EncodedGradients, UnsupportedInputWritesNothing) {
  vtkNew<vtkSphericalDirectionEncoder> encoder;
  // The 7s are markers: a refused call must leave both as they are.
  unsigned short normal = 7;
  unsigned char magnitude = 7;
  unsigned short* normals[] = {&normal};
  unsigned char* magnitudes[] = {&magnitude};
  const float value = 1;
  volume3d::GradientSource source;
  source.scalars = &value;
  source.scalarType = VTK_FLOAT;
  source.dims = {1, 1, 1};
  EXPECT_FALSE(volume3d::ComputeEncodedGradients(source, normals, magnitudes, encoder));
  // Each refusal is tried by itself, so the type is made valid before the empty dimension is
  // tested, and the dimensions before the missing encoder.
  source.scalarType = VTK_SHORT;
  source.dims = {1, 0, 1};
  EXPECT_FALSE(volume3d::ComputeEncodedGradients(source, normals, magnitudes, encoder));
  source.dims = {1, 1, 1};
  EXPECT_FALSE(volume3d::ComputeEncodedGradients(source, normals, magnitudes, nullptr));
  EXPECT_EQ(normal, 7);
  EXPECT_EQ(magnitude, 7);
}

// A shaded volume, with gradient opacity (both tables matter to the picture) or without (only
// the normals do).
// The opacity starts at `from`: soft tissue shows from about -300 on, bone from 200.
void ShadedAppearance(vtkVolume* volume, bool withGradientOpacity = true, double from = 200) {
  vtkNew<vtkColorTransferFunction> colours;
  colours->AddRGBPoint(-1000, 0, 0, 0);
  colours->AddRGBPoint(300, 0.9, 0.6, 0.4);
  colours->AddRGBPoint(2000, 1, 1, 0.9);
  vtkNew<vtkPiecewiseFunction> opacity;
  // Opacity is zero up to `from`, reaches 0.4 at 400 above it and 0.9 at 2000: starting at 200
  // that is 0.4 at 600, starting at -300 it is 0.4 at 100. The points stay in order only while
  // `from` lies between -1000 and 1600.
  opacity->AddPoint(-1000, 0);
  opacity->AddPoint(from, 0);
  opacity->AddPoint(from + 400, 0.4);
  opacity->AddPoint(2000, 0.9);
  vtkNew<vtkPiecewiseFunction> gradientOpacity;
  gradientOpacity->AddPoint(0, 0.2);
  gradientOpacity->AddPoint(60, 1);
  vtkVolumeProperty* property = volume->GetProperty();
  property->SetColor(colours);
  property->SetScalarOpacity(opacity);
  // Passing false does not remove a gradient opacity set by an earlier call, so a volume can go
  // from without to with, but not back.
  if (withGradientOpacity) property->SetGradientOpacity(gradientOpacity);
  property->SetInterpolationTypeToLinear();
  property->ShadeOn();
}

// Each call builds a new image, so a test may change one and still have the other to compare with.
vtkSmartPointer<vtkImageData> SmallPhantom() { return PhantomImage({96, 96, 72, 1.2}); }

TEST(ZeFixedPointRayCastMapper, TablesBeforeTheFirstFrameEqualVtks) {
  auto image = SmallPhantom();
  vtkNew<VtkGradients> vtk;
  vtk->Compute(image, 1);
  vtkNew<OurRayCaster> ours;
  ours->SetInputData(image);
  vtkNew<vtkVolume> volume;
  volume->SetMapper(ours);
  // Shading alone needs the normals of the shaded blocks; gradient opacity switched on later
  // needs all normals and magnitudes, of the same volume in the same tables; a new volume of
  // the same size refills them.
  ShadedAppearance(volume, false);
  // No window exists here; the tables come from the mapper, its input and the volume's property
  // alone.
  ours->PrecomputeVolumeTables(volume);
  ASSERT_NE(ours->Normals(), nullptr);
  int dims[3];
  image->GetDimensions(dims);
  // Has to follow the precomputation, which fills the block table read here.
  const auto shaded = SamplesOfShadedBlocks(ours, dims);
  ASSERT_FALSE(shaded.empty());
  // If every block were shaded, this step would not show that the shaded blocks alone are enough.
  EXPECT_LT(shaded.size(), std::size_t(dims[0]) * dims[1] * dims[2]) << "some blocks not shaded";
  std::size_t differing = 0;
  // Only samples of shaded blocks are compared, as the others need not hold a valid code yet.
  for (const auto& [x, y, z] : shaded)
    differing += ours->Normals()[z][y * dims[0] + x] != vtk->Normals()[z][y * dims[0] + x];
  EXPECT_EQ(differing, 0u);
  // Kept to check further down that a volume of the same size reuses this memory.
  const unsigned short* normalTable = ours->Normals()[0];
  ShadedAppearance(volume, true);
  ours->PrecomputeVolumeTables(volume);
  // Now the whole tables are compared, including the samples that the first step was free to leave
  // out.
  Differences d =
      Compare(image, vtk->Normals(), vtk->Magnitudes(), ours->Normals(), ours->Magnitudes());
  EXPECT_EQ(d.normals, 0u);
  EXPECT_EQ(d.magnitudes, 0u);

  auto other = SmallPhantom();
  vtkDataArray* values = other->GetPointData()->GetScalars();
  // Raising every third sample by 400 changes the gradients but not the size, so tables left over
  // from the first volume would be found out.
  for (vtkIdType i = 0; i < values->GetNumberOfTuples(); i += 3)
    values->SetComponent(i, 0, values->GetComponent(i, 0) + 400);
  vtkNew<VtkGradients> vtkOther;
  vtkOther->Compute(other, 1);
  ours->SetInputData(other);
  ours->PrecomputeVolumeTables(volume);
  EXPECT_EQ(ours->Normals()[0], normalTable) << "the tables are kept";
  d = Compare(other, vtkOther->Normals(), vtkOther->Magnitudes(), ours->Normals(),
              ours->Magnitudes());
  EXPECT_EQ(d.normals, 0u);
  EXPECT_EQ(d.magnitudes, 0u);
}

// The picture of the first frame: VTK's mapper (one thread, so its gradients have no slab
// seams) against ours, pixel by pixel.
struct FrameCase {
  bool gradientOpacity;
  bool precomputed;  // the tables made before the volume shows, as the 3D render thread does
  bool widened;      // soft tissue shown after a first frame of bone only
};

void ExpectFramesWithinOneGreyLevel(const FrameCase& c) {
  auto image = SmallPhantom();
  // Draws one mapper in a window of its own with a fixed camera and returns the pixels, so the two
  // pictures differ only by what the mappers do.
  auto frame = [&](vtkFixedPointVolumeRayCastMapper* mapper, bool widenLater) {
    testsupport::VtkEventWindow view(160, 160);
    mapper->SetInputData(image);
    vtkNew<vtkVolume> volume;
    volume->SetMapper(mapper);
    // The reference shows its final opacity from the start, while ours begins with bone and is
    // widened afterwards. In a widened case VTK's mapper thus draws once from -300, and ours draws
    // from 200 and then from -300; the last pictures must agree.
    ShadedAppearance(volume, c.gradientOpacity, c.widened && !widenLater ? -300 : 200);
    // The cast gives null for VTK's own mapper, so only ours has its tables made in advance.
    if (auto* ours = vtkZeFixedPointRayCastMapper::SafeDownCast(mapper); ours && c.precomputed)
      ours->PrecomputeVolumeTables(volume);
    view.Renderer->AddVolume(volume);
    view.Renderer->ResetCamera();
    view.Renderer->GetActiveCamera()->Azimuth(30);
    view.Renderer->GetActiveCamera()->Elevation(20);
    view.Renderer->ResetCameraClippingRange();
    // Such a low rate grants each frame a very long time, so the mapper has no reason to coarsen
    // the picture for speed.
    view.Window->SetDesiredUpdateRate(0.0001);
    view.Render();
    if (widenLater) {
      ShadedAppearance(volume, c.gradientOpacity, -300);
      view.Render();
    }
    vtkNew<vtkUnsignedCharArray> pixels;
    // The corners are included, so 160 x 160 pixels of three channels give 76800 values.
    view.Window->GetPixelData(0, 0, 159, 159, 0, pixels);
    return std::vector<unsigned char>(pixels->GetPointer(0),
                                      pixels->GetPointer(0) + pixels->GetNumberOfValues());
  };
  vtkNew<vtkFixedPointVolumeRayCastMapper> plain;
  plain->SetNumberOfThreads(1);
  // Both mappers tie the step along a ray to the sample spacing; with different steps the pictures
  // would differ for reasons other than the gradients.
  plain->LockSampleDistanceToInputSpacingOn();
  const std::vector<unsigned char> reference = frame(plain, false);
  vtkNew<vtkZeFixedPointRayCastMapper> ours;
  ours->LockSampleDistanceToInputSpacingOn();
  const std::vector<unsigned char> mine = frame(ours, c.widened);
  ASSERT_EQ(reference.size(), mine.size());
  // The table of differences: how many channel values differ by 0, 1, 2 and more.
  std::array<std::size_t, 3> table{};
  std::size_t lit = 0;
  for (std::size_t i = 0; i < mine.size(); ++i) {
    const int d = std::abs(int(reference[i]) - int(mine[i]));
    // Every difference of 2 or more falls into the last entry, so a difference of 7 is counted in
    // table[2].
    ++table[std::min(d, 2)];
    if (reference[i] > 0) ++lit;
  }
  ::testing::Test::RecordProperty("same", std::to_string(table[0]));
  ::testing::Test::RecordProperty("one_apart", std::to_string(table[1]));
  EXPECT_EQ(table[2], 0u) << "equal " << table[0] << ", 1 apart " << table[1];
  // At least a twentieth of the channel values, 3840 of 76800, must be lit in the reference, so
  // that two black pictures cannot pass as equal.
  EXPECT_GT(lit, mine.size() / 20) << "the volume shows";
}

TEST(ZeFixedPointRayCastMapper, FramesEqualVtksWithinOneGreyLevel) {
  if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs an X display";
  // The widened cases have their tables made while only bone shows. With shading only, the second
  // frame then needs normals for blocks that were not shaded before.
  const std::vector<FrameCase> cases = {
      {true, false, false}, {true, true, false},  {false, false, false},
      {false, true, false}, {false, true, true},  {true, true, true},
  };
  for (const FrameCase& c : cases) {
    SCOPED_TRACE(std::string(c.gradientOpacity ? "gradient opacity" : "shading only") +
                 (c.precomputed ? ", tables made before" : ", tables made in the frame") +
                 (c.widened ? ", soft tissue shown after the first frame" : ""));
    ExpectFramesWithinOneGreyLevel(c);
  }
}

}  // namespace
