/*
 * Checks the output side of a film page: bitmaps, DICOM files and PDF sheets are written into a
 * scratch folder and read back by other means, as raw bytes, through DCMTK or with external
 * command-line tools. The fixture's SetUp fills the global study record that the DICOM writers
 * draw on, so it must run first. DicomFile reads attributes back, and WriteTemplate supplies a
 * file of another patient, so that a value found in the output tells whether it came from the
 * record, the template or a default. Paper placement is tested on plain numbers, without a page.
 */
#include <gtest/gtest.h>

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcmetinf.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "FilmPageFixture.h"
#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "data/CZeDcm.h"
#include "print/FilmFiles.h"
#include "print/FilmGrey.h"
#include "print/FilmPrinting.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps offsets equal to the stored bytes. A file that cannot be opened gives an empty
// string, so check the size before indexing into the result.
std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Little-endian: the bytes 3E 00 00 00 give 62. Each char goes through uint8_t first, or a byte
// from 0x80 up would be sign-extended; the top byte is widened before its shift so that it cannot
// land in an int's sign bit. The caller guarantees four bytes from the offset on.
std::uint32_t U32(const std::string& b, std::size_t at) {
  return static_cast<std::uint8_t>(b[at]) | static_cast<std::uint8_t>(b[at + 1]) << 8 |
         static_cast<std::uint8_t>(b[at + 2]) << 16 |
         static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[at + 3])) << 24;
}

/// A DICOM file read back with DCMTK.
class DicomFile {
 public:
  // The load result is kept so that a test can tell an unreadable file from one that merely lacks
  // an attribute.
  explicit DicomFile(const fs::path& path) { ok_ = file_.loadFile(path.c_str()).good(); }
  bool Ok() const { return ok_; }
  // An element that is present but empty gives "", a missing one "<absent>"; the export test
  // relies on that difference.
  std::string Text(const DcmTagKey& key) {
    OFString value;
    return file_.getDataset()->findAndGetOFStringArray(key, value).good() ? value.c_str()
                                                                         : "<absent>";
  }
  // Returns int rather than Uint16 so that -1 can stand for a missing element without colliding
  // with a stored value.
  int Us(const DcmTagKey& key) {
    Uint16 value = 0;
    return file_.getDataset()->findAndGetUint16(key, value).good() ? value : -1;
  }
  // DCMTK hands out a pointer into the dataset's own memory, so the words are copied and the
  // result outlives this object. They are converted to int16_t to compare directly with the page's
  // values; a missing element gives an empty vector.
  std::vector<std::int16_t> Pixels() {
    const Uint16* words = nullptr;
    unsigned long count = 0;
    if (file_.getDataset()->findAndGetUint16Array(DCM_PixelData, words, &count).bad()) return {};
    return std::vector<std::int16_t>(words, words + count);
  }

 private:
  DcmFileFormat file_;
  bool ok_ = false;
};

// The local date as YYYYMMDD, taken at the moment of the call, which matches the eight digits of a
// DICOM date.
std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d", &local);
  return text;
}

}  // namespace

class FilmOutputTest : public FilmPageFixture {
 protected:
  // The record differs from WriteTemplate's patient in name, ID and sex. The birth date is emptied
  // because NewFilmAttributes expects the default one, and a global set by an earlier test would
  // otherwise leak in.
  void SetUp() override {
    StudyInfo.PatientName = L"Film^Patient";
    StudyInfo.PatientID = L"F-001";
    StudyInfo.PatientSex = L"F";
    StudyInfo.BirthDate.clear();
  }
  /// A CT image of another patient and study at path, rescale intercept -1000.
  void WriteTemplate(const fs::path& path) {
    // A 4 x 4 image is enough, as tests look at the attributes only. The vector has to outlive
    // WriteImage, since the arguments hold just a pointer to it.
    const std::vector<std::uint16_t> pixels(16, 1000);
    zect::zd::NewImageArgs a;
    a.pixelMode = 1;
    a.pixels = pixels.data();
    a.rows = a.columns = 4;
    a.bitsAllocated = 16;
    // 12 stored bits with high bit 11, unlike the film's own 16 and 15, so a pixel description
    // left over from the template shows up.
    a.bitsStored = 12;
    a.highBit = 11;
    a.instanceNumber = "7";
    a.accessionNumber = L"ACC";
    a.date = "20200101";
    a.time = "101010";
    a.modality = "CT";
    a.manufacturer = a.modelName = a.referringPhysician = L"x";
    a.studyDescription = L"Template study";
    a.seriesDescription = L"series";
    a.uidSuffix = "42";
    a.patientName = L"Other^Patient";
    a.patientId = L"O-9";
    a.birthDate = "19700101";
    a.sex = "M";
    a.age = "055Y";
    a.weight = "80";
    a.address = a.telephone = a.comments = L"";
    a.institutionName = L"Template Clinic";
    a.pixelSpacing = "0.2\\0.2";
    zect::zd::CZeDcm dcm;
    // The rescale values are added to the finished data set, hence after WriteImage and before
    // SaveFile. A failing ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(dcm.WriteImage(a), 0);
    ASSERT_EQ(dcm.PutString(0x00281052, "-1000"), 0);
    ASSERT_EQ(dcm.PutString(0x00281053, "1"), 0);
    ASSERT_EQ(dcm.SaveFile(path.wstring().c_str(), -2), 0);
  }
  // Built with the fixture object, which gtest creates anew for each test.
  ScratchFolder scratch;
};

TEST_F(FilmOutputTest, BmpOfTwoByOnePage) {
  // Two pixels of three bytes make 6, padded with two zeros to the multiple of four that a BMP row
  // needs. The file is then 14 + 40 header bytes plus 8, that is 62.
  const std::uint8_t row[8] = {1, 2, 3, 0, 4, 5, 6, 0};
  const fs::path file = scratch.Path() / "row.bmp";
  ASSERT_TRUE(WriteBmp32(file.wstring(), row, 2, 1));
  const std::string b = ReadBytes(file);
  ASSERT_EQ(b.size(), 62u);
  EXPECT_EQ(b.substr(0, 2), "BM");
  EXPECT_EQ(U32(b, 2), 62u);
  EXPECT_EQ(U32(b, 10), 54u);
  EXPECT_EQ(U32(b, 18), 2u);
  EXPECT_EQ(U32(b, 22), 1u);
  EXPECT_EQ(U32(b, 34), 8u);
  EXPECT_EQ(b.substr(54), std::string(reinterpret_cast<const char*>(row), 8));
  // Refusals: empty path, no pixels, zero width, and a folder that does not exist.
  EXPECT_FALSE(WriteBmp32(L"", row, 2, 1));
  EXPECT_FALSE(WriteBmp32(file.wstring(), nullptr, 2, 1));
  EXPECT_FALSE(WriteBmp32(file.wstring(), row, 0, 1));
  EXPECT_FALSE(WriteBmp32((scratch.Path() / "none" / "x.bmp").wstring(), row, 2, 1));
}

TEST_F(FilmOutputTest, BmpExportShowsThePageUpright) {
  MakePage(3, 2);
  // The last row is 3072, 4096, 4096 on purpose: the grey check below finds 1024 at its second
  // pixel instead, which proves that the row above was repeated.
  const std::int16_t pixels[6] = {0, 1024, 2048, 3072, 4096, 4096};
  FilmImageItem item(pixels, 4096, 2048, 3, 2);
  FilmColorSource colour;
  colour.columns = 3;
  colour.rows = 2;
  colour.pixels = {10, 20, 30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  page.SetColorSource(colour);
  page.SetColorPlacement(true);
  ASSERT_TRUE(page.PlaceImage(FilmRect{0, 0, 3, 2}, item));
  const fs::path file = scratch.Path() / "page.bmp";
  ASSERT_TRUE(page.ExportBmp(file.wstring()));
  std::string b = ReadBytes(file);
  // A row of 3 pixels takes 9 bytes, padded to 12, so two rows take 24. The top row therefore
  // starts at 54 + 12, and byte 4 of a row lies in its second pixel.
  ASSERT_EQ(b.size(), 54u + 24u);
  // The top row is stored last; the top-left pixel keeps its blue, green, red.
  EXPECT_EQ(b.substr(54 + 12, 4), std::string("\x0A\x14\x1E\x00", 4));

  page.SetGrayDisplay(true);
  ASSERT_TRUE(page.ExportBmp(file.wstring()));
  b = ReadBytes(file);
  EXPECT_EQ(static_cast<std::uint8_t>(b[54 + 12 + 4]), FilmGreyByte(1024));
  // Bottom row first; a copied image's last row repeats the row before it.
  EXPECT_EQ(static_cast<std::uint8_t>(b[54 + 4]), FilmGreyByte(1024));
  EXPECT_FALSE(page.ExportBmp(L""));
}

// The template is written to the very path of the export. WriteFilmDicom would take its attributes
// over, but ExportDicom without a second argument has to ignore them, so the clinic and the
// rescale intercept must be gone.
TEST_F(FilmOutputTest, DicomExportLeavesTheBandsOutAndIsAlwaysANewImage) {
  MakePage(2800, 3400);
  page.SetInverted(true);
  const fs::path file = scratch.Path() / "export.dcm";
  WriteTemplate(file);
  ASSERT_TRUE(page.ExportDicom(file.wstring()));
  DicomFile dcm(file);
  ASSERT_TRUE(dcm.Ok());
  EXPECT_EQ(dcm.Us(DCM_Rows), 3400 - 170 - 68);
  EXPECT_EQ(dcm.Us(DCM_Columns), 2800);
  EXPECT_EQ(dcm.Text(DCM_PatientName), "Film^Patient");
  EXPECT_EQ(dcm.Text(DCM_StudyDescription), "");
  EXPECT_EQ(dcm.Text(DCM_InstitutionName), "<absent>");
  EXPECT_EQ(dcm.Text(DCM_RescaleIntercept), "<absent>");
  const std::vector<std::int16_t> pixels = dcm.Pixels();
  ASSERT_EQ(pixels.size(), 2800u * 3162u);
  // The header takes rows 0 to 169 and the footer the last 68, so the image runs from page row 170
  // to row 3400 - 68 - 1 = 3331.
  EXPECT_EQ(pixels.front(), At(0, 170));
  EXPECT_EQ(pixels.back(), At(2799, 3331));
  EXPECT_FALSE(page.ExportDicom(L""));
}

TEST_F(FilmOutputTest, FilmIntoATemplateKeepsItsOtherAttributes) {
  MakePage(40, 30);
  // The ramp ends at 1199 * 3 = 3597, inside the 4096 window, and nearly every pixel differs from
  // its neighbours, so a shifted or swapped row would be noticed.
  const std::vector<std::int16_t> ramp = [] {
    std::vector<std::int16_t> v(40 * 30);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::int16_t>(i * 3);
    return v;
  }();
  ASSERT_TRUE(page.PlaceImage(FilmRect{0, 0, 40, 30}, FilmImageItem(ramp.data(), 4096, 2048, 40, 30)));
  const fs::path file = scratch.Path() / "film.dcm";
  // Has to come before WriteFilmDicom: a file already at the target path is what serves as the
  // template.
  WriteTemplate(file);
  ASSERT_TRUE(page.WriteFilmDicom(file.wstring()));
  DicomFile dcm(file);
  ASSERT_TRUE(dcm.Ok());
  EXPECT_EQ(dcm.Text(DCM_InstitutionName), "Template Clinic");
  EXPECT_EQ(dcm.Text(DCM_StudyDescription), "Template study");
  EXPECT_EQ(dcm.Text(DCM_PatientName), "Film^Patient");
  EXPECT_EQ(dcm.Text(DCM_PatientID), "F-001");
  EXPECT_EQ(dcm.Text(DCM_PatientSex), "F");
  EXPECT_EQ(dcm.Us(DCM_Rows), 30);
  EXPECT_EQ(dcm.Us(DCM_Columns), 40);
  EXPECT_EQ(dcm.Text(DCM_WindowWidth), "4096");
  EXPECT_EQ(dcm.Text(DCM_WindowCenter), "2048");
  // The film's own pixel description, not the template's.
  EXPECT_EQ(dcm.Text(DCM_RescaleIntercept), "0");
  EXPECT_EQ(dcm.Text(DCM_RescaleSlope), "1");
  EXPECT_EQ(dcm.Us(DCM_BitsStored), 16);
  EXPECT_EQ(dcm.Us(DCM_HighBit), 15);
  // Signed here, while a film written without a template has 0 (see NewFilmAttributes).
  EXPECT_EQ(dcm.Us(DCM_PixelRepresentation), 1);
  EXPECT_EQ(dcm.Us(DCM_SamplesPerPixel), 1);
  EXPECT_EQ(dcm.Text(DCM_PhotometricInterpretation), "MONOCHROME2");
  EXPECT_EQ(dcm.Pixels(), page.Page());
}

TEST_F(FilmOutputTest, NewFilmAttributes) {
  MakePage(40, 30);
  const fs::path file = scratch.Path() / "new.dcm";
  ASSERT_TRUE(page.WriteFilmDicom(file.wstring()));
  DicomFile dcm(file);
  ASSERT_TRUE(dcm.Ok());
  // Nothing exists at the path, so what the study record does not supply comes from defaults: with
  // birth date and accession number empty, 20120101 and 000 are expected. Values are compared as
  // text, so "2048.0" here and "2048" in the template case are different results.
  struct {
    DcmTagKey key;
    std::string value;
  } expected[] = {
      {DCM_Modality, "CT"},
      {DCM_Manufacturer, "ORVEK"},
      {DCM_ManufacturerModelName, "KV-R4471TPN"},
      {DCM_SOPClassUID, UID_SecondaryCaptureImageStorage},
      {DCM_ConversionType, "WSD"},
      {DCM_AccessionNumber, "000"},
      {DCM_InstanceNumber, "0"},
      {DCM_StudyDate, Today()},
      {DCM_SeriesDate, Today()},
      {DCM_PatientName, "Film^Patient"},
      {DCM_PatientID, "F-001"},
      {DCM_PatientSex, "F"},
      {DCM_PatientBirthDate, "20120101"},
      {DCM_PatientAge, "001Y"},  // the table's 1 in the form of an age
      {DCM_PatientWeight, "100"},
      {DCM_KVP, "70.0"},
      {DCM_WindowCenter, "2048.0"},
      {DCM_WindowWidth, "4096.0"},
      {DCM_PixelSpacing, "<absent>"},  // a page of scaled cells has no one spacing
  };
  for (const auto& e : expected) EXPECT_EQ(dcm.Text(e.key), e.value) << e.key.toString().c_str();
  EXPECT_EQ(dcm.Us(DCM_Rows), 30);
  EXPECT_EQ(dcm.Us(DCM_BitsAllocated), 16);
  EXPECT_EQ(dcm.Us(DCM_BitsStored), 16);
  EXPECT_EQ(dcm.Us(DCM_HighBit), 15);
  EXPECT_EQ(dcm.Us(DCM_PixelRepresentation), 0);
  EXPECT_EQ(dcm.Pixels(), page.Page());

  EXPECT_FALSE(page.WriteFilmDicom(L""));
  // The file writer is called directly to reach arguments that a page would not pass: null pixels,
  // a zero dimension and a missing folder.
  EXPECT_FALSE(WriteFilmDicomFile(file.wstring(), nullptr, 4096, 2048, 4, 4));
  const std::int16_t one = 0;
  EXPECT_FALSE(WriteFilmDicomFile(file.wstring(), &one, 4096, 2048, 0, 1));
  EXPECT_FALSE(WriteFilmDicomFile((scratch.Path() / "none" / "f.dcm").wstring(), &one, 4096, 2048,
                                  1, 1));
}

TEST_F(FilmOutputTest, EveryFilmIsAnInstanceOfItsOwn) {
  MakePage(40, 30);
  struct Uids {
    std::string study, series, instance, metaInstance;
  };
  // Writes the page and reads the UIDs back from both the data set and the file meta header. It
  // uses EXPECT because ASSERT needs a function returning void; if the second load fails,
  // metaInstance stays empty and the comparison with the instance UID reports it.
  auto write = [&](const fs::path& file) {
    EXPECT_TRUE(page.WriteFilmDicom(file.wstring()));
    DicomFile dcm(file);
    DcmFileFormat meta;
    OFString metaInstance;
    if (meta.loadFile(file.c_str()).good())
      meta.getMetaInfo()->findAndGetOFString(DCM_MediaStorageSOPInstanceUID, metaInstance);
    return Uids{dcm.Text(DCM_StudyInstanceUID), dcm.Text(DCM_SeriesInstanceUID),
                dcm.Text(DCM_SOPInstanceUID), metaInstance.c_str()};
  };
  const Uids first = write(scratch.Path() / "a.dcm");
  const Uids second = write(scratch.Path() / "b.dcm");
  for (const Uids* u : {&first, &second}) {
    // DICOM limits a UID to 64 characters and wants the meta header to name the same instance as
    // the data set.
    EXPECT_LE(u->instance.size(), 64u);
    EXPECT_EQ(u->metaInstance, u->instance);
  }
  EXPECT_NE(first.study, second.study);
  EXPECT_NE(first.series, second.series);
  EXPECT_NE(first.instance, second.instance);

  // Into a template: the study stays, series and instance are new.
  const fs::path file = scratch.Path() / "template.dcm";
  WriteTemplate(file);
  // Read before the first write, which replaces this file.
  const std::string templateStudy = DicomFile(file).Text(DCM_StudyInstanceUID);
  const std::string templateSeries = DicomFile(file).Text(DCM_SeriesInstanceUID);
  const std::string templateInstance = DicomFile(file).Text(DCM_SOPInstanceUID);
  const Uids once = write(file);
  // Takes the film just written as its template, so the study UID has to survive two rounds while
  // series and instance change each time.
  const Uids twice = write(file);
  EXPECT_EQ(once.study, templateStudy);
  EXPECT_EQ(twice.study, templateStudy);
  EXPECT_NE(once.series, templateSeries);
  EXPECT_NE(once.instance, templateInstance);
  EXPECT_NE(once.series, twice.series);
  EXPECT_NE(once.instance, twice.instance);
  EXPECT_EQ(twice.metaInstance, twice.instance);
}

TEST(FilmPrintPlacement, UprightInItsProportions) {
  // Sizes follow pixels / dpi * deviceDpi: 1653 / 200 * 1200 = 9918, centred on 9921 with 1.5 left
  // over. The 2800 x 3400 page would need 8400 x 10200 and is shrunk by 4800 / 8400 to a height of
  // 5828.57. Turned cases give width and height as they lie on the paper, and an empty page gives
  // zeros.
  struct {
    const char* what;
    int w, h, dpi;
    double pw, ph, deviceDpi;
    bool turn;
    double left, top, width, height;
  } cases[] = {
      {"A4 page at its own size", 1653, 2338, 200, 9921, 14031, 1200, false, 1.5, 1.5, 9918, 14028},
      {"too large: scaled down", 2800, 3400, 200, 4800, 6600, 600, false, 0, (6600 - 5828.571428571428) / 2,
       4800, 5828.571428571428},
      {"landscape on portrait paper turns", 3400, 2800, 200, 4800, 6600, 600, true, 0,
       (6600 - 5828.571428571428) / 2, 4800, 5828.571428571428},
      {"landscape on landscape paper", 340, 280, 100, 6600, 4800, 600, false, 2280, 1560, 2040, 1680},
      {"nothing to print", 0, 280, 100, 6600, 4800, 600, false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const FilmPrintPlacement p = ComputeFilmPrintPlacement(c.w, c.h, c.dpi, c.pw, c.ph, c.deviceDpi);
    EXPECT_EQ(p.turnClockwise, c.turn) << c.what;
    EXPECT_NEAR(p.left, c.left, 1e-6) << c.what;
    EXPECT_NEAR(p.top, c.top, 1e-6) << c.what;
    EXPECT_NEAR(p.width, c.width, 1e-6) << c.what;
    EXPECT_NEAR(p.height, c.height, 1e-6) << c.what;
  }
}

TEST_F(FilmOutputTest, PrintsAnA4PageToPdfUprightAtItsOwnSize) {
  const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
  if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  MakePage(1653, 2338, 200);  // A4 at 200 DPI
  ASSERT_TRUE(page.ApplyGridLayoutByName(L"1 X 1", false));
  ASSERT_TRUE(page.SetHeader(L"Header", L""));  // a white band at the top
  // 2048 is mid-grey, so the item stands out from both the black page and the white band on the
  // rendered sheet.
  const std::vector<std::int16_t> grey(500 * 300, 2048);
  FilmImageItem item(grey.data(), 4096, 2048, 500, 300);
  item.RealSize = true;
  item.PixelSpacing = 0.1;  // 50 mm wide
  ASSERT_TRUE(page.PlaceImageInSelectedCell(item));

  const fs::path pdf = scratch.Path() / "film.pdf";
  {
    // The inner scope destroys the printer before the converter opens the PDF, so the file is
    // complete by then. Zero margins let the page cover the whole A4 sheet.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    ASSERT_TRUE(PrintFilmPage(page, printer));
  }
  const fs::path prefix = scratch.Path() / "sheet";
  QProcess convert;
  // 254 DPI makes 10 pixels per millimetre. With -singlefile the output is named after the prefix
  // alone, without a page number.
  convert.start(pdftoppm, {"-r", "254", "-gray", "-singlefile", QString::fromStdString(pdf.string()),
                           QString::fromStdString(prefix.string())});
  ASSERT_TRUE(convert.waitForFinished(60000));
  ASSERT_EQ(convert.exitCode(), 0) << convert.readAllStandardError().toStdString();

  std::ifstream in(prefix.string() + ".pgm", std::ios::binary);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  // Skips the single whitespace byte that ends the PGM header; without it the samples would be
  // shifted by one.
  in.get();
  ASSERT_EQ(magic, "P5");
  // 210 x 297 mm at 254 DPI (the PDF page size is rounded to whole points).
  ASSERT_NEAR(width, 2100, 2);
  ASSERT_NEAR(height, 2970, 2);
  std::vector<unsigned char> sheet(static_cast<std::size_t>(width) * height);
  in.read(reinterpret_cast<char*>(sheet.data()), static_cast<std::streamsize>(sheet.size()));
  auto grey_at = [&](int x, int y) { return sheet[static_cast<std::size_t>(y) * width + x]; };

  // Upright: the white header band at the top, the black page below it.
  EXPECT_GE(grey_at(1500, 60), 240);
  EXPECT_LE(grey_at(1500, 400), 15);
  EXPECT_LE(grey_at(1500, 2900), 15);
  // The item in the middle of the cell, 50 mm = 500 pixels at 254 DPI.
  const FilmRect cell = page.FilmCells()[0];
  // Converts the cell's middle from page pixels at 200 DPI to sheet pixels at 254: page row 1000
  // becomes 1270.
  const int row = static_cast<int>((cell.top + cell.bottom) / 2 * 254.0 / 200.0);
  int first = -1, last = -1;
  for (int x = 0; x < width; ++x) {
    // Mid-grey prints near 128, so this range leaves out page and band and keeps the item's first
    // and last column.
    if (grey_at(x, row) > 100 && grey_at(x, row) < 160) {
      if (first < 0) first = x;
      last = x;
    }
  }
  ASSERT_GE(first, 0);
  EXPECT_NEAR(last - first + 1, 500, 3);
  EXPECT_NEAR((first + last) / 2.0, width / 2.0, 4);
}

namespace {
/// dciodvfy's complaints (its lines that begin with "Error"); nullopt without dciodvfy.
std::optional<std::string> IodErrors(const fs::path& file) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("dciodvfy"));
  if (program.isEmpty()) return std::nullopt;
  QProcess check;
  check.setProcessChannelMode(QProcess::MergedChannels);
  check.start(program, {QString::fromStdString(file.string())});
  if (!check.waitForFinished(60000)) return std::string("dciodvfy did not finish");
  std::string errors;
  for (const QString& line : QString::fromUtf8(check.readAll()).split('\n'))
    if (line.startsWith(QStringLiteral("Error"))) errors += line.toStdString() + "\n";
  return errors;
}
}  // namespace

// Writes the same page in two ways: as a film without a template, and as an export that is given
// the study file as its second argument. Birth date and accession number differ between record and
// template, so each case shows its source.
TEST_F(FilmOutputTest, NewFilmIsASecondaryCaptureOfTheLoadedStudy) {
  MakePage(2800, 3400);
  StudyInfo.BirthDate = L"19800102";
  AccessionNumber = L"ACC-7";
  const fs::path study = scratch.Path() / "study.dcm";
  WriteTemplate(study);
  const fs::path film = scratch.Path() / "film.dcm";
  const fs::path exported = scratch.Path() / "export.dcm";
  ASSERT_TRUE(page.WriteFilmDicom(film.wstring()));
  ASSERT_TRUE(page.ExportDicom(exported.wstring(), study.wstring()));
  // Cleared only after both files are written. SetUp does not reset this global, and
  // NewFilmAttributes expects the default that an empty one leads to.
  AccessionNumber.clear();
  DicomFile templateFile(study);
  const std::string studyUid = templateFile.Text(DCM_StudyInstanceUID);
  struct {
    const char* what;
    fs::path file;
    std::vector<std::pair<DcmTagKey, std::string>> values;
  } cases[] = {
      // Without a template: the study record's birth date and accession number.
      {"film", film,
       {{DCM_PatientBirthDate, "19800102"}, {DCM_AccessionNumber, "ACC-7"},
        {DCM_PatientAge, "001Y"}, {DCM_PatientWeight, "100"}, {DCM_StudyDate, Today()}}},
      // The export takes the study template's values; name, ID and sex stay the record's.
      {"export", exported,
       {{DCM_PatientBirthDate, "19700101"}, {DCM_AccessionNumber, "ACC"},
        {DCM_PatientAge, "055Y"}, {DCM_PatientWeight, "80"}, {DCM_StudyInstanceUID, studyUid},
        {DCM_StudyDate, "20200101"}, {DCM_StudyTime, "101010"},
        {DCM_StudyDescription, "Template study"}, {DCM_PatientName, "Film^Patient"},
        {DCM_PatientID, "F-001"}, {DCM_PatientSex, "F"}}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    DicomFile dcm(c.file);
    ASSERT_TRUE(dcm.Ok());
    // The template is a CT image, yet the result has to be a secondary capture, in the data set
    // and in the meta header alike.
    EXPECT_EQ(dcm.Text(DCM_SOPClassUID), UID_SecondaryCaptureImageStorage);
    EXPECT_EQ(dcm.Text(DCM_ConversionType), "WSD");
    for (const auto& [key, value] : c.values)
      EXPECT_EQ(dcm.Text(key), value) << key.toString().c_str();
    DcmFileFormat meta;
    ASSERT_TRUE(meta.loadFile(c.file.c_str()).good());
    OFString metaClass;
    meta.getMetaInfo()->findAndGetOFString(DCM_MediaStorageSOPClassUID, metaClass);
    EXPECT_EQ(metaClass, UID_SecondaryCaptureImageStorage);
    const std::optional<std::string> errors = IodErrors(c.file);
    // Without the tool there is no value, and the check is left out instead of failing.
    if (errors) EXPECT_EQ(*errors, "");
  }
}
