// The print client against Debian's dcmprscp in a network namespace of this test's own.
#include <gtest/gtest.h>

#include <dcmtk/config/osconfig.h>
#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcuid.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "platform/core/HeldFolder.h"
#include "print/DicomPrintClient.h"
#include "print/FilmFiles.h"
#include "support/DicomPrintPeer.h"
#include "support/PrivateNetwork.h"
#include "support/ScratchFolder.h"

namespace fs = std::filesystem;

namespace {

// Before any thread exists: the whole process moves into its own network.
std::string networkRefusal;
const bool privateNetwork = EnterPrivateNetwork(&networkRefusal);

constexpr int kFilmColumns = 280;
constexpr int kFilmRows = 340;

std::string Text(DcmFileFormat& file, const DcmTagKey& key) {
  OFString value;
  return file.getDataset()->findAndGetOFStringArray(key, value).good() ? value.c_str()
                                                                      : "<absent>";
}

/// Whether the print client's connection to the printer's port stands.
bool ConnectedTo(int printerPort) {
  for (const TcpSocket& socket : TcpSockets())
    if (socket.remotePort == printerPort && socket.state == kTcpEstablished) return true;
  return false;
}

/// Whether the printer's end of a connection holds a request it has not read: the client
/// waits for its answer.
bool RequestWaitsAt(int printerPort) {
  for (const TcpSocket& socket : TcpSockets())
    if (socket.localPort == printerPort && socket.remotePort != 0 && socket.unread > 0) return true;
  return false;
}

/// Number of times pattern occurs in text.
std::size_t Count(const std::string& text, const std::string& pattern) {
  std::size_t n = 0;
  for (std::size_t at = text.find(pattern); at != std::string::npos;
       at = text.find(pattern, at + 1))
    ++n;
  return n;
}

}  // namespace

class DicomPrintClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!privateNetwork) GTEST_SKIP() << "no private network namespace: " << networkRefusal;
    if (DicomPrintPeer::Program().empty()) GTEST_SKIP() << "dcmprscp (dcmtk) is not installed";
    film = (scratch.Path() / "film.dcm").string();
    WriteFilm(film);
  }

  static void WriteFilm(const std::string& path) {
    std::vector<std::int16_t> pixels(kFilmColumns * kFilmRows);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::int16_t>(i % 4096);
    ASSERT_TRUE(WriteNewFilmDicomFile(fs::path(path).wstring(), pixels.data(), 4096, 2048,
                                      kFilmColumns, kFilmRows));
  }

  PrintSettings Settings() const {
    PrintSettings s;
    s.Description = "test printer";
    s.Hostname = "127.0.0.1";
    s.Aec = peer.Settings().aeTitle;
    s.Aet = "TOLVANE";
    s.MediumType = "BLUE FILM";
    s.FilmSizeID = "14INX17IN";
    s.FilmDestination = "MAGAZINE";
    s.ResolutionID = "STANDARD";
    s.MagnificationType = "REPLICATE";
    s.MinDensity = "20";
    s.MaxDensity = "320";
    s.BorderDensity = "BLACK";
    s.EmptyImageDensity = "WHITE";
    s.Port = peer.Settings().port;
    s.MaxPDU = 16384;
    s.Orientation = 0;
    s.Trim = 0;
    s.SupportsPresentationLUT = 1;
    s.Supports12bit = 1;
    return s;
  }

  ScratchFolder scratch{"tolvane-print-client"};
  DicomPrintPeer peer;
  std::string film;
};

TEST_F(DicomPrintClientTest, PrintsWhatTheSettingsSay) {
  ASSERT_TRUE(peer.Start()) << peer.Dump();
  struct Case {
    const char* what;
    void (*change)(PrintSettings&);
    int code;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const std::string size = "(0028,0010) US " + std::to_string(kFilmRows);
  const std::vector<Case> cases = {
      {"defaults", [](PrintSettings&) {}, kPrintOk,
       {"(2010,0050) CS [14INX17IN]", "(2010,0040) CS [PORTRAIT]", "(2010,0140) CS [YES]",
        "(2010,0010) ST [STANDARD\\1,1]", "(2000,0030) CS [BLUE FILM]",
        "(2000,0040) CS [MAGAZINE]", "(2010,0060) CS [REPLICATE]",
        "(2020,0050) CS [STANDARD]", "(2010,0100) CS [BLACK]", "(2010,0110) CS [WHITE]",
        "(2010,0120) US 20", "(2010,0130) US 320", "(0028,0004) CS [MONOCHROME2]", size,
        "N-ACTION RQ"},
       {"(2000,0010)"}},
      {"two copies", [](PrintSettings& s) { s.Copies = 2; }, kPrintOk, {"(2000,0010) IS [2]"}, {}},
      {"landscape, trim off", [](PrintSettings& s) { s.Orientation = 1; s.Trim = 1; }, kPrintOk,
       {"(2010,0040) CS [LANDSCAPE]", "(2010,0140) CS [NO]"}, {}},
      {"printer defaults", [](PrintSettings& s) { s.Orientation = 2; s.Trim = 2; }, kPrintOk, {},
       {"(2010,0040)", "(2010,0140)"}},
      {"no film size", [](PrintSettings& s) { s.FilmSizeID.clear(); }, kPrintOk, {},
       {"(2010,0050)", "(2020,0030)"}},
      {"high resolution", [](PrintSettings& s) { s.ResolutionID = "HIGH"; }, kPrintOk,
       {"(2020,0050) CS [HIGH]"}, {}},
      // The page's Adjust turns STANDARD into "200 DPI": no defined term, not sent.
      {"page resolution", [](PrintSettings& s) { s.ResolutionID = "200 DPI"; }, kPrintOk, {},
       {"(2020,0050)"}},
      {"medium type not listed", [](PrintSettings& s) { s.MediumType = "GOLD FOIL"; }, kPrintSpool,
       {}, {"N-ACTION"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::size_t before = peer.Dump().size();
    PrintSettings s = Settings();
    c.change(s);
    EXPECT_EQ(PrintDicomFile(film.c_str(), &s), c.code);
    // The peer has logged the association's end once the call returns; wait for its last line.
    std::string dump;
    WaitUntil([&] {
      dump = peer.Dump().substr(before);
      return dump.find("Association") != std::string::npos &&
             (dump.find("Release") != std::string::npos ||
              dump.find("Abort") != std::string::npos || dump.find("Reject") != std::string::npos);
    }, std::chrono::seconds(10));
    EXPECT_NE(dump.find("Association Received (127.0.0.1:TOLVANE -> TOLVANEPEER)"), std::string::npos);
    const std::string received = DicomPrintPeer::Received(dump);
    for (const std::string& text : c.present) EXPECT_NE(received.find(text), std::string::npos) << text;
    for (const std::string& text : c.absent) EXPECT_EQ(received.find(text), std::string::npos) << text;
  }
}

TEST_F(DicomPrintClientTest, NoFileNoSettingsNoNetwork) {
  ASSERT_TRUE(peer.Start()) << peer.Dump();
  const PrintSettings s = Settings();
  const std::string missing = (scratch.Path() / "missing.dcm").string();
  EXPECT_EQ(PrintDicomFile(missing.c_str(), &s), kPrintNoFile);
  EXPECT_EQ(PrintDicomFile(nullptr, &s), kPrintNoFile);
  EXPECT_EQ(PrintDicomFile("", &s), kPrintNoFile);
  EXPECT_EQ(PrintDicomFile(film.c_str(), nullptr), kPrintNoFile);
  const fs::path text = scratch.Path() / "notes.txt";
  { std::ofstream(text) << "not DICOM"; }
  EXPECT_EQ(PrintDicomFile(text.c_str(), &s), kPrintLoadImage);
  EXPECT_EQ(Count(peer.Dump(), "Association Received"), 0u) << peer.Dump();
}

TEST_F(DicomPrintClientTest, WorkingFilesGoToAPrivateFolderThatIsRemoved) {
  const fs::path tmp = scratch.Path() / "tmp";
  fs::create_directories(tmp);
  setenv("TMPDIR", tmp.c_str(), 1);
  const PrintSettings s = Settings();  // no peer: the association fails after both files
  const int code = PrintDicomFile(film.c_str(), &s);
  unsetenv("TMPDIR");
  EXPECT_EQ(code, kPrintSpool);
  EXPECT_TRUE(fs::is_empty(tmp));
  EXPECT_FALSE(fs::exists("PrtHG"));
  EXPECT_FALSE(fs::exists("PrtSP"));

  setenv("TMPDIR", (scratch.Path() / "no-such-folder").c_str(), 1);
  EXPECT_EQ(PrintDicomFile(film.c_str(), &s), kPrintWriteHardcopy);
  unsetenv("TMPDIR");
}

// A job killed midway leaves its folder with the film image in it: the next job removes that,
// and nothing else (not the folder of a job still running, here or in another process).
TEST_F(DicomPrintClientTest, TheNextJobRemovesTheFolderOfAKilledJob) {
  const fs::path tmp = scratch.Path() / "tmp";
  fs::create_directories(tmp / "tolvane-print-Ab12Cd");
  std::ofstream(tmp / "tolvane-print-Ab12Cd" / "PrtHG") << "film";
  const plat::HeldFolder running(tmp, "tolvane-print-");
  ASSERT_FALSE(running.Path().empty());
  std::ofstream(running.Path() / "PrtHG") << "film";
  std::ofstream(tmp / "other.txt") << "kept";
  setenv("TMPDIR", tmp.c_str(), 1);
  const PrintSettings s = Settings();  // no peer: the association fails after both files
  const int code = PrintDicomFile(film.c_str(), &s);
  unsetenv("TMPDIR");
  EXPECT_EQ(code, kPrintSpool);
  EXPECT_FALSE(fs::exists(tmp / "tolvane-print-Ab12Cd"));
  EXPECT_TRUE(fs::is_regular_file(running.Path() / "PrtHG"));
  EXPECT_TRUE(fs::is_regular_file(tmp / "other.txt"));
}

TEST_F(DicomPrintClientTest, ASilentPrinterEndsTheJobWithinTheTimeOut) {
  ASSERT_TRUE(peer.Start()) << peer.Dump();
  peer.Freeze();
  const PrintSettings s = Settings();
  const int port = peer.Settings().port;
  auto job = std::async(std::launch::async, [&] { return PrintDicomFile(film.c_str(), &s); });
  // The association request lies unread at the printer: only the time-out can end the wait.
  ASSERT_TRUE(WaitUntil([&] { return RequestWaitsAt(port); }, std::chrono::seconds(20)));
  const bool ended =
      job.wait_for(std::chrono::seconds(4 * kDicomPrintTimeoutSeconds)) == std::future_status::ready;
  if (!ended) peer.Stop();  // its connection breaks, and the job with it
  ASSERT_TRUE(ended) << "the silent printer holds the job";
  EXPECT_EQ(job.get(), kPrintSpool);
  EXPECT_FALSE(ConnectedTo(port)) << "the job keeps its connection";

  // A refused connection fails the job: it is not tried again for the rest of the time-out.
  peer.Stop();
  const long begun = TcpConnectionsBegun();
  ASSERT_GE(begun, 0);
  EXPECT_EQ(PrintDicomFile(film.c_str(), &s), kPrintSpool);
  EXPECT_EQ(TcpConnectionsBegun() - begun, 1);
}

TEST_F(DicomPrintClientTest, TwoPrintsFileDifferentInstances) {
  ASSERT_TRUE(peer.Start()) << peer.Dump();
  const PrintSettings s = Settings();
  std::set<std::string> instances, series;
  const std::string second = (scratch.Path() / "second.dcm").string();
  WriteFilm(second);
  for (const std::string& path : {film, second}) {
    DcmFileFormat f;
    ASSERT_TRUE(f.loadFile(path.c_str()).good());
    instances.insert(Text(f, DCM_SOPInstanceUID));
    series.insert(Text(f, DCM_SeriesInstanceUID));
    EXPECT_EQ(PrintDicomFile(path.c_str(), &s), kPrintOk);
  }
  ASSERT_TRUE(WaitUntil([&] { return peer.FiledObjects().size() >= 2; }, std::chrono::seconds(10)));
  int hardcopies = 0;
  for (const fs::path& object : peer.FiledObjects()) {
    DcmFileFormat f;
    ASSERT_TRUE(f.loadFile(object.c_str()).good()) << object;
    if (Text(f, DCM_SOPClassUID) != UID_RETIRED_HardcopyGrayscaleImageStorage) continue;
    ++hardcopies;
    EXPECT_TRUE(instances.insert(Text(f, DCM_SOPInstanceUID)).second) << object;
    EXPECT_TRUE(series.insert(Text(f, DCM_SeriesInstanceUID)).second) << object;
  }
  EXPECT_EQ(hardcopies, 2);
}

TEST_F(DicomPrintClientTest, ACancelEndsAJobAtOnceWhileThePrinterIsSilent) {
  ASSERT_TRUE(peer.Start()) << peer.Dump();
  peer.Freeze();  // it keeps its socket, so the association is made and never answered
  const PrintSettings s = Settings();
  DicomPrintCancel cancel;
  auto job =
      std::async(std::launch::async, [&] { return PrintDicomFile(film.c_str(), &s, &cancel); });
  // Once its request lies unread at the printer, the job waits for the printer's answer.
  const int port = peer.Settings().port;
  ASSERT_TRUE(WaitUntil([&] { return RequestWaitsAt(port); }, std::chrono::seconds(20)));
  cancel.Cancel();
  // Hung up by the cancel itself, not later by the reply's time-out.
  EXPECT_FALSE(ConnectedTo(port)) << "the cancel left the connection standing";
  EXPECT_EQ(job.get(), kPrintSpool);
}

TEST_F(DicomPrintClientTest, ACancelEndsAJobThatWaitsToConnect) {
  // A listener whose queue is full: the kernel drops further connection requests, as an
  // unreachable printer's network does.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 0), 0);
  ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
  const int queued = socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_EQ(connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  PrintSettings s = Settings();
  s.Port = ntohs(address.sin_port);
  DicomPrintCancel cancel;
  auto job =
      std::async(std::launch::async, [&] { return PrintDicomFile(film.c_str(), &s, &cancel); });
  // The job's connection request goes unanswered.
  ASSERT_TRUE(WaitUntil([&] {
    for (const TcpSocket& socket : TcpSockets())
      if (socket.remotePort == s.Port && socket.state == kTcpSynSent) return true;
    return false;
  }, std::chrono::seconds(20)));
  cancel.Cancel();
  const long begun = TcpConnectionsBegun();
  ASSERT_GE(begun, 0);
  EXPECT_EQ(job.get(), kPrintSpool);
  // The cancel ends the job with the connect slice under way (or one that began as it came),
  // instead of trying again for the rest of the time-out.
  EXPECT_LE(TcpConnectionsBegun() - begun, 1);
  close(queued);
  close(listener);
}
