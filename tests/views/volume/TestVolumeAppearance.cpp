// The 3D appearance files and the transfer functions built from the appearance settings.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include <vtkColorTransferFunction.h>
#include <vtkNew.h>
#include <vtkPiecewiseFunction.h>
#include <vtkVolumeProperty.h>

#include "basics/AppConfig.h"
#include "basics/StudyInfo.h"
#include "platform/core/FileBytes.h"
#include "support/ScratchFolder.h"
#include "views/volume/AppearanceFile.h"
#include "views/volume/VolumeTransferFunctions.h"

namespace {

namespace fs = std::filesystem;
using namespace volume3d;

AppSettings Sample() {
  AppSettings s;
  const float vr[4] = {300, 900, 1400, 3000};
  // The second and third MIP positions are equal on purpose: PointsOfTheModeInForce relies on them
  // falling together into one point.
  const float mip[4] = {0, 3000, 3000, 4000};
  const int colours[4] = {1321080, 7247570, 13165040, 16777215};
  const float opacity[4] = {0, 0.3f, 0.8f, 1};
  for (int i = 0; i < 4; ++i) {
    s.MODEL_POSITION_VR_3D[i] = vr[i];
    s.MODEL_POSITION_MIP_3D[i] = mip[i];
    s.MODEL_COLOR_3D[i] = colours[i];
    s.MODEL_OPACITY_3D[i] = opacity[i];
  }
  s.SHADE_3D_MODEL = 1;
  return s;
}

// Compares the encoded records, so only settings that go into the 68 bytes count; a difference in
// some other setting goes unnoticed here.
bool SameAppearance(const AppSettings& a, const AppSettings& b) {
  return AppearanceRecord::FromSettings(a).Encode() == AppearanceRecord::FromSettings(b).Encode();
}

TEST(VolumeAppearance, RecordOffsets) {
  AppSettings s = Sample();
  s.MODEL_POSITION_VR_3D[1] = 1.0f;    // 0x3F800000 at offset 4
  s.MODEL_POSITION_MIP_3D[0] = -2.0f;  // 0xC0000000 at offset 16
  const std::string bytes = AppearanceRecord::FromSettings(s).Encode();
  // Four groups of four 4-byte values (VR positions, MIP positions, colours, opacities) make 64
  // bytes, and the shade flag adds 4.
  ASSERT_EQ(bytes.size(), 68u);
  // Plain char may be signed: without the cast 0xC0 would compare as -64 instead of 192.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
  // Little-endian puts the top byte last: 0x3F800000 at offset 4 is stored as 00 00 80 3F, so 0x3F
  // sits at offset 7 and 0x80 at offset 6.
  EXPECT_EQ(byte(7), 0x3F);
  EXPECT_EQ(byte(6), 0x80);
  EXPECT_EQ(byte(19), 0xC0);
  // 1321080 = 0x00142878 at offset 32, little-endian.
  EXPECT_EQ(byte(32), 0x78);
  EXPECT_EQ(byte(33), 0x28);
  EXPECT_EQ(byte(34), 0x14);
  EXPECT_EQ(byte(35), 0x00);
  // Opacity 4 = 1.0f at offset 60; shade 1 at offset 64.
  EXPECT_EQ(byte(63), 0x3F);
  EXPECT_EQ(byte(64), 1);
  EXPECT_EQ(byte(67), 0);
}

TEST(VolumeAppearance, CustomFileRoundTripAndFailedSaveKeepsTheOld) {
  ScratchFolder folder;
  const std::string path = (folder.Path() / kCustomAppearanceFile).string();
  const AppSettings saved = Sample();
  ASSERT_TRUE(WriteAppearanceFile(path, saved));
  EXPECT_EQ(fs::file_size(path), 68u);
  AppSettings loaded;
  EXPECT_EQ(ReadAppearanceFile(path, loaded), AppearanceReadResult::Ok);
  EXPECT_TRUE(SameAppearance(loaded, saved));

  // A save that cannot complete (a file size limit cuts the write, whatever the user's
  // rights) fails and leaves the file as it was.
  AppSettings other = Sample();
  // One changed opacity is enough to make the two records differ, so a file that had been replaced
  // would show in the last comparison.
  other.MODEL_OPACITY_3D[2] = 0.1f;
  rlimit kept{};
  getrlimit(RLIMIT_FSIZE, &kept);
  // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it lets the
  // write return an error that WriteAppearanceFile can report.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = kept;
  // Ten bytes are fewer than the 68 of a record, so the write cannot finish. Only the soft limit
  // drops; the hard limit stays, which allows raising it again without special rights.
  tiny.rlim_cur = 10;
  setrlimit(RLIMIT_FSIZE, &tiny);
  const bool written = WriteAppearanceFile(path, other);
  // The limit holds for the whole process, so it goes back before the checks: output of the test
  // run that goes to a file would be cut as well.
  setrlimit(RLIMIT_FSIZE, &kept);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(written);
  // A fresh object, so the values compared below can only come from the file and not from the
  // earlier read.
  AppSettings again;
  ASSERT_EQ(ReadAppearanceFile(path, again), AppearanceReadResult::Ok);
  EXPECT_TRUE(SameAppearance(again, saved));
}

TEST(VolumeAppearance, ShortOrMissingFileChangesNothing) {
  ScratchFolder folder;
  const std::string shortPath = (folder.Path() / "short.info").string();
  const std::string full = AppearanceRecord::FromSettings(Sample()).Encode();
  // The temporary stream closes at the end of the statement, so the 67 bytes are in the file
  // before it is read. Only the last byte of the shade value is missing; every other value is
  // complete.
  std::ofstream(shortPath, std::ios::binary) << full.substr(0, 67);
  AppSettings settings;
  // A marker in the very first value of the record: a reader that stored values as it went would
  // overwrite it with 300 before noticing the missing byte.
  settings.MODEL_POSITION_VR_3D[0] = 123;
  const AppSettings before = settings;
  EXPECT_EQ(ReadAppearanceFile(shortPath, settings), AppearanceReadResult::TooShort);
  EXPECT_TRUE(SameAppearance(settings, before)) << "not even the first values";
  EXPECT_EQ(ReadAppearanceFile((folder.Path() / "missing.info").string(), settings),
            AppearanceReadResult::Unreadable);
  EXPECT_TRUE(SameAppearance(settings, before));
}

TEST(VolumeAppearance, FirstPresetHoldsTheDefaultConfiguration) {
  // The test needs TOLVANE_SOURCE_DIR in the environment, naming the tree that holds the res
  // folder.
  const fs::path source = std::getenv("TOLVANE_SOURCE_DIR");
  ScratchFolder folder;
  const fs::path config = folder.Path() / "Tolvane.cfg";
  // ReadAppConfig works on a copy in the scratch folder, not on the file in the source tree.
  fs::copy_file(source / "res/Config/Tolvane.cfg", config);
  StudyInfoRecord study;
  ReadAppConfig(config.wstring(), study);
  const fs::path presets = source / "res/Resource/Default3DApParams";
  AppSettings preset;
  ASSERT_EQ(ReadAppearanceFile((presets / kAppearancePresetFiles[0]).string(), preset),
            AppearanceReadResult::Ok);
  // The preset and the configuration are two separate sources of the same defaults; a change to
  // one of them has to be made in the other too.
  EXPECT_TRUE(SameAppearance(preset, study.Settings));
  for (const char* name : kAppearancePresetFiles) {
    AppSettings any;
    EXPECT_EQ(ReadAppearanceFile((presets / name).string(), any), AppearanceReadResult::Ok) << name;
    // Compares neighbours, with i from 0 to 2. Equal positions are allowed, falling ones are not.
    for (int i = 0; i + 1 < 4; ++i)
      EXPECT_LE(any.MODEL_POSITION_VR_3D[i], any.MODEL_POSITION_VR_3D[i + 1]) << name;
  }
}

TEST(VolumeTransferFunctions, ColourValuesAreRedInTheLowByte) {
  const auto rgb = ColorRefToRgb(1321080);
  // 1321080 is 0x142878: the low byte 0x78 = 120 is red, 0x28 = 40 green and 0x14 = 20 blue, each
  // divided by 255.
  EXPECT_DOUBLE_EQ(rgb[0], 120 / 255.0);
  EXPECT_DOUBLE_EQ(rgb[1], 40 / 255.0);
  EXPECT_DOUBLE_EQ(rgb[2], 20 / 255.0);
  EXPECT_EQ(ColorRefToRgb(16777215), (std::array<double, 3>{1, 1, 1}));
}

TEST(VolumeTransferFunctions, PointsOfTheModeInForce) {
  AppSettings s = Sample();
  vtkNew<vtkColorTransferFunction> colours;
  vtkNew<vtkPiecewiseFunction> opacity;
  colours->AddRGBPoint(-500, 1, 0, 0);  // old points go
  FillAppearanceFunctions(s, kRender3DVolume, colours, opacity);
  ASSERT_EQ(colours->GetSize(), 4);
  ASSERT_EQ(opacity->GetSize(), 4);
  EXPECT_TRUE(opacity->GetClamping());
  // Six values hold a colour node (position, red, green, blue, midpoint, sharpness); an opacity
  // node fills only the first four, so one array serves both.
  double node[6];
  colours->GetNodeValue(0, node);
  EXPECT_DOUBLE_EQ(node[0], 300);
  EXPECT_DOUBLE_EQ(node[1], 120 / 255.0);
  opacity->GetNodeValue(2, node);
  EXPECT_DOUBLE_EQ(node[0], 1400);
  // The setting is a float, and 0.8f widened to double is not exactly 0.8, hence the tolerance.
  EXPECT_NEAR(node[1], 0.8, 1e-6);

  FillAppearanceFunctions(s, kRender3DMip, colours, opacity);
  // A point added at a position already taken replaces the one there, so positions 0, 3000, 3000,
  // 4000 leave three points.
  ASSERT_EQ(colours->GetSize(), 3) << "two MIP points share 3000";
  colours->GetNodeValue(0, node);
  EXPECT_DOUBLE_EQ(node[0], 0);

  vtkNew<vtkVolumeProperty> property;
  s.SCENE_AMBIENT_3D = 0.2f;
  s.SCENE_SPECULARPOWER_3D = 15;
  ApplySceneLighting(s, property);
  EXPECT_EQ(property->GetShade(), 1);
  EXPECT_NEAR(property->GetAmbient(), 0.2, 1e-6);
  EXPECT_DOUBLE_EQ(property->GetSpecularPower(), 15);

  FillMipRamp(-1000, 3000, colours, opacity);
  // Halfway along the ramp: (1000 + 1000) / 4000 = 0.5. A leftover point from the MIP fill,
  // opacity 0 at position 0, would bend the ramp and give another value.
  EXPECT_DOUBLE_EQ(opacity->GetValue(1000), 0.5);
}

TEST(VolumeTransferFunctions, ShrinkRules) {
  struct {
    int setting, factor;
  } factors[] = {{0, 2}, {12, 2}, {-1, 2}, {1, 1}, {9, 9}, {3, 3}};
  // 1, 3 and 9 are taken as they are, while 0, -1 and 12 fall back to 2.
  for (auto c : factors) EXPECT_EQ(ShrinkFactorFromSetting(c.setting), c.factor) << c.setting;
  // The argument counts KiB. 359424 is 351 * 1024, so one KiB less still counts as 350 whole MiB
  // and needs no shrinking.
  EXPECT_FALSE(NeedsShrinkForRendering(359423));  // 350.99 MiB: 350 whole MiB
  EXPECT_TRUE(NeedsShrinkForRendering(359424));   // 351 MiB
  EXPECT_FALSE(NeedsShrinkForRendering(204800));  // the 200 MiB phantom
}

TEST(VolumeOfInterestCursors, ImagesAre32By32WithTheHotSpotAt16And9) {
  const fs::path folder = fs::path(std::getenv("TOLVANE_SOURCE_DIR")) / "res/Resource/Cursors";
  for (int id : {123, 124, 125, 126}) {
    const fs::path file = folder / ("cursor" + std::to_string(id) + ".xpm");
    const std::optional<std::string> text = plat::ReadFileBytes(file.string());
    ASSERT_TRUE(text) << file;
    // The XPM header gives width, height, number of colours, characters per pixel, then the hot
    // spot's x and y.
    EXPECT_NE(text->find("\"32 32 3 1 16 9\""), std::string::npos) << file;
    // 32 rows of 32 pixels after the three colours.
    size_t rows = 0;
    size_t at = text->find("\"# c #000000\"");
    ASSERT_NE(at, std::string::npos);
    // Skips to the next line before looking for a quote, so the search cannot take a closing quote
    // for an opening one. After the last row no quote is left and the loop ends.
    while ((at = text->find('"', text->find('\n', at))) != std::string::npos) {
      const size_t end = text->find('"', at + 1);
      ASSERT_NE(end, std::string::npos);
      // One character stands for one pixel, so the text between the quotes must be 32 characters
      // long.
      EXPECT_EQ(end - at - 1, 32u) << file << " row " << rows;
      ++rows;
      at = end + 1;
    }
    EXPECT_EQ(rows, 32u) << file;
  }
}

}  // namespace
