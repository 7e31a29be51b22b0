/*
 * Writes a small synthetic CT series to a scratch folder, reads the files back and compares their
 * tags and pixels with the grid and model they were made from. A test fills in the options, the
 * fixture writes and reads the folder, and the test then checks the list it gets, one entry per
 * slice in rising instance number. The expected pixels come from a second model built with the
 * same grid and seed, so the model must give the same voxels each time. The option variants
 * (unsigned words, reversed numbering, JPEG) are checked against a plain series or the grid, and
 * the last test covers a folder that cannot be created.
 */
#include "PhantomSeriesFile.h"
#include "support/ScratchFolder.h"

#include "tools/PhantomModel.h"
#include "tools/PhantomOptions.h"
#include "tools/PhantomSeriesWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>

namespace {

// DICOM transfer syntax for JPEG Lossless with first-order prediction, the value a compressed file
// must name for a decoder to be chosen.
constexpr char kJpegLosslessSv1[] = "1.2.840.10008.1.2.4.70";
constexpr char kExplicitLittleEndian[] = "1.2.840.10008.1.2.1";

// GoogleTest builds a new fixture object for each test, so folder_ is not shared between tests.
// Within one test, each series needs its own subfolder name, or the reader would be given two
// series at once.
class PhantomSeries : public ::testing::Test {
 protected:
  std::vector<PhantomSeriesFile> WriteAndRead(const PhantomOptions& options) {
    const PhantomModel model(options.grid, options.seed);
    // A fatal ASSERT cannot be used in a function that returns a value. After a failed write the
    // read still goes ahead, and callers assert the file count before they index the list.
    EXPECT_EQ(PhantomSeriesWriter(model, options).Write(), PhantomWriteResult::Ok);
    return ReadPhantomSeriesFolder(options.outputFolder);
  }
  // Three different extents (64 x 48 x 32) make a mix-up of columns, rows and slices show up in
  // the checks. At 0.25 mm the volume is 16 x 12 x 8 mm.
  PhantomOptions SmallOptions(const std::string& subfolder) const {
    PhantomOptions options;
    options.outputFolder = (folder_.Path() / subfolder).string();
    options.grid = PhantomGrid{64, 48, 32, 0.25};
    options.seed = 5;
    return options;
  }
  ScratchFolder folder_;
};

// Value in HU of a stored 16-bit word of a file.
int Hu(const PhantomSeriesFile& file, size_t index) {
  // The word is taken as signed before the rescale: with slope 1 and intercept -1000, a stored 0
  // is -1000 HU and a stored 1000 is 0 HU. The slope and intercept are cut to whole numbers, so
  // this helper suits series with integer rescale values.
  return static_cast<std::int16_t>(file.pixels[index]) * static_cast<int>(file.rescaleSlope) +
         static_cast<int>(file.rescaleIntercept);
}

}  // namespace

TEST_F(PhantomSeries, EveryFileCarriesWhatTheSeriesReaderUses) {
  const PhantomOptions options = SmallOptions("series");
  const std::vector<PhantomSeriesFile> files = WriteAndRead(options);
  ASSERT_EQ(files.size(), 32u);
  std::set<std::string> instanceUids;
  for (size_t n = 0; n < files.size(); ++n) {
    const PhantomSeriesFile& file = files[n];
    SCOPED_TRACE(n);
    EXPECT_EQ(file.transferSyntaxUid, kExplicitLittleEndian);
    EXPECT_EQ(file.sopClassUid, "1.2.840.10008.5.1.4.1.1.2");
    EXPECT_EQ(file.modality, "CT");
    EXPECT_NE(file.seriesDescription.find("_zect_"), std::string::npos);
    EXPECT_NE(file.seriesDescription.find("_type=CT_"), std::string::npos);
    EXPECT_EQ(file.seriesUid, files[0].seriesUid);
    EXPECT_EQ(file.studyUid, files[0].studyUid);
    EXPECT_FALSE(file.seriesUid.empty());
    EXPECT_NE(file.seriesUid, file.studyUid);
    // The set drops duplicates, so its size equals the file count at the end if each file has its
    // own instance UID.
    instanceUids.insert(file.sopInstanceUid);
    EXPECT_EQ(file.patientName, "PHANTOM^DENTAL");
    EXPECT_EQ(file.patientId, "PHANTOM0001");
    // Instance numbers start at 1 and follow the order of the list, so files[0] must hold number 1
    // and files[31] number 32.
    EXPECT_EQ(file.instanceNumber, static_cast<int>(n) + 1);
    EXPECT_EQ(file.columns, 64);
    EXPECT_EQ(file.rows, 48);
    EXPECT_EQ(file.bitsAllocated, 16);
    EXPECT_EQ(file.bitsStored, 16);
    EXPECT_EQ(file.highBit, 15);
    EXPECT_EQ(file.pixelRepresentation, 1);
    EXPECT_DOUBLE_EQ(file.rescaleSlope, 1.0);
    EXPECT_DOUBLE_EQ(file.rescaleIntercept, -1000.0);
    EXPECT_TRUE(file.hasWindow);
    EXPECT_DOUBLE_EQ(file.pixelSpacing[0], 0.25);
    EXPECT_DOUBLE_EQ(file.pixelSpacing[1], 0.25);
    EXPECT_DOUBLE_EQ(file.sliceThickness, 0.25);
    // Direction cosines of an axial slice: rows run along +x and columns along +y.
    const double axial[6] = {1, 0, 0, 0, 1, 0};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(file.orientation[i], axial[i]);
    EXPECT_DOUBLE_EQ(file.position[0], options.grid.XMm(0));
    EXPECT_DOUBLE_EQ(file.position[1], options.grid.YMm(0));
    // In the default order z rises with the instance number: list entry n is grid slice n.
    EXPECT_NEAR(file.position[2], options.grid.ZMm(static_cast<int>(n)), 1e-6);
    if (n > 0) EXPECT_NEAR(file.position[2] - files[n - 1].position[2], 0.25, 1e-6);
    EXPECT_EQ(file.pixels.size(), 64u * 48u);
  }
  EXPECT_EQ(instanceUids.size(), files.size());
  EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(options.outputFolder) / "CT0001.dcm"));
}

TEST_F(PhantomSeries, PixelsReadBackAsTheModelsSlices) {
  const PhantomOptions options = SmallOptions("pixels");
  const std::vector<PhantomSeriesFile> files = WriteAndRead(options);
  ASSERT_EQ(files.size(), 32u);
  const PhantomModel model(options.grid, options.seed);
  std::vector<std::int16_t> expected(static_cast<size_t>(options.grid.VoxelsPerSlice()));
  // 1048576 lies above any 16-bit value, so the first voxel replaces it.
  int lowest = 1 << 20;
  for (size_t n = 0; n < files.size(); ++n) {
    model.FillAxialSlice(static_cast<int>(n), expected.data());
    ASSERT_EQ(files[n].pixels.size(), expected.size());
    for (size_t index = 0; index < expected.size(); ++index) {
      // ASSERT stops at the first wrong voxel; with EXPECT one shifted slice could report
      // thousands of failures.
      ASSERT_EQ(Hu(files[n], index), expected[index]) << "slice " << n << " voxel " << index;
      // The minimum is taken over the stored words, before the rescale, with the type given as int
      // because the two arguments differ in type.
      lowest = std::min<int>(lowest, static_cast<std::int16_t>(files[n].pixels[index]));
    }
  }
  // Air is stored as 0 upwards: nothing negative is stored.
  EXPECT_EQ(lowest, 0);
}

// An unsigned scanner's form: the same stored words, unsigned, read without a rescale.
TEST_F(PhantomSeries, UnsignedFormStoresTheSameWordsWithoutARescale) {
  PhantomOptions signedOptions = SmallOptions("signed");
  PhantomOptions unsignedOptions = SmallOptions("unsigned");
  unsignedOptions.unsignedPixels = true;
  const std::vector<PhantomSeriesFile> signedFiles = WriteAndRead(signedOptions);
  const std::vector<PhantomSeriesFile> unsignedFiles = WriteAndRead(unsignedOptions);
  ASSERT_EQ(unsignedFiles.size(), signedFiles.size());
  // The two forms are separate series, so they may not share a series UID.
  EXPECT_NE(unsignedFiles[0].seriesUid, signedFiles[0].seriesUid);
  for (size_t n = 0; n < unsignedFiles.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(unsignedFiles[n].pixelRepresentation, 0);
    // With intercept 0 the reader gets the stored word itself: air reads as 0 here and as -1000 in
    // the signed series.
    EXPECT_DOUBLE_EQ(unsignedFiles[n].rescaleIntercept, 0.0);
    EXPECT_DOUBLE_EQ(unsignedFiles[n].rescaleSlope, 1.0);
    EXPECT_EQ(unsignedFiles[n].pixels, signedFiles[n].pixels);
  }
}

TEST_F(PhantomSeries, ReversedInstanceNumbersFallAsZRises) {
  PhantomOptions options = SmallOptions("reverse");
  options.reverseInstanceOrder = true;
  const std::vector<PhantomSeriesFile> files = WriteAndRead(options);
  ASSERT_EQ(files.size(), 32u);
  for (size_t n = 0; n < files.size(); ++n) {
    EXPECT_EQ(files[n].instanceNumber, static_cast<int>(n) + 1);
    // The list is still in instance order, so its first entry must be the top slice: n = 0 gives
    // ZMm(31) and n = 31 gives ZMm(0).
    EXPECT_NEAR(files[n].position[2], options.grid.ZMm(31 - static_cast<int>(n)), 1e-6);
  }
}

TEST_F(PhantomSeries, JpegLosslessDecodesToTheSameValues) {
  const PhantomOptions plainOptions = SmallOptions("plain");
  PhantomOptions jpegOptions = SmallOptions("jpeg");
  jpegOptions.jpegLossless = true;
  const std::vector<PhantomSeriesFile> plain = WriteAndRead(plainOptions);
  const std::vector<PhantomSeriesFile> jpeg = WriteAndRead(jpegOptions);
  ASSERT_EQ(jpeg.size(), plain.size());
  // Equal sizes alone would also hold for two empty lists, and the loop would then check nothing.
  ASSERT_EQ(jpeg.size(), 32u);
  for (size_t n = 0; n < jpeg.size(); ++n) {
    EXPECT_EQ(jpeg[n].transferSyntaxUid, kJpegLosslessSv1);
    EXPECT_EQ(jpeg[n].pixelRepresentation, 1);
    EXPECT_EQ(jpeg[n].instanceNumber, plain[n].instanceNumber);
    // Lossless means that the decoded words match bit for bit, so no tolerance is allowed.
    ASSERT_EQ(jpeg[n].pixels, plain[n].pixels) << "slice " << n;
  }
  // Compression did shrink the files.
  const auto size = [](const std::string& folder) {
    std::uintmax_t total = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
      total += entry.file_size();
    return total;
  };
  EXPECT_LT(size(jpegOptions.outputFolder), size(plainOptions.outputFolder));
}

TEST_F(PhantomSeries, TissuesReadBackInDensityOrderAtTheLandmarks) {
  PhantomOptions options = SmallOptions("landmarks");
  options.grid = PhantomGrid{128, 128, 100, 1.0};  // life size, 1 mm voxels
  const std::vector<PhantomSeriesFile> files = WriteAndRead(options);
  ASSERT_EQ(files.size(), 100u);
  const PhantomGrid& grid = options.grid;
  const PhantomModel model(grid, options.seed);
  std::map<PhantomMaterial, int> measured;
  for (const PhantomLandmark& landmark : model.Landmarks()) {
    // Turns millimetres from the grid centre into a voxel index. With 128 columns at 1 mm, x = 10
    // gives 10 + 63.5 = 73.5, which lround takes to 74.
    const int ci =
        static_cast<int>(std::lround(landmark.xMm / grid.spacingMm + 0.5 * (grid.columns - 1)));
    const int cj =
        static_cast<int>(std::lround(landmark.yMm / grid.spacingMm + 0.5 * (grid.rows - 1)));
    const int ck =
        static_cast<int>(std::lround(landmark.zMm / grid.spacingMm + 0.5 * (grid.slices - 1)));
    // The nearest voxel whose centre is in the landmark's tissue (thin layers at 1 mm).
    bool found = false;
    // Searches the 27 voxels around the rounded index. The found flag in all three conditions ends
    // the whole search at the first voxel of the right tissue.
    for (int dk = -1; dk <= 1 && !found; ++dk)
      for (int dj = -1; dj <= 1 && !found; ++dj)
        for (int di = -1; di <= 1 && !found; ++di) {
          const int i = ci + di, j = cj + dj, k = ck + dk;
          if (model.MaterialAt(grid.XMm(i), grid.YMm(j), grid.ZMm(k)) != landmark.material)
            continue;
          // The slice index can pick the file because the list rises with z, and inside a slice
          // the voxels lie row by row: j * columns + i.
          const int hu =
              Hu(files[static_cast<size_t>(k)], static_cast<size_t>(j) * grid.columns + i);
          EXPECT_NEAR(hu, PhantomMaterialHu(landmark.material), kPhantomNoiseBoundHu)
              << landmark.name;
          // A later landmark of the same material overwrites the earlier value, so the map's size
          // counts materials, not landmarks.
          measured[landmark.material] = hu;
          found = true;
        }
    EXPECT_TRUE(found) << landmark.name;
  }
  // Asserted before the comparisons because operator[] on a map adds a missing material with the
  // value 0, which would then be compared as if it had been measured.
  ASSERT_EQ(measured.size(), 8u);
  EXPECT_GT(measured[PhantomMaterial::Enamel], measured[PhantomMaterial::Dentin]);
  EXPECT_GT(measured[PhantomMaterial::Dentin], measured[PhantomMaterial::CorticalBone]);
  EXPECT_GT(measured[PhantomMaterial::CorticalBone], measured[PhantomMaterial::CancellousBone]);
  EXPECT_GT(measured[PhantomMaterial::CancellousBone], measured[PhantomMaterial::SoftTissue]);
  EXPECT_GT(measured[PhantomMaterial::SoftTissue], measured[PhantomMaterial::Air]);
  // The canal is compared with the cancellous bone and has no place in the chain above.
  EXPECT_GT(measured[PhantomMaterial::CancellousBone], measured[PhantomMaterial::NerveCanal]);
}

TEST_F(PhantomSeries, AFolderThatCannotBeMadeFailsWithoutFiles) {
  const std::filesystem::path blocker = folder_.Path() / "plain-file";
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // writer runs.
  std::ofstream(blocker) << "not a folder";
  PhantomOptions options = SmallOptions("unused");
  // A path below a plain file cannot be created as a folder, whatever rights the user running the
  // test has.
  options.outputFolder = (blocker / "series").string();
  const PhantomModel model(options.grid, options.seed);
  EXPECT_EQ(PhantomSeriesWriter(model, options).Write(), PhantomWriteResult::FolderFailed);
  // The failed write must leave the blocking file as it was, neither deleted nor replaced by a
  // folder.
  EXPECT_TRUE(std::filesystem::is_regular_file(blocker));
}
