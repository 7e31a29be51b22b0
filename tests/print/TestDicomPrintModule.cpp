// The DICOM print module: loaded from its file with its one function; a file that is not there,
// or a library without that function, is refused with a reason, and DICOM print then fails
// with a message that names the module while the process runs on.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/TextCodec.h"
#include "print/DicomPrintModule.h"
#include "print/FilmPrintJob.h"

namespace {

TEST(DicomPrintModule, LoadsTheBuiltModuleAndRefusesOtherFiles) {
  std::string error;
  const auto module = LoadDicomPrintApi(TOLVANE_DICOM_PRINT_MODULE, error);
  ASSERT_TRUE(module) << error;
  EXPECT_NE(module->TolvanePrintDicomFile, nullptr);
  // Settings missing: the module answers without a network.
  EXPECT_EQ(module->TolvanePrintDicomFile("/no/such/film.dcm", nullptr, nullptr), kPrintNoFile);

  const struct {
    const char* file;
    const char* reason;  ///< part of the loader's reason
  } refused[] = {
      {"/no/such/folder/libtolvane-dicomprint.so", "libtolvane-dicomprint.so"},
      {"libm.so.6", "TolvanePrintDicomFile"},  // loads, but lacks the function
  };
  for (const auto& file : refused) {
    std::string why;
    EXPECT_EQ(LoadDicomPrintApi(file.file, why), nullptr) << file.file;
    EXPECT_NE(why.find(file.reason), std::string::npos) << file.file << ": " << why;
  }
}

TEST(DicomPrintModule, WithoutTheModuleDicomPrintFailsWithItsName) {
  UseDicomPrintModuleForTests("/no/such/folder/libtolvane-dicomprint.so");
  PrintSettings settings;
  settings.Hostname = "127.0.0.1";
  EXPECT_EQ(PrintDicomFile("/no/such/film.dcm", &settings), kPrintModuleMissing);
  const std::string missing = plat::WideToUtf8(DicomPrintModuleMissingText());
  EXPECT_NE(missing.find("DICOM print"), std::string::npos) << missing;
  EXPECT_NE(missing.find("libtolvane-dicomprint.so"), std::string::npos) << missing;
  const std::string shown = plat::WideToUtf8(DicomPrintResultText(kPrintModuleMissing));
  EXPECT_NE(shown.find(missing), std::string::npos) << shown;
  // The same answer again, without a second attempt at loading.
  EXPECT_EQ(PrintDicomFile("/no/such/film.dcm", &settings), kPrintModuleMissing);
}

}  // namespace
