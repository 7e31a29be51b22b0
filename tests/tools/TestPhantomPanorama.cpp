/*
 * Projects a phantom model into a panoramic image and checks it twice: once written as DICOM and
 * read back, once directly in memory for the brightness order of the tissues. Both tests use the
 * fixture's model, and the second finds its pixels by converting arch position and height to
 * column and row.
 */
#include "PhantomSeriesFile.h"
#include "support/ScratchFolder.h"

#include "tools/PanoramaProjector.h"
#include "tools/PhantomModel.h"
#include "tools/PhantomOptions.h"
#include "tools/PhantomPanoramaWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class PhantomPanorama : public ::testing::Test {
 protected:
  // At 1 mm spacing, millimetres and pixels are interchangeable in the numbers expected below.
  PhantomPanorama() : model_(PhantomGrid{128, 128, 100, 1.0}, 2) {}

  // Pixel of the panorama at arch position s and height z (mm).
  static int At(const PhantomSeriesFile& file, const PhantomModel& model, double sMm, double zMm) {
    const PhantomGrid& grid = model.Grid();
    // Arch position 0 is the midline: with a half length of 92 mm it falls in column 92 of 184.
    const int column = static_cast<int>((sMm + model.ArchHalfLengthMm()) / grid.spacingMm);
    // Rows run downwards while z runs upwards from the grid's centre, hence the flip. For 100
    // slices at 1 mm, z = -31 gives 18.5, rounded to 19, and so row 99 - 19 = 80.
    const int row = grid.slices - 1 -
                    static_cast<int>(std::lround(zMm / grid.spacingMm + 0.5 * (grid.slices - 1)));
    return file.pixels[static_cast<size_t>(row) * file.columns + column];
  }

  ScratchFolder folder_;
  PhantomModel model_;
};

}  // namespace

TEST_F(PhantomPanorama, IsOnePanoramicXRayFile) {
  PhantomOptions options;
  options.panoramaFile = (folder_.Path() / "pan.dcm").string();
  options.patientName = "PAN^TEST";
  const PanoramaImage image = PanoramaProjector(model_).Project();
  ASSERT_EQ(PhantomPanoramaWriter(image, options).Write(), PhantomWriteResult::Ok);

  PhantomSeriesFile file;
  ASSERT_TRUE(ReadPhantomSeriesFile(options.panoramaFile, file));
  EXPECT_EQ(file.modality, "PX");
  EXPECT_NE(file.seriesDescription.find("_zect_"), std::string::npos);
  EXPECT_NE(file.seriesDescription.find("_type=PAN_"), std::string::npos);
  EXPECT_EQ(file.patientName, "PAN^TEST");
  EXPECT_FALSE(file.seriesUid.empty());
  EXPECT_EQ(file.pixelRepresentation, 0);
  EXPECT_EQ(file.bitsAllocated, 16);
  EXPECT_EQ(file.rows, 100);
  EXPECT_EQ(file.columns, 184);  // 92 mm either side of the midline, rami included
  EXPECT_DOUBLE_EQ(file.imagerPixelSpacing[0], 1.0);
  EXPECT_DOUBLE_EQ(file.pixelSpacing[1], 1.0);
  EXPECT_TRUE(file.hasWindow);
  // The pixel words must survive writing and reading unchanged, in number as well as value.
  EXPECT_EQ(file.pixels, image.values);
}

TEST_F(PhantomPanorama, TeethAreBrighterThanBoneAndBoneThanSoftTissue) {
  const PanoramaImage image = PanoramaProjector(model_).Project();
  PhantomSeriesFile file;
  // No file is read here: At uses only columns and pixels, so these two fields are all it needs.
  file.columns = static_cast<std::uint16_t>(image.columns);
  file.pixels = image.values;
  for (const PhantomLandmark& landmark : model_.Landmarks()) {
    if (landmark.material != PhantomMaterial::Enamel) continue;
    const double s = model_.PlaneToArch(landmark.xMm, landmark.yMm).s;
    EXPECT_GT(s, 0);  // a tooth on the patient's left ...
    EXPECT_GT(static_cast<int>((s + model_.ArchHalfLengthMm()) / 1.0),
              image.columns / 2);  // ... on the right half
    // All three samples share one arch position and differ only in height, so they compare crown,
    // jaw and the tissue beneath along one image column.
    const int crown = At(file, model_, s, landmark.zMm);
    const int mandible = At(file, model_, s, -31.0);
    const int belowJaw = At(file, model_, s, -45.0);
    EXPECT_GT(crown, mandible);
    EXPECT_GT(mandible, belowJaw);
    return;
  }
  // Reached only when the model offers no enamel landmark; otherwise the first one ends the test.
  FAIL() << "no enamel landmark";
}
