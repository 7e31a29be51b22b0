/*
 * Checks ZeDVInterface on real files in a scratch folder, from its configuration through to the
 * DICOM files it writes. The first two tests cover construction: which title is kept, and when a
 * log file and display functions exist. The last follows one image through a chain in which each
 * step needs the one before: load it, render it to a print bitmap, save that as a hardcopy, then
 * save a stored print. The written files are loaded again and checked attribute by attribute, so
 * the checks rest on what is on disk.
 */
#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>
#include <dcmtk/dcmpstat/dvpssp.h>
#include <dcmtk/dcmpstat/dvpstat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "print/FilmFiles.h"
#include "print/dicom/ZeDVInterface.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;
using zect::zpu::ZeDVInterface;

namespace {

// A file that cannot be opened gives an empty string rather than an error.
std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The "<absent>" result tells a missing attribute from one that is present but empty. The array
// form of the lookup joins multiple values with backslashes, which is why ImageType is compared
// with "DERIVED\\SECONDARY".
std::string Text(DcmFileFormat& file, const DcmTagKey& key) {
  OFString value;
  return file.getDataset()->findAndGetOFStringArray(key, value).good() ? value.c_str()
                                                                      : "<absent>";
}

}  // namespace

TEST(ZeDVInterface, OwnTitleIsCutTo63Characters) {
  // Named rather than temporary, because the first case holds only a pointer into it.
  const std::string seventy(70, 'A');
  struct {
    const char* title;
    std::string kept;
  } cases[] = {{seventy.c_str(), std::string(63, 'A')}, {"TOLVANE", "TOLVANE"}, {nullptr, ""}};
  for (const auto& c : cases) {
    ZeDVInterface dvi(nullptr, false, c.title);
    EXPECT_EQ(dvi.getOwnAETitle(), c.kept);
  }
}

TEST(ZeDVInterface, LogAndDisplayFunctionsOnlyWhenConfigured) {
  ScratchFolder scratch;
  const fs::path config = scratch.Path() / "dvi.cfg";
  {
    std::ofstream out(config);
    // The log is directed into the scratch folder. The monitor file named here is never created,
    // so display functions stay at zero even with a configuration.
    out << "[[GENERAL]]\n[APPLICATION]\nLogDirectory = " << scratch.Path().string()
        << "\nLogFile = print.log\nLogLevel = DEBUG\n[MONITOR]\nCharacteristics = "
        << (scratch.Path() / "no-monitor.lut").string() << "\n";
  }
  {
    ZeDVInterface plain;
    EXPECT_FALSE(plain.logFileOpen());
    EXPECT_EQ(plain.displayFunctionCount(), 0);
    EXPECT_EQ(plain.getConfigFileName(), nullptr);
  }
  {
    // The configuration names a log file, but the false flag must keep it closed.
    ZeDVInterface noLogFlag(config.c_str(), false, "A");
    EXPECT_FALSE(noLogFlag.logFileOpen());
    EXPECT_EQ(noLogFlag.displayFunctionCount(), 0);  // the monitor file cannot be read
  }
  // Has to come before the next block, which creates this file.
  EXPECT_FALSE(fs::exists(scratch.Path() / "print.log"));
  {
    ZeDVInterface logged(config.c_str(), true, "A");
    EXPECT_TRUE(logged.logFileOpen());
    logged.writeLogMessage(OFLogger::WARN_LOG_LEVEL, "DCMPSTAT", "a note");
  }
  // Read only after the block above has destroyed the logging object.
  const std::string log = Read(scratch.Path() / "print.log");
  EXPECT_NE(log.find("--- Application started ---"), std::string::npos) << log;
  EXPECT_NE(log.find("DCMPSTAT: a note"), std::string::npos) << log;
  // The object took its appender away: another one writes nothing there.
  { ZeDVInterface(config.c_str(), false, "A").writeLogMessage(OFLogger::WARN_LOG_LEVEL, "X", "later"); }
  EXPECT_EQ(Read(scratch.Path() / "print.log").find("later"), std::string::npos);
}

TEST(ZeDVInterface, HardcopyAndStoredPrintFiles) {
  ScratchFolder scratch;
  const fs::path image = scratch.Path() / "image.dcm";
  std::vector<std::int16_t> pixels(20 * 10, 1000);
  ASSERT_TRUE(WriteNewFilmDicomFile(image.wstring(), pixels.data(), 4096, 2048, 20, 10));
  ZeDVInterface dvi(nullptr, false, "TOLVANE");
  EXPECT_TRUE(dvi.loadImage((scratch.Path() / "missing.dcm").c_str()).bad());
  ASSERT_TRUE(dvi.loadImage(image.c_str()).good());
  DVPresentationState& state = dvi.getCurrentPState();
  unsigned long width = 0, height = 0;
  ASSERT_TRUE(state.getPrintBitmapWidthHeight(width, height).good());
  EXPECT_EQ(width, 20u);
  EXPECT_EQ(height, 10u);
  // The presentation state gives the buffer size in bytes, hence a vector of char.
  std::vector<char> bitmap(state.getPrintBitmapSize());
  ASSERT_TRUE(state.getPrintBitmap(bitmap.data(), bitmap.size(), OFFalse).good());

  const fs::path hardcopy = scratch.Path() / "PrtHG";
  // A width of 0 is refused. The count of 1 after the next save shows that the refused one
  // registered no image.
  EXPECT_TRUE(dvi.saveHardcopyGrayscaleImage(hardcopy.c_str(), bitmap.data(), 0, height, 1.0).bad());
  ASSERT_TRUE(dvi.saveHardcopyGrayscaleImage(hardcopy.c_str(), bitmap.data(), width, height, 1.0).good());
  EXPECT_EQ(dvi.getPrintHandler().getNumberOfImages(), 1u);
  DcmFileFormat hg;
  ASSERT_TRUE(hg.loadFile(hardcopy.c_str()).good());
  struct {
    DcmTagKey key;
    std::string value;
  } expected[] = {
      {DCM_SOPClassUID, UID_RETIRED_HardcopyGrayscaleImageStorage},
      {DCM_PhotometricInterpretation, "MONOCHROME2"},
      {DCM_ImageType, "DERIVED\\SECONDARY"},
      {DCM_DerivationDescription, "Hardcopy rendered using Presentation State"},
      {DCM_RETIRED_HardcopyDeviceManufacturer, "OFFIS"},
      {DCM_RETIRED_HardcopyDeviceSoftwareVersion, "OFFIS_DCMTK_367"},
      {DCM_Rows, "10"},
      {DCM_Columns, "20"},
      {DCM_BitsStored, "12"},
  };
  for (const auto& e : expected) EXPECT_EQ(Text(hg, e.key), e.value) << e.key.toString().c_str();
  EXPECT_EQ(hg.getMetaInfo()->getOriginalXfer(), EXS_LittleEndianExplicit);

  const fs::path stored = scratch.Path() / "PrtSP";
  ASSERT_TRUE(dvi.setPrinterNumberOfCopies(2).good());
  ASSERT_TRUE(dvi.saveStoredPrint(stored.c_str(), false).good());
  DcmFileFormat sp;
  ASSERT_TRUE(sp.loadFile(stored.c_str()).good());
  EXPECT_EQ(Text(sp, DCM_SOPClassUID), UID_RETIRED_StoredPrintStorage);
  // The stored print is an object of its own and must not reuse the hardcopy's instance UID.
  EXPECT_NE(Text(sp, DCM_SOPInstanceUID), Text(hg, DCM_SOPInstanceUID));
}
