/*
 * Checks that compressed DICOM files can be turned into explicit little endian only between
 * RegisterDicomCodecs and CleanupDicomCodecs.
 */
#include <gtest/gtest.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcxfer.h>

#include <filesystem>

#include "app/DicomCodecs.h"

namespace {

const std::string kFolder = "/usr/lib/python3/dist-packages/pydicom/data/test_files/";

/// True when the file decompresses to explicit little endian.
bool Decompresses(const std::string& name) {
  // A fresh object for each call, so pixel data decoded in one phase cannot carry over into the
  // next.
  DcmFileFormat file;
  if (file.loadFile((kFolder + name).c_str()).bad()) return false;
  DcmDataset* data = file.getDataset();
  return data->chooseRepresentation(EXS_LittleEndianExplicit, nullptr).good() &&
         data->canWriteXfer(EXS_LittleEndianExplicit);
}

TEST(DicomCodecs, CompressedFilesDecodeOnlyAfterRegistration) {
  const char* used[] = {"JPEG-lossy.dcm", "SC_rgb_jpeg_dcmtk.dcm", "MR_small_jpeg_ls_lossless.dcm",
                        "MR_small_RLE.dcm"};
  // A file that fails to load also gives false, so a missing one would satisfy the EXPECT_FALSE
  // checks for the wrong reason.
  for (const char* name : used)
    if (!std::filesystem::exists(kFolder + name)) GTEST_SKIP() << "test file missing: " << name;
  for (const char* name : used) EXPECT_FALSE(Decompresses(name)) << name;
  RegisterDicomCodecs();
  RegisterDicomCodecs();  // twice is harmless
  for (const char* name : used) EXPECT_TRUE(Decompresses(name)) << name;
  // One cleanup undoes both registrations, so registering is not counted.
  CleanupDicomCodecs();
  for (const char* name : used) EXPECT_FALSE(Decompresses(name)) << name;
}

}  // namespace
