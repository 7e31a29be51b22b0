// The study header: data kind, spacing rules, texts and formats, result codes.
#include "DicomTestFiles.h"
#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "data/CZeDcm.h"
#include "data/StudyHeader.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcitem.h>

#include <gtest/gtest.h>

using namespace zect::zd;
using testfiles::TestImage;

namespace {

// Loads a file written from the image; fails the test when it cannot.
class HeaderFixture : public ::testing::Test {
 protected:
  // Both checks are EXPECT because the ASSERT macros return void and will not compile in a
  // function that returns int. Each call writes the same header.dcm again and clears partial, but
  // study and windowLevel carry over from the call before, so a test that loops must reset
  // whatever it expects to stay untouched.
  int Classify(const TestImage& image) {
    const auto path = folder.Path() / "header.dcm";
    EXPECT_TRUE(testfiles::WriteImage(path, image));
    EXPECT_EQ(file.LoadFile(path.wstring().c_str()), kDcmOk);
    partial = 0;
    return ClassifyDicomImage(file, partial, study, windowLevel);
  }
  testfiles::TempFolder folder;
  CZeDcm file;
  unsigned char partial = 0;
  StudyInfoRecord study;
  // No image here supplies -1, so a value still at -1 shows that the classifier did not write it.
  WindowLevel windowLevel{-1, -1};
};

}  // namespace

// A kind above 0 needs both the _zect_ marker and a complete _type=..._ token, in exact case.
// Other text may stand between and around them. The closing underscore counts: it is why _type=CT
// without it and _type=PANO_ both give 0.
TEST(SeriesDescription, KindTable) {
  struct Case {
    const wchar_t* text;
    int kind;
  } cases[] = {{nullptr, 0},
               {L"", 0},
               {L"_type=CT_", 0},
               {L"_zect__type=CT_", 1},
               {L"scan_zect_ head _type=PART_CT_x", 2},
               {L"_zect__type=PAN_", 3},
               {L"_zect__type=CEPH_", 4},
               {L"_zect__type=TMJ_", 5},
               {L"_ZECT__type=CT_", 0},
               {L"_zect__type=ct_", 0},
               {L"_zect__type=CT", 0},
               {L"_zect__type=PANO_", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(ClassifySeriesDescription(c.text), c.kind) << (c.text ? c.text : L"(null)");
}

// A marked description outranks Modality: CEPH with CT gives kind 2, and PAN gives 1 even with an
// empty Modality. TMJ does not settle the kind alone, since with an empty Modality it ends in 292
// like an unmarked file. Modality matches whole words in either case, so ct gives 0 but CTX gives
// -1. An unknown Modality still returns 0, with kind -1; an empty one is the error.
TEST_F(HeaderFixture, DataKindTable) {
  struct Case {
    const char* description;
    const char* modality;
    int result;
    int kind;
    int partialFlag;
  } cases[] = {
      {"_zect__type=CEPH_", "CT", 0, 2, 0},
      {"_type=CEPH_", "CT", 0, 0, 0},
      {"_zect__type=TMJ_", "PX", 0, 1, 0},
      {"", "part_ct", 0, 0, 1},
      {"", "PART-CT", 0, 0, 1},
      {"", "MR", 0, -1, 0},
      {"", "", 292, -1, 0},
      {"_zect__type=TMJ_", "", 292, -1, 0},
      {"_zect__type=PAN_", "", 0, 1, 0},
      {"_zect__type=PART_CT_", "MR", 0, 0, 1},
      {"", "Panorama", 0, 1, 0},
      {"", "pa", 0, 1, 0},
      {"", "dx", 0, 2, 0},
      {"", "CEP", 0, 2, 0},
      {"", "ct", 0, 0, 0},
      {"", "CTX", 0, -1, 0},
  };
  for (const Case& c : cases) {
    TestImage image;
    image.elements = {{DCM_SeriesDescription, c.description}, {DCM_Modality, c.modality}};
    EXPECT_EQ(Classify(image), c.result) << c.description << " / " << c.modality;
    EXPECT_EQ(study.DataKind, c.kind) << c.description << " / " << c.modality;
    EXPECT_EQ(partial, c.partialFlag) << c.description << " / " << c.modality;
  }
}

TEST_F(HeaderFixture, SpacingRules) {
  // Imager spacing wins if it holds a positive value, otherwise pixel spacing is tried. With
  // -1\0.5 the second value replaces the first, giving 0.5 and 0.5, while 0\0 falls through to 0.3
  // and 0.35. A lone 0.4 is refused with 359. A missing or zero thickness takes the second
  // spacing, so 0.2\0.25 gives a slice of 0.25.
  struct Case {
    const char* imager;
    const char* pixel;
    const char* thickness;
    int result;
    double first, second, slice;
  } cases[] = {
      {"0.2\\0.25", "", "", 0, 0.2, 0.25, 0.25},
      {"", "0.4", "", 359, 0, 0, 0},
      {"", "0\\0.4", "0", 0, 0.4, 0.4, 0.4},
      {"0\\0", "0.3\\0.35", "1.5", 0, 0.3, 0.35, 1.5},
      {"-1\\0.5", "0.3\\0.35", "", 0, 0.5, 0.5, 0.5},
      {"", "", "2", 359, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TestImage image;
    image.elements = {{DCM_ImagerPixelSpacing, c.imager},
                      {DCM_PixelSpacing, c.pixel},
                      {DCM_SliceThickness, c.thickness}};
    // The record outlives each pass. Without this reset, the 359 rows would find the numbers of
    // the row before instead of zeros.
    study.PixelSpacing[0] = study.PixelSpacing[1] = study.SliceThickness = 0;
    EXPECT_EQ(Classify(image), c.result) << c.imager << " | " << c.pixel;
    EXPECT_DOUBLE_EQ(study.PixelSpacing[0], c.first) << c.imager << " | " << c.pixel;
    EXPECT_DOUBLE_EQ(study.PixelSpacing[1], c.second) << c.imager << " | " << c.pixel;
    EXPECT_DOUBLE_EQ(study.SliceThickness, c.slice) << c.imager << " | " << c.pixel;
  }
}

// The top-level spacing is blank, so the values can come only from the nested items. Classify is
// not used because it would write the file afresh and drop the sequences.
TEST_F(HeaderFixture, SpacingIsFoundInsideNestedSequences) {
  TestImage image;
  image.elements = {{DCM_PixelSpacing, ""}, {DCM_SliceThickness, ""}};
  const auto path = folder.Path() / "nested.dcm";
  ASSERT_TRUE(testfiles::WriteImage(path, image));
  DcmFileFormat nested;
  ASSERT_TRUE(nested.loadFile(path.c_str()).good());
  // Both pointers refer to items owned by the dataset of nested, so they must not be deleted here.
  DcmItem* groups = nullptr;
  DcmItem* measures = nullptr;
  ASSERT_TRUE(nested.getDataset()
                  ->findOrCreateSequenceItem(DCM_SharedFunctionalGroupsSequence, groups)
                  .good());
  ASSERT_TRUE(groups->findOrCreateSequenceItem(DCM_PixelMeasuresSequence, measures).good());
  measures->putAndInsertString(DCM_PixelSpacing, "0.3\\0.4");
  measures->putAndInsertString(DCM_SliceThickness, "0.6");
  ASSERT_TRUE(nested.saveFile(path.c_str()).good());
  ASSERT_EQ(file.LoadFile(path.wstring().c_str()), kDcmOk);
  ASSERT_EQ(ClassifyDicomImage(file, partial, study, windowLevel), 0);
  EXPECT_DOUBLE_EQ(study.PixelSpacing[0], 0.3);
  EXPECT_DOUBLE_EQ(study.PixelSpacing[1], 0.4);
  EXPECT_DOUBLE_EQ(study.SliceThickness, 0.6);
}

TEST_F(HeaderFixture, TextsDatesAndTimes) {
  TestImage image;
  const std::string longName(150, 'N');
  // The name is one space and 150 letters. Cutting to 127 keeps the space and 126 letters, and
  // trimming then leaves 126. Trimming first would leave 127.
  image.elements = {{DCM_PatientName, " " + longName},
                    {DCM_PatientBirthDate, "19800102"},
                    {DCM_PatientSex, "F"},
                    {DCM_KVP, "90"},
                    {DCM_XRayTubeCurrent, "8"},
                    {DCM_StudyDate, "20200304"},
                    {DCM_SeriesTime, "101530.123"},
                    {DCM_StudyTime, "090000"},
                    {DCM_WindowCenter, "40\\400"},
                    {DCM_WindowWidth, "350"}};
  ASSERT_EQ(Classify(image), 0);
  EXPECT_EQ(study.PatientName, std::wstring(126, L'N')) << "cut to 127, then trimmed";
  // The elements above do not set the ID, the size or the series UID; these come from the test
  // image itself.
  EXPECT_EQ(study.PatientID, L"P1");
  EXPECT_EQ(study.BirthDate, L"1980-01-02");
  EXPECT_EQ(study.PatientSex, L"F");
  EXPECT_EQ(study.KVP, L"90");
  EXPECT_EQ(study.TubeCurrent, L"8");
  EXPECT_EQ(study.SeriesDate, L"2020-03-04") << "Study Date stands in for a missing Series Date";
  EXPECT_EQ(study.SeriesTime, L"101530.123") << "other lengths stay unchanged";
  EXPECT_EQ(study.Rows, 16);
  EXPECT_EQ(study.Columns, 16);
  EXPECT_EQ(study.SeriesInstanceUID, L"1.2.826.0.1.3680043.9.7.100");
  // Of the two centers in 40\400, the first is used.
  EXPECT_DOUBLE_EQ(windowLevel.Center, 40);
  EXPECT_DOUBLE_EQ(windowLevel.Width, 350);

  // This replaces the whole list, so the earlier Study Date and window values are gone. A date
  // that already has dashes passes unchanged, while six-digit times and eight-digit dates gain
  // separators.
  image.elements = {{DCM_PatientBirthDate, "1980-01-02"},
                    {DCM_SeriesTime, "235959"},
                    {DCM_SeriesDate, "20211231"}};
  // The first half left 40 and 350 here, which would hide whether the center was kept or written.
  windowLevel = {-1, -1};
  ASSERT_EQ(Classify(image), 0);
  EXPECT_EQ(study.BirthDate, L"1980-01-02");
  EXPECT_EQ(study.SeriesTime, L"23:59:59");
  EXPECT_EQ(study.SeriesDate, L"2021-12-31");
  EXPECT_DOUBLE_EQ(windowLevel.Center, -1) << "no Window Center: kept";
}

// Fields are stored as they are read, with no rollback. An empty name stops the run at 387 after
// kind, size and spacing are set but before the ID is, so the earlier ID survives.
TEST_F(HeaderFixture, FailuresKeepTheEarlierFields) {
  TestImage image;
  image.elements = {{DCM_PatientName, ""}, {DCM_Modality, "PX"}, {DCM_PixelSpacing, "0.1\\0.2"}};
  study.PatientID = L"before";
  EXPECT_EQ(Classify(image), 387);
  EXPECT_EQ(study.DataKind, 1);
  EXPECT_EQ(study.Rows, 16);
  EXPECT_DOUBLE_EQ(study.PixelSpacing[1], 0.2);
  EXPECT_EQ(study.PatientID, L"before");

  struct Case {
    DcmTagKey removed;
    int result;
  } cases[] = {{DCM_Rows, 332},
               {DCM_Columns, 342},
               {DCM_PatientID, 399},
               {DCM_SeriesInstanceUID, 455},
               {DCM_Modality, 292}};
  for (const Case& c : cases) {
    // A fresh image for each pass blanks one element at a time, so each code belongs to that
    // element alone.
    TestImage broken;
    broken.elements = {{c.removed, ""}};
    EXPECT_EQ(Classify(broken), c.result) << c.removed.toString().c_str();
  }
}

// The two-argument form stores its results in the globals StudyInfo and CurrentWindowLevel instead
// of the fixture's records. They are not restored afterwards, so later tests in the same process
// see these values.
TEST_F(HeaderFixture, GlobalFormWritesTheProcessRecords) {
  TestImage image;
  image.elements = {{DCM_WindowCenter, "1000"}, {DCM_Modality, "CT"}};
  const auto path = folder.Path() / "g.dcm";
  ASSERT_TRUE(testfiles::WriteImage(path, image));
  ASSERT_EQ(file.LoadFile(path.wstring().c_str()), kDcmOk);
  // Center and width are stored independently: the image sets just the center, so the width must
  // still be -1 at the end.
  CurrentWindowLevel = {-1, -1};
  ASSERT_EQ(ClassifyDicomImage(file, partial), 0);
  EXPECT_EQ(StudyInfo.PatientName, L"Test^Patient");
  EXPECT_DOUBLE_EQ(CurrentWindowLevel.Center, 1000);
  EXPECT_DOUBLE_EQ(CurrentWindowLevel.Width, -1);
}
