// Sharing a view image against a real MariaDB: nothing when sharing is off, the row without a
// thumbnail, the thumbnail's bands, the description, and the DICOM file read back.
#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <future>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "basics/AppGlobals.h"
#include "basics/AppSettings.h"
#include "basics/StudyInfo.h"
#include "data/CZeDcm.h"
#include "data/DicomTestFiles.h"
#include "platform/core/Paths.h"
#include "print/compose/ShareImage.h"
#include "support/MariaDbServer.h"
#include "support/SharedImageTable.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Runs each test against one database server that is started once for the suite. A failed start
// leaves its text in error, and the tests are then skipped rather than failed. The table is not
// emptied between tests; each test works under its own patient ID, so Column sees only the rows of
// the test that asks.
class ShareImageTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    server = std::make_unique<MariaDbServer>();
    error = StartSharedImageServer(*server, "sharer", "share-secret");
  }
  static void TearDownTestSuite() { server.reset(); }

  void SetUp() override {
    // The skip comes before saved_ is filled. TearDown tests the same error for that reason:
    // restoring after a skip would overwrite the global StudyInfo with an empty record.
    if (!error.empty()) GTEST_SKIP() << "mariadbd: " << error;
    saved_ = StudyInfo;
    StudyInfo.PatientName = L"Doe^Jane";
    // The static counter gives S1, S2 and so on, which keeps row counts independent of the tests
    // that ran before.
    StudyInfo.PatientID = L"S" + std::to_wstring(++patient);
    StudyInfo.PatientSex = L"F";
    StudyInfo.SeriesDate = L"20200305";
    StudyInfo.SeriesTime = L"101112";
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = 0.25;
    CurrentWindowLevel = {1000, 4000};
    settings_.ENABLE_SHARE_DATA = true;
    settings_.NET_IP_ADDRESS = L"127.0.0.1";
    settings_.NET_IP_PORT = server->Port();
    settings_.MYSQL_USER = L"sharer";
    settings_.MYSQL_PASSWORD = L"share-secret";
    testfiles::TestImage slice;
    // These values are there to be replaced: the shared file must not carry the slice's two UIDs,
    // nor its intercept of -1024.
    slice.elements = {{DCM_SeriesInstanceUID, "1.2.3.4"},
                      {DCM_SOPInstanceUID, "1.2.3.4.5"},
                      {DCM_RescaleIntercept, "-1024"}};
    ASSERT_TRUE(testfiles::WriteImage(folder_.Path() / "slice.dcm", slice));
    context_.seriesFile = (folder_.Path() / "slice.dcm").wstring();
    context_.dataClass = L"CT";
    context_.dataFolder = folder_.Path().wstring();
    context_.settings = &settings_;
    // tm_year counts from 1900 and tm_mon from 0, so 120 and 2 mean March 2020. The upload time
    // expected below is "2020-03-05 10:11:12", followed by the image's label.
    context_.now.tm_year = 120;
    context_.now.tm_mon = 2;
    context_.now.tm_mday = 5;
    context_.now.tm_hour = 10;
    context_.now.tm_min = 11;
    context_.now.tm_sec = 12;
    pixels_.resize(600 * 300);
    // A ramp from 0 to 2999 that starts again after 3000 pixels, which is five rows of 600.
    for (std::size_t i = 0; i < pixels_.size(); ++i) pixels_[i] = static_cast<std::int16_t>(i % 3000);
    // Takes the address of pixels_'s buffer, so pixels_ must not be resized once image_ is filled.
    image_ = {pixels_.data(), 600, 300, L"[Axial]", false};
  }
  void TearDown() override {
    if (error.empty()) StudyInfo = saved_;
  }
  // The argument goes into the SELECT as it stands, so an expression such as COUNT(*) or
  // LENGTH(jpeg) works like a column name. The ID is narrowed character by character, which holds
  // for the ASCII IDs made in SetUp. The query goes through the server object and not through
  // settings_, so a test can spoil the settings and still count rows.
  std::string Column(const std::string& column) {
    std::string id(StudyInfo.PatientID.begin(), StudyInfo.PatientID.end());
    return server->QueryValue("SELECT " + column + " FROM qzv.file4pad WHERE pid='" + id + "'");
  }

  static std::unique_ptr<MariaDbServer> server;
  static std::string error;
  static int patient;
  StudyInfoRecord saved_;
  ScratchFolder folder_{"tolvane-share"};
  AppSettings settings_;
  ShareContext context_;
  std::vector<std::int16_t> pixels_;
  ShareImage image_;
};
std::unique_ptr<MariaDbServer> ShareImageTest::server;
std::string ShareImageTest::error;
int ShareImageTest::patient = 0;

}  // namespace

TEST_F(ShareImageTest, OffWritesNothing) {
  settings_.ENABLE_SHARE_DATA = false;
  EXPECT_FALSE(ShareImageToDatabase(image_, context_));
  EXPECT_EQ(Column("COUNT(*)"), "0");
  EXPECT_FALSE(fs::exists(folder_.Path() / "sharedata.dcm"));
}

TEST_F(ShareImageTest, RowWithoutThumbnailCarriesOurImage) {
  // The thumbnail sizes are left at their defaults here, and with those the row gets an empty jpeg
  // and jpegType and no sharedata.jpg is written.
  ASSERT_TRUE(ShareImageToDatabase(image_, context_));
  EXPECT_EQ(Column("COUNT(*)"), "1");
  EXPECT_EQ(Column("uploadTime"), "2020-03-05 10:11:12 [Axial]");
  EXPECT_EQ(Column("seriesTime"), "20200305 101112");
  EXPECT_EQ(Column("dataClass"), "CT");
  EXPECT_EQ(Column("LENGTH(jpeg)"), "0");
  EXPECT_EQ(Column("jpegType"), "");
  EXPECT_FALSE(fs::exists(folder_.Path() / "sharedata.jpg"));

  zect::zd::CZeDcm shared;
  ASSERT_EQ(shared.LoadFile((folder_.Path() / "sharedata.dcm").wstring().c_str()), 0);
  std::uint16_t columns = 0, rows = 0;
  ASSERT_EQ(shared.GetUint16(0x00280011, &columns), 0);
  ASSERT_EQ(shared.GetUint16(0x00280010, &rows), 0);
  EXPECT_EQ(columns, 600);
  EXPECT_EQ(rows, 300);
  std::string series, instance, intercept;
  ASSERT_EQ(shared.GetString(0x0020000E, series), 0);
  ASSERT_EQ(shared.GetString(0x00080018, instance), 0);
  // The shared image is an object of its own: both UIDs differ from the slice's, and from each
  // other.
  EXPECT_NE(series, "1.2.3.4");
  EXPECT_NE(instance, "1.2.3.4.5");
  EXPECT_NE(series, instance);
  // The slice said -1024, but the pixels written are those of image_, so the intercept must be 0
  // for them to read back unchanged.
  ASSERT_EQ(shared.GetString(0x00281052, intercept), 0);
  EXPECT_EQ(intercept, "0");
  std::uint16_t* values = nullptr;
  unsigned long count = 0;
  ASSERT_EQ(shared.GetPixelData16(&values, &count), 0);
  ASSERT_EQ(count, pixels_.size());
  // Index 1234 is row 2, column 34, and holds 1234. The cast restores the sign, since the reader
  // hands out unsigned words.
  EXPECT_EQ(static_cast<std::int16_t>(values[1234]), pixels_[1234]);
}

TEST_F(ShareImageTest, ThumbnailIsCentredBetweenBlackBands) {
  // The 600 x 300 image fits a 200 x 200 thumbnail at one third, as 200 x 100. The 100 rows left
  // over are split into two bands of 50.
  settings_.SHARE_DATA_THUMB_W = 200;
  settings_.SHARE_DATA_THUMB_H = 200;
  ASSERT_TRUE(ShareImageToDatabase(image_, context_));
  EXPECT_EQ(Column("jpegType"), "JPEG");
  EXPECT_NE(Column("LENGTH(jpeg)"), "0");
  const QImage thumb(QString::fromStdWString((folder_.Path() / "sharedata.jpg").wstring()));
  ASSERT_EQ(thumb.size(), QSize(200, 200));
  // Black bands of 50 rows above and below (JPEG leaves a little noise).
  EXPECT_LT(qGray(thumb.pixel(100, 20)), 10);
  EXPECT_LT(qGray(thumb.pixel(100, 180)), 10);
  // Row 100 lies in the image part. More than half of its 200 pixels must be clearly brighter than
  // black.
  int bright = 0;
  for (int x = 0; x < 200; ++x) bright += qGray(thumb.pixel(x, 100)) > 40;
  EXPECT_GT(bright, 100);
}

TEST_F(ShareImageTest, UnreadableSeriesOrRefusedServerLeavesTheTable) {
  context_.seriesFile = (folder_.Path() / "missing.dcm").wstring();
  EXPECT_FALSE(ShareImageToDatabase(image_, context_));
  context_.seriesFile = (folder_.Path() / "slice.dcm").wstring();
  // The series file is readable again, so this second refusal comes from the login alone.
  settings_.MYSQL_PASSWORD = L"wrong";
  EXPECT_FALSE(ShareImageToDatabase(image_, context_));
  EXPECT_EQ(Column("COUNT(*)"), "0");
}

TEST_F(ShareImageTest, SeriesFileOfFramesOrLossySyntaxSharesOneUncompressedFrame) {
  testfiles::TestImage frames;
  frames.frames = 3;
  ASSERT_TRUE(testfiles::WriteImage(folder_.Path() / "frames.dcm", frames));
  std::vector<fs::path> files = {folder_.Path() / "frames.dcm"};
  if (!testfiles::PydicomFiles().empty())
    files.push_back(testfiles::PydicomFiles() / "JPEG-lossy.dcm");  // JPEG extended, 12 bits
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    // Both files are shared under the same patient and written to the same sharedata.dcm. The file
    // is therefore checked inside the loop, while the rows add up to one per file.
    context_.seriesFile = file.wstring();
    ASSERT_TRUE(ShareImageToDatabase(image_, context_));
    DcmFileFormat shared;
    ASSERT_TRUE(shared.loadFile((folder_.Path() / "sharedata.dcm").c_str()).good());
    EXPECT_EQ(shared.getDataset()->getOriginalXfer(), EXS_LittleEndianExplicit);
    EXPECT_FALSE(shared.getDataset()->tagExists(DCM_NumberOfFrames));
    const Uint16* values = nullptr;
    unsigned long count = 0;
    ASSERT_TRUE(shared.getDataset()->findAndGetUint16Array(DCM_PixelData, values, &count).good());
    // The count is that of image_, 600 x 300 = 180000 values: one frame, whatever the series file
    // held.
    EXPECT_EQ(count, pixels_.size());
  }
  EXPECT_EQ(Column("COUNT(*)"), std::to_string(files.size()));
}

TEST_F(ShareImageTest, AServerThatNeverAnswersFailsWithinItsTimeOutAndSaysWhere) {
  // A port whose connections the kernel completes but nobody answers.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_in address{};
  // The port stays 0 from the initialiser, so the kernel picks a free one; getsockname reads it
  // back below.
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 8), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  settings_.NET_IP_PORT = ntohs(address.sin_port);
  context_.timeoutSeconds = 1;
  std::wstring why;
  // Runs on another thread so that the test can limit its own wait. With a time-out of one second,
  // 20 seconds leave ample room on a slow machine.
  auto share =
      std::async(std::launch::async, [&] { return ShareImageToDatabase(image_, context_, &why); });
  const bool ended = share.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
  // Must come before share.get(), which blocks until the call returns and would hang the test with
  // a client that still waits for an answer.
  close(listener);  // resets a client still waiting
  EXPECT_TRUE(ended);
  EXPECT_FALSE(share.get());
  EXPECT_NE(why.find(L"127.0.0.1:" + std::to_wstring(settings_.NET_IP_PORT)), std::wstring::npos)
      << why;
  EXPECT_EQ(Column("COUNT(*)"), "0");
}

// The thumbnail goes into the data folder of an installation under a folder named in Latin-1
// ("café", not UTF-8).
TEST(ShareThumbnail, IsWrittenIntoAFolderNamedInLatin1) {
  ScratchFolder scratch;
  // The escape ends at the slash, which is no hexadecimal digit, so the folder name ends in the
  // single byte E9.
  const fs::path folder = scratch.Path() / "Programme caf\xe9/CT-DATA";
  fs::create_directories(folder);
  const std::vector<std::int16_t> pixels(64 * 32, 500);
  const ShareImage image{pixels.data(), 64, 32, L"[Axial]", false};
  // WidePath turns the path's bytes into the wide form the function takes; the byte E9 has to
  // survive that for the file to land in this folder.
  ASSERT_TRUE(WriteShareThumbnail(image, 40, 40, 400, 200,
                                  plat::WidePath((folder / "sharedata.jpg").string())));
  std::ifstream in(folder / "sharedata.jpg", std::ios::binary);
  char magic[2] = {};
  in.read(magic, 2);
  EXPECT_EQ(std::string(magic, 2), "\xff\xd8");  // a JPEG file
}
