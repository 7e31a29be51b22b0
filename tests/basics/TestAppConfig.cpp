/*
 * Checks how settings pass between a Tolvane.cfg file and a StudyInfoRecord: the defaults and
 * clamps applied on reading, the keys a save writes and their order, and the survival of keys that
 * are only read. Tests put text into the fixture's scratch file, call ReadAppConfig or
 * WriteAppConfig on it, and then inspect the record or the raw file. One test examines a copy of
 * the installed configuration and is skipped unless TOLVANE_SOURCE_DIR is set.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <utility>
#include <vector>

#include "basics/AppConfig.h"
#include "basics/AppTestFolder.h"
#include "basics/CfgFile.h"
#include "basics/StudyInfo.h"
#include "platform/core/PrivateProfile.h"

namespace {

class AppConfigTest : public ::testing::Test {
 protected:
  std::wstring Path() const { return (folder_ / "Tolvane.cfg").wstring(); }
  void WriteConfig(const std::string& text) {
    AppTestFolder::WriteFile(folder_ / "Tolvane.cfg", text);
  }
  // Reads the raw text of one key, past the clamps and fallbacks of ReadAppConfig. A missing key
  // gives "0", so the result alone cannot tell an absent key from a stored 0.
  std::wstring ValueInFile(const wchar_t* section, const wchar_t* key) {
    CfgFile file(Path());
    file.ReadString(section, key);
    return file.Value();
  }
  AppTestFolder folder_;
};

// With no keys in the file, numbers read as 0 first and are then corrected where 0 is not usable:
// the column count becomes 5, the row count 1 and the camera factors 1.0. SLICE_STEP_VALUE and
// ONLY_ONE_INSTANCE simply stay 0.
TEST_F(AppConfigTest, EmptyFileGivesDefaultsAndClamps) {
  WriteConfig("");
  StudyInfoRecord study;
  ReadAppConfig(Path(), study);
  const AppSettings& s = study.Settings;
  EXPECT_EQ(s.CROSS_WINDOW_COL, 5);
  EXPECT_EQ(s.CROSS_WINDOW_ROW, 1);
  for (float f : {s.PA_IMAGE_CAMERA_SCALE_FACTOR, s.CE_IMAGE_CAMERA_SCALE_FACTOR,
                  s.CT_IMAGE_CAMERA_SCALE_FACTOR, s.PCT_IMAGE_CAMERA_SCALE_FACTOR})
    EXPECT_FLOAT_EQ(f, 1.0f);
  // A missing text reads as the one-character string "0", not as an empty one, so a test for
  // emptiness would not notice that the key is missing.
  for (const std::wstring* text :
       {&s.NET_IP_ADDRESS, &s.NET_SHARE_IP_ADDRESS, &s.NET_SHARE_HOST_DIR, &s.NET_SHARE_USER,
        &s.NET_SHARE_PWD, &s.NET_SHARE_LOCAL_DIRVER})
    EXPECT_EQ(*text, L"0");
  EXPECT_FLOAT_EQ(s.SLICE_STEP_VALUE, 0.0f);
  EXPECT_EQ(s.ONLY_ONE_INSTANCE, 0);
  EXPECT_EQ(s.RenderTypeCycleLength(), 3);  // NUM_OF_3D_RENDER_TYPE 0 never divides
  // These four texts have fallbacks of their own, unlike the "0" of the network texts above.
  EXPECT_EQ(s.MYSQL_USER, L"root");
  EXPECT_EQ(s.MYSQL_PASSWORD, L"zj");
  EXPECT_EQ(s.OPTIONS_ACCESS_CODE, L"QRWB");
  EXPECT_EQ(s.IMPLANT_PACKAGE_PASSWORD, L"KQWP73958061");
}

// Values are held between 0.2 and 1.0, but 0 is a special case: it becomes 1.0 instead of being
// raised to 0.2. So "-3" gives 0.2 and "1.5" gives 1.0, while "abc" parses as 0 and therefore ends
// at 1.0.
TEST_F(AppConfigTest, CameraScaleFactorClamp) {
  struct {
    const char* text;
    float value;
  } cases[] = {{"0.1", 0.2f}, {"0.5", 0.5f},   {"1.5", 1.0f}, {"-3", 0.2f}, {"0", 1.0f},
               {"0.2", 0.2f}, {"0.21", 0.21f}, {"1.0", 1.0f}, {"abc", 1.0f}};
  for (auto c : cases) {
    WriteConfig(std::string("[CT3DView]\nPA_IMAGE_CAMERA_SCALE_FACTOR=") + c.text + "\n");
    StudyInfoRecord study;
    ReadAppConfig(Path(), study);
    EXPECT_FLOAT_EQ(study.Settings.PA_IMAGE_CAMERA_SCALE_FACTOR, c.value) << c.text;
  }
}

// Zero and negative counts are replaced by the defaults, 5 columns and 1 row, not by the nearest
// valid count: "-2" columns give 5, not 1. Positive counts in the table pass unchanged.
TEST_F(AppConfigTest, CrossSectionGridClamp) {
  struct {
    const char* col;
    const char* row;
    int cols, rows;
  } cases[] = {{"0", "0", 5, 1}, {"-2", "-1", 5, 1}, {"3", "4", 3, 4}, {"1", "1", 1, 1}};
  for (auto c : cases) {
    WriteConfig(std::string("[CT3DView]\nCROSS_WINDOW_COL=") + c.col +
                "\nCROSS_WINDOW_ROW=" + c.row + "\n");
    StudyInfoRecord study;
    ReadAppConfig(Path(), study);
    EXPECT_EQ(study.Settings.CROSS_WINDOW_COL, c.cols) << c.col;
    EXPECT_EQ(study.Settings.CROSS_WINDOW_ROW, c.rows) << c.row;
  }
}

// Each text has a fixed capacity that includes a terminator, and the excess is dropped silently.
// The drive text keeps 3 characters, so Z:\x becomes Z:\, and the user name keeps 63 of its 80.
TEST_F(AppConfigTest, NetworkTextsAreCutToTheirBuffers) {
  WriteConfig("[CT3DView]\nNET_SHARE_LOCAL_DIRVER=Z:\\x\nNET_SHARE_USER=" + std::string(80, 'u') +
              "\n");
  StudyInfoRecord study;
  ReadAppConfig(Path(), study);
  EXPECT_EQ(study.Settings.NET_SHARE_LOCAL_DIRVER, L"Z:\\");
  EXPECT_EQ(study.Settings.NET_SHARE_USER, std::wstring(63, L'u'));
}

TEST_F(AppConfigTest, RoundTripWritesWrittenKeysAndLeavesTheOthers) {
  // Keys that are only read: their file values survive a save whatever memory holds.
  WriteConfig(
      "[Initialize]\nMCA=1\nSHARE_DATA_THUMB_W=77\n"
      "[CT3DView]\nCROSS_WINDOW_COL=4\nPAN_GENERATION_WEIGHTED=1\nPOST_PORCESS_DCM=1\n"
      "NUM_OF_3D_RENDER_TYPE=2\nPCT_IMAGE_CAMERA_SCALE_FACTOR=0.4\n");
  // The record is loaded before it is changed, so the save below starts from the file's own
  // values, as adjusted by the read.
  StudyInfoRecord study;
  ReadAppConfig(Path(), study);
  AppSettings& s = study.Settings;
  study.LANGUAGE = 2;
  s.ENABLE_SHARE_DATA = true;
  s.PAN_PROCESSED = true;
  s.PAN_CURVE_SURFACE_OPACITY = 0.5;
  s.DISPLAY_MEMORY = 1024;
  s.DISPLAY_MEMORY_RADIO = 0.7f;
  s.MODEL_COLOR_3D[3] = 0x00FF8040;
  s.MODEL_POSITION_MIP_3D[1] = 3000.5f;
  s.EXACT_MOVE_MPR = 1;
  s.NET_IP_ADDRESS = L"10.0.0.7";
  s.NET_SHARE_PWD = L"pw";
  s.SAVE_SOLUTION_IN_SERVER = SolutionStoreShareAndServer;
  s.PRINT_PAN_REALSIZE = true;
  s.FilmPrint.Title = L"Clinic";
  // Index 6 is the seventh printer, which is read from section CTFilmPrint7.
  s.FilmPrint.Port[6] = 104;
  // Memory-only changes of read-only keys are not saved.
  s.CROSS_WINDOW_COL = 9;
  s.MCA = false;
  s.ONLY_ONE_INSTANCE = 1;
  s.PCT_IMAGE_CAMERA_SCALE_FACTOR = 0.9f;
  // The save must update the existing file in place, since a rewrite from memory would lose keys
  // such as SHARE_DATA_THUMB_W. The memory-only values set just above differ from the file, for
  // example 9 columns against 4, so writing any of them would show up below.
  WriteAppConfig(Path(), study);

  // A new record ensures that the values checked below come from the file and not from study.
  StudyInfoRecord again;
  ReadAppConfig(Path(), again);
  const AppSettings& r = again.Settings;
  EXPECT_EQ(again.LANGUAGE, 2);
  EXPECT_TRUE(r.ENABLE_SHARE_DATA);
  EXPECT_TRUE(r.PAN_PROCESSED);
  EXPECT_DOUBLE_EQ(r.PAN_CURVE_SURFACE_OPACITY, 0.5);
  EXPECT_EQ(r.DISPLAY_MEMORY, 1024);
  EXPECT_FLOAT_EQ(r.DISPLAY_MEMORY_RADIO, 0.7f);
  EXPECT_EQ(r.MODEL_COLOR_3D[3], 0x00FF8040);
  EXPECT_FLOAT_EQ(r.MODEL_POSITION_MIP_3D[1], 3000.5f);
  EXPECT_EQ(r.EXACT_MOVE_MPR, 1);
  EXPECT_EQ(r.NET_IP_ADDRESS, L"10.0.0.7");
  EXPECT_EQ(r.NET_SHARE_PWD, L"pw");
  EXPECT_EQ(r.SAVE_SOLUTION_IN_SERVER, SolutionStoreShareAndServer);
  EXPECT_TRUE(r.PRINT_PAN_REALSIZE);
  EXPECT_EQ(r.FilmPrint.Title, L"Clinic");
  EXPECT_EQ(r.FilmPrint.Port[6], 104);

  // From here on the expected values are those of the text written at the start, not those set in
  // memory.
  EXPECT_EQ(r.CROSS_WINDOW_COL, 4);
  EXPECT_TRUE(r.MCA);
  EXPECT_EQ(r.SHARE_DATA_THUMB_W, 77);
  EXPECT_EQ(r.PAN_GENERATION_WEIGHTED, 1);
  EXPECT_EQ(r.POST_PORCESS_DCM, 1);
  EXPECT_EQ(r.NUM_OF_3D_RENDER_TYPE, 2);
  EXPECT_FLOAT_EQ(r.PCT_IMAGE_CAMERA_SCALE_FACTOR, 0.4f);
  // Absent read-only keys stay absent.
  EXPECT_EQ(ValueInFile(L"CT3DView", L"ONLY_ONE_INSTANCE"), L"0");
  // After the first read the record held 1 for the row count, 1.0 for the factor and a fallback
  // password. A save that wrote them would leave those texts here instead of the "0" of a missing
  // key.
  EXPECT_EQ(ValueInFile(L"CT3DView", L"CROSS_WINDOW_ROW"), L"0");
  EXPECT_EQ(ValueInFile(L"CT3DView", L"CE_IMAGE_CAMERA_SCALE_FACTOR"), L"0");
  EXPECT_EQ(ValueInFile(L"CT3DView", L"MYSQL_PASSWORD"), L"0");
  // A key that is written shows its stored text, which also proves that ValueInFile does not give
  // "0" for everything.
  EXPECT_EQ(ValueInFile(L"CT3DView", L"PAN_CURVE_SURFACE_OPACITY"), L"0.500000");
}

/// The section and key of every "key=value" line of an INI text.
std::vector<std::pair<std::wstring, std::wstring>> KeysOf(const std::string& text) {
  std::vector<std::pair<std::wstring, std::wstring>> keys;
  // Stays empty until the first header, so a key above any header is reported under an empty
  // section.
  std::wstring section;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Headers are tested first, so an equals sign inside the brackets does not make a key. The
    // closing bracket must be present, because its position ends the section name.
    if (line.starts_with('[')) {
      section = std::wstring(line.begin() + 1, line.begin() + line.find(']'));
    } else if (const auto equals = line.find('='); equals != std::string::npos) {
      // The first equals sign ends the key, so a value may hold more of them. Bytes are widened
      // one by one, which is right only for ASCII names. Lines without an equals sign are skipped.
      keys.emplace_back(section, std::wstring(line.begin(), line.begin() + equals));
    }
  }
  return keys;
}

// The target file does not exist yet, so its order comes from the save alone. Whole lists are
// compared, which catches an extra, missing, repeated or moved key; a newly saved key must be
// added below at its exact place.
TEST_F(AppConfigTest, SaveWritesItsKeysInOrderToTheirSections) {
  WriteAppConfig(Path(), StudyInfoRecord{});
  std::vector<std::wstring> initialize, view;
  for (const auto& [section, key] : KeysOf(AppTestFolder::ReadFile(folder_ / "Tolvane.cfg"))) {
    // Keys of other sections, such as those of the film printers, are passed over here.
    if (section == kSectionInitialize) initialize.push_back(key);
    if (section == kSectionCT3DView) view.push_back(key);
  }
  EXPECT_EQ(initialize, (std::vector<std::wstring>{L"LANGUAGE", L"ENABLE_SHARE_DATA"}));
  const std::vector<std::wstring> expected = {L"PAN_CURVE_SURFACE_COLOR",
                                              L"PAN_CURVE_SURFACE_OPACITY",
                                              L"PAN_PROCESSED",
                                              L"SLICE_LENGTH",
                                              L"SLICE_SPACEBETWEEN",
                                              L"NERVE_LINE_RADIUS",
                                              L"NERVE_LINE_COLOR",
                                              L"IMPLANT_TOOTH_COLOR",
                                              L"SHOW_3D_MODEL",
                                              L"SHADE_3D_MODEL",
                                              L"DISPLAY_MEMORY",
                                              L"3D_MODEL_TYPE",
                                              L"LOD_LEVEL",
                                              L"DISPLAY_MEMORY_RADIO",
                                              L"3D_SCENE_AMBIENT",
                                              L"3D_SCENE_DIFFUSE",
                                              L"3D_SCENE_SPECULAR",
                                              L"3D_SCENE_SPECULARPOWER",
                                              L"3D_MODEL_COLOR_1",
                                              L"3D_MODEL_COLOR_2",
                                              L"3D_MODEL_COLOR_3",
                                              L"3D_MODEL_COLOR_4",
                                              L"3D_MODEL_POSITION_VR_1",
                                              L"3D_MODEL_POSITION_VR_2",
                                              L"3D_MODEL_POSITION_VR_3",
                                              L"3D_MODEL_POSITION_VR_4",
                                              L"3D_MODEL_POSITION_MIP_1",
                                              L"3D_MODEL_POSITION_MIP_2",
                                              L"3D_MODEL_POSITION_MIP_3",
                                              L"3D_MODEL_POSITION_MIP_4",
                                              L"3D_MODEL_OPACITY_1",
                                              L"3D_MODEL_OPACITY_2",
                                              L"3D_MODEL_OPACITY_3",
                                              L"3D_MODEL_OPACITY_4",
                                              L"EXACT_MOVE_ASC",
                                              L"EXACT_MOVE_PAN",
                                              L"EXACT_MOVE_CS",
                                              L"EXACT_MOVE_MPR",
                                              L"SLICE_STEP_VALUE",
                                              L"IMPLANT_LINE_LENGTH",
                                              L"PRINT_SHOW_RULER",
                                              L"PRINT_SHOW_RULER_2D",
                                              L"PRINT_REVERSE_BG",
                                              L"PRINT_REVERSE_BG_2D",
                                              L"PRINT_CEPH_REALSIZE",
                                              L"PRINT_PAN_REALSIZE",
                                              L"NET_IP_ADDRESS",
                                              L"NET_IP_PORT",
                                              L"NET_SHARE_IP_ADDRESS",
                                              L"NET_SHARE_HOST_DIR",
                                              L"NET_SHARE_USER",
                                              L"NET_SHARE_PWD",
                                              L"NET_SHARE_LOCAL_DIRVER",
                                              L"SAVE_SOLUTION_IN_SERVER",
                                              L"3D_CUT_PLANE_FROM_2D"};
  EXPECT_EQ(view, expected);
}

TEST_F(AppConfigTest, InstalledDefaultHoldsEveryKeyWithSensibleValues) {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "TOLVANE_SOURCE_DIR not set";
  // A copy: the guard writes backups beside the file it opens.
  WriteConfig(AppTestFolder::ReadFile(std::filesystem::path(source) / "res/Config/Tolvane.cfg"));

  // Every key a save writes, and those only read.
  const std::wstring written = (folder_ / "written.cfg").wstring();
  // The names come from a real save into a second file, so a key added to the save is at once
  // required of the installed file too, with no change to this test.
  WriteAppConfig(written, StudyInfoRecord{});
  auto keys = KeysOf(AppTestFolder::ReadFile(folder_ / "written.cfg"));
  // Guards the loop below, which would pass without checking anything if the save or KeysOf gave
  // an empty list.
  ASSERT_GT(keys.size(), 200u);
  // Keys that are only read do not appear in a save, so they are listed by hand. A new one must be
  // added here or its absence from the installed file goes unnoticed.
  for (const wchar_t* key :
       {L"PAN_GENERATION_WEIGHTED", L"NUM_OF_3D_RENDER_TYPE", L"POST_PORCESS_DCM",
        L"ONLY_ONE_INSTANCE", L"PA_IMAGE_CAMERA_SCALE_FACTOR", L"CE_IMAGE_CAMERA_SCALE_FACTOR",
        L"CT_IMAGE_CAMERA_SCALE_FACTOR", L"PCT_IMAGE_CAMERA_SCALE_FACTOR", L"CROSS_WINDOW_COL",
        L"CROSS_WINDOW_ROW", L"MYSQL_USER", L"MYSQL_PASSWORD"})
    keys.emplace_back(kSectionCT3DView, key);
  for (const wchar_t* key : {L"MCA", L"SHARE_DATA_THUMB_W", L"SHARE_DATA_THUMB_H",
                             L"OPTIONS_ACCESS_CODE", L"IMPLANT_PACKAGE_PASSWORD"})
    keys.emplace_back(kSectionInitialize, key);
  // Presence is asked for directly, because a read through CfgFile gives "0" for a missing key and
  // would hide the gap.
  for (const auto& [section, key] : keys)
    EXPECT_TRUE(plat::FindPrivateProfileValue(section, key, Path())) << section << " " << key;

  StudyInfoRecord study;
  ReadAppConfig(Path(), study);
  const AppSettings& s = study.Settings;
  EXPECT_EQ(study.LANGUAGE, 1);
  EXPECT_EQ(s.SAVE_SOLUTION_IN_SERVER, SolutionStoreLocal);  // projects stay local
  EXPECT_LT(s.DISPLAY_MEMORY, 0);                            // ask the adapter
  // The installed count must itself be within range, so that the replacement used for 0 is not
  // needed.
  EXPECT_GE(s.NUM_OF_3D_RENDER_TYPE, 1);
  EXPECT_LE(s.NUM_OF_3D_RENDER_TYPE, kRender3DTypeCount);
  EXPECT_GT(s.SLICE_STEP_VALUE, 0.0f);
  EXPECT_EQ(s.MYSQL_USER, L"root");
  EXPECT_EQ(s.MYSQL_PASSWORD, L"zj");
  EXPECT_EQ(s.OPTIONS_ACCESS_CODE, L"QRWB");
  EXPECT_EQ(s.IMPLANT_PACKAGE_PASSWORD, L"KQWP73958061");
}

// 4096 times 1048576 is 4294967296, which is 2 to the power 32. In 32-bit arithmetic the product
// would wrap to 0, so the multiplication has to be done in a wider type.
TEST_F(AppConfigTest, DisplayMemoryBytesDoNotWrap) {
  AppSettings s;
  s.DISPLAY_MEMORY = 4096;
  EXPECT_EQ(s.DisplayMemoryBytes(), 4294967296LL);
}

}  // namespace
