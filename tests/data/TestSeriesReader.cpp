// The series reader: series choice, slice order, pixel types and rescale, the
// scanner correction, stored bits and saturation, multi-frame files, messages and failures.
#include "DicomTestFiles.h"
#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "data/CZeDcm.h"
#include "data/CurrentVolume.h"
#include "data/DcmCodes.h"
#include "data/DataReadJob.h"
#include "data/ParallelItems.h"
#include "data/DicomCodecs.h"
#include "data/ReadDataInThread.h"
#include "data/SeriesOrder.h"
#include "data/SeriesReadError.h"
#include "data/SliceReader.h"
#include "data/StudyHeader.h"
#include "data/vtkZeDirectory.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/ThreadMessageBus.h"

#include <dcmtk/dcmdata/dcdeftag.h>
#include <dcmtk/dcmdata/dcfilefo.h>
#include <dcmtk/dcmdata/dcpixel.h>
#include <dcmtk/dcmdata/dcpixseq.h>
#include <dcmtk/dcmdata/dcpxitem.h>

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkInformation.h>
#include <vtkNew.h>
#include <vtkPointData.h>

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <string_view>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

using namespace zect::zd;
using testfiles::TempFolder;
using testfiles::TestImage;
namespace fs = std::filesystem;

namespace {

// Keeps one delivered message for the checks. Read runs the job on a worker thread, joins it and
// pumps the bus; WindowProc then appends each message here, and the tests judge a read by the last
// message, the progress messages and the volume. The parameters stay raw: for UM_LOAD_PROGRESS the
// tests read wParam as the count done and lParam as the total.
struct Message {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Records messages in the order they arrive, so the last entry is the outcome of the read. Neither
// the list nor the volume is emptied when a new read starts: a test that reads more than once and
// expects a failure, or counts messages, has to clear them itself, or it sees the previous read's.
class MainWindowDouble : public plat::MessageTarget {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    messages.push_back({message, wParam, lParam});
    if (message == UM_DATA_LOADED) volume = VolumeFromMessageParam(wParam);
    return 0;
  }
  std::vector<Message> messages;
  vtkSmartPointer<vtkImageData> volume;
};

// Puts the four calls into one list, with the shown text between the call names, so a single
// comparison checks the calls, their order and the wording.
class SplashRecorder : public IReadSplash {
 public:
  void Create() override { calls.push_back(L"create"); }
  void SetText(const std::wstring& text) override { calls.push_back(text); }
  void Hide() override { calls.push_back(L"hide"); }
  void Destroy() override { calls.push_back(L"destroy"); }
  std::vector<std::wstring> calls;
};

// Writes n files; names are scrambled so the listing order is not the instance order.
void WriteSeries(const fs::path& folder, int n, const std::function<void(int, TestImage&)>& edit) {
  // A failed ASSERT in here returns from this helper alone; the calling test goes on with the
  // files written so far.
  for (int i = 0; i < n; ++i) {
    TestImage image;
    edit(i, image);
    // Gives s3, s8, s13, s18 and so on for i = 0, 1, 2, 3. As text, s13 sorts before s3, which is
    // what scrambles the listing. 5 and 97 share no factor, so names stay distinct up to 97 files;
    // beyond that they repeat and overwrite. The damage cases further down rely on file 0 being
    // s3.dcm and file 2 being s13.dcm.
    const std::string name = "s" + std::to_string((i * 5 + 3) % 97) + ".dcm";
    ASSERT_TRUE(testfiles::WriteImage(folder / name, image));
  }
}

// The default count of 256 is one 16 x 16 image, the size the tests use where they set no rows and
// columns.
std::vector<int> Fill(int value, int count = 256) {
  return std::vector<int>(static_cast<size_t>(count), value);
}

// Returns a double for each scalar type, so signed and unsigned volumes can be compared with the
// same plain numbers.
double At(vtkImageData* volume, int x, int y, int z) {
  return volume->GetScalarComponentAsDouble(x, y, z, 0);
}

// Shares one message bus among the tests of a suite, while folder, window and job are new for each
// test. Tests that loop over cases call SetUp again at the top of each round and use a TempFolder
// of their own, so files and global state do not carry over between rounds.
class SeriesReader : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { plat::InstallMessageBus(&bus); }
  static void TearDownTestSuite() { plat::InstallMessageBus(nullptr); }
  // Resets the globals the reader writes. It leaves window and job alone, since gtest builds those
  // anew for each test; in a loop over cases, messages, volume and job settings therefore last
  // until the test changes them. The current volume must be null before ReadDicomSlices is called
  // directly, which otherwise answers kReadVolumeExists.
  void SetUp() override {
    SetCurrentVolume(nullptr);
    StudyInfo = StudyInfoRecord();
    CurrentWindowLevel = {-1, -1};
    AccessionNumber.clear();
  }

  // Reads the folder on a worker thread as the main window does, then delivers the messages.
  int Read(const fs::path& folder) {
    job.ReadFolderPath = plat::WidePath(folder.string());
    job.MainWindow = window.GetSafeHwnd();
    int exitCode = -1;
    // The worker writes exitCode through the reference and the join comes before it is read, so no
    // lock is needed.
    std::thread reader([&] { exitCode = ReadDataInThread(job); });
    reader.join();
    // Pumping after the join keeps WindowProc on the test's thread, so the recorded messages and
    // the volume are complete when Read returns.
    plat::PumpMessages();
    return exitCode;
  }
  // 0 stands for no message at all, so a comparison with a real message fails instead of reading
  // an empty vector.
  UINT LastMessage() const { return window.messages.empty() ? 0 : window.messages.back().message; }
  std::vector<Message> Progress() const {
    std::vector<Message> progress;
    for (const Message& m : window.messages)
      if (m.message == UM_LOAD_PROGRESS) progress.push_back(m);
    return progress;
  }

  // Static because SetUpTestSuite runs before a fixture object exists. The derived fixture
  // inherits both suite functions and installs this same bus for its own suite.
  static plat::ThreadMessageBus bus;
  TempFolder folder;
  MainWindowDouble window;
  DataReadJob job;
};
plat::ThreadMessageBus SeriesReader::bus;

}  // namespace

TEST_F(SeriesReader, SliceZeroHoldsTheLowestZInBothInstanceOrders) {
  struct Case {
    const char* name;
    bool zRisesWithInstance;
  } cases[] = {{"z rises", true}, {"z falls", false}};
  for (const Case& c : cases) {
    SetUp();
    TempFolder series;
    WriteSeries(series.Path(), 8, [&](int i, TestImage& image) {
      const int instance = i + 1;
      // Instance 1 lies at z 0 in both cases; the others go up to 70 or down to -70.
      const double z = c.zRisesWithInstance ? 10.0 * i : -10.0 * i;
      image.elements = {{DCM_InstanceNumber, std::to_string(instance)},
                        {DCM_ImagePositionPatient, "0\\0\\" + std::to_string(z)}};
      // The pixel value names the file: instance 3 is filled with 300, so one pixel per slice
      // tells which file landed there.
      image.pixelBytes = testfiles::Bytes16(Fill(100 * instance));
    });
    window.messages.clear();
    ASSERT_EQ(Read(series.Path()), 1) << c.name;
    ASSERT_EQ(LastMessage(), UM_DATA_LOADED) << c.name;
    ASSERT_TRUE(window.volume) << c.name;
    int dims[3];
    window.volume->GetDimensions(dims);
    EXPECT_EQ(dims[2], 8);
    for (int slice = 0; slice < 8; ++slice) {
      // With falling z the lowest position, -70, belongs to instance 8: slice 0 must hold 800 and
      // slice 7 must hold 100. With rising z, slice 0 holds 100.
      const int instanceAtSlice = c.zRisesWithInstance ? slice + 1 : 8 - slice;
      EXPECT_EQ(At(window.volume, 3, 3, slice), 100 * instanceAtSlice)
          << c.name << " slice " << slice;
    }
    EXPECT_EQ(window.volume->GetScalarType(), VTK_SHORT);
  }
}

TEST_F(SeriesReader, WithoutInstanceNumbersTheLastListedFileIsSliceZero) {
  for (int i = 0; i < 4; ++i) {
    TestImage image;
    image.pixelBytes = testfiles::Bytes16(Fill(i));
    ASSERT_TRUE(testfiles::WriteImage(folder.Path() / ("f" + std::to_string(i) + ".dcm"), image));
  }
  ASSERT_EQ(Read(folder.Path()), 1);
  ASSERT_TRUE(window.volume);
  // Each file holds its listing index. With neither instance number nor position the stack is the
  // listing turned round: f3 is slice 0 and f0 is slice 3. FirstSeriesFilePath still names f0, so
  // the first file of the series is not the file of slice 0.
  for (int slice = 0; slice < 4; ++slice) EXPECT_EQ(At(window.volume, 0, 0, slice), 3 - slice);
  EXPECT_EQ(job.FirstSeriesFilePath, (folder.Path() / "f0.dcm").wstring());
  EXPECT_EQ(job.DataClassText, L"CT");
}

TEST_F(SeriesReader, ARepeatedFirstInstanceNumberFallsBackToListingOrder) {
  const int instances[] = {5, 9, 5, 7};  // listed as a0..a3; a2 repeats the first
  for (int i = 0; i < 4; ++i) {
    TestImage image;
    image.elements = {{DCM_InstanceNumber, std::to_string(instances[i])}};
    image.pixelBytes = testfiles::Bytes16(Fill(i));
    ASSERT_TRUE(testfiles::WriteImage(folder.Path() / ("a" + std::to_string(i) + ".dcm"), image));
  }
  ASSERT_EQ(Read(folder.Path()), 1);
  ASSERT_TRUE(window.volume);
  // The same result as with no numbers. Sorting by 5, 9, 5, 7 would put a1, which has the 9, at
  // one end of the stack, where a3 or a0 is expected.
  for (int slice = 0; slice < 4; ++slice) EXPECT_EQ(At(window.volume, 0, 0, slice), 3 - slice);
}

TEST_F(SeriesReader, FileNamesThatAreNotUtf8AreRead) {
  for (int i = 0; i < 3; ++i) {  // GBK names, as a folder copied from a Chinese system has
    TestImage image;
    image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)}};
    image.pixelBytes = testfiles::Bytes16(Fill(i + 1));
    // The bytes are not valid UTF-8 and go to the file system as they are. The literal ends before
    // the digit is appended, so no hex escape can run on into it.
    const std::string name = "\xCD\xF5\xD0\xA1\xC3\xF7" + std::to_string(i) + ".dcm";
    ASSERT_TRUE(testfiles::WriteImage(folder.Path() / name, image));
  }
  ASSERT_EQ(Read(folder.Path()), 1);
  ASSERT_EQ(LastMessage(), UM_DATA_LOADED);
  ASSERT_TRUE(window.volume);
  int dims[3];
  window.volume->GetDimensions(dims);
  EXPECT_EQ(dims[2], 3);
  // The path is kept as wide text and must turn back into the very bytes on disk; a replaced
  // character would name a file that does not exist.
  EXPECT_TRUE(fs::exists(plat::NativePath(job.FirstSeriesFilePath)));
}

// The data folder as a user names it: letters beyond ASCII in its own name.
TEST_F(SeriesReader, AFolderNamedBeyondAsciiIsRead) {
  // Both the folder and the files below it have such names, so the path passes through the wide
  // conversion in Read, the listing and the way back in NativePath.
  const fs::path named = folder.Path() / "患者_Müller" / "CT-DATA";
  fs::create_directories(named);
  for (int i = 0; i < 3; ++i) {
    TestImage image;
    image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)}};
    image.pixelBytes = testfiles::Bytes16(Fill(i + 1));
    ASSERT_TRUE(testfiles::WriteImage(named / ("切片_" + std::to_string(i) + ".dcm"), image));
  }
  ASSERT_EQ(Read(named), 1);
  ASSERT_EQ(LastMessage(), UM_DATA_LOADED);
  ASSERT_TRUE(window.volume);
  EXPECT_TRUE(fs::exists(plat::NativePath(job.FirstSeriesFilePath)));
}

TEST_F(SeriesReader, TheLargestSeriesIsReadAndStrayFilesAreSkipped) {
  WriteSeries(folder.Path(), 5, [](int i, TestImage& image) {
    image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)}, {DCM_AccessionNumber, "ACC5"}};
  });
  // The smaller series has two files against five, and its names a0 and a1 sort before the s
  // names. Taking the series of the first listed file instead of the largest would give two slices
  // and no accession number.
  for (int i = 0; i < 2; ++i) {
    TestImage other;
    other.elements = {{DCM_SeriesInstanceUID, "1.2.3.999"},
                      {DCM_InstanceNumber, std::to_string(i + 1)}};
    ASSERT_TRUE(testfiles::WriteImage(folder.Path() / ("a" + std::to_string(i) + ".dcm"), other));
  }
  std::ofstream(folder.Path() / "readme.txt") << "not DICOM";
  std::ofstream(folder.Path() / "empty.dcm");
  fs::create_directory(folder.Path() / "sub");
  SplashRecorder splash;
  // The job holds a plain pointer to this local object. That holds up because Read joins its
  // worker before it returns and the test starts no further read.
  job.Splash = &splash;
  ASSERT_EQ(Read(folder.Path()), 1);
  ASSERT_TRUE(window.volume);
  EXPECT_EQ(StudyInfo.SliceCount, 5);
  EXPECT_EQ(AccessionNumber, L"ACC5");
  const std::vector<Message> progress = Progress();
  ASSERT_EQ(progress.size(), 5u);
  for (size_t i = 0; i < progress.size(); ++i) {
    // The count runs from 1 to 5 with a fixed total of 5: the other series, the text file, the
    // empty file and the subfolder count towards neither.
    EXPECT_EQ(progress[i].wParam, i + 1);
    EXPECT_EQ(progress[i].lParam, 5);
  }
  EXPECT_EQ(splash.calls, (std::vector<std::wstring>{L"create", L"Reading data, please waiting ...",
                                                     L"hide", L"destroy"}));
}

TEST_F(SeriesReader, EveryTransferSyntaxGivesTheSameVolume) {
  // DCMTK can encode and decode RLE, JPEG and JPEG-LS only once their codecs are registered, and
  // chooseRepresentation below already needs the encoders.
  RegisterDicomCodecs();
  struct Case {
    const char* name;
    E_TransferSyntax xfer;
  } cases[] = {
      {"implicit little", EXS_LittleEndianImplicit},  {"explicit big", EXS_BigEndianExplicit},
      {"deflated", EXS_DeflatedLittleEndianExplicit}, {"RLE", EXS_RLELossless},
      {"JPEG lossless", EXS_JPEGProcess14SV1},        {"JPEG-LS lossless", EXS_JPEGLSLossless}};
  for (const Case& c : cases) {
    SetUp();
    TempFolder series;
    WriteSeries(series.Path(), 4, [&](int i, TestImage& image) {
      image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)},
                        {DCM_RescaleIntercept, "-1000"},
                        {DCM_ImagePositionPatient, "0\\0\\" + std::to_string(i)}};
      std::vector<int> values;
      // Runs from -300 in file 0 to 3465 in file 3, with a different value at each pixel of a
      // file. Lost signs, swapped bytes or shifted pixels would therefore show.
      for (int v = 0; v < 256; ++v) values.push_back(i * 1000 + v * 3 - 300);
      image.pixelBytes = testfiles::Bytes16(values);
    });
    for (const auto& entry : fs::directory_iterator(series.Path())) {  // re-encode in place
      DcmFileFormat file;
      ASSERT_TRUE(file.loadFile(entry.path().c_str()).good());
      // This converts the pixel data in memory; saveFile must be given the same syntax so that the
      // file is written in that form.
      ASSERT_TRUE(file.getDataset()->chooseRepresentation(c.xfer, nullptr).good()) << c.name;
      ASSERT_TRUE(file.saveFile(entry.path().c_str(), c.xfer).good()) << c.name;
    }
    ASSERT_EQ(Read(series.Path()), 1) << c.name;
    ASSERT_TRUE(window.volume) << c.name;
    // Three pixels stand for each slice: the first, the last and v = 77 at x 13, y 4. On slice 2
    // that one is stored as 2000 + 231 - 300 = 1931 and must read as 931 after the intercept of
    // -1000.
    for (int slice = 0; slice < 4; ++slice)
      for (int v : {0, 77, 255})
        ASSERT_EQ(At(window.volume, v % 16, v / 16, slice), slice * 1000 + v * 3 - 300 - 1000)
            << c.name << " slice " << slice << " value " << v;
  }
}

TEST_F(SeriesReader, MultiFrameFileBecomesOneSlicePerFrame) {
  TestImage image;
  image.rows = image.columns = 32;
  image.frames = 400;
  std::vector<int> values;
  // Each frame is filled with its own index, so a pixel tells which frame became its slice.
  for (int frame = 0; frame < 400; ++frame)
    for (int i = 0; i < 32 * 32; ++i) values.push_back(frame);
  image.pixelBytes = testfiles::Bytes16(values);
  ASSERT_TRUE(testfiles::WriteImage(folder.Path() / "multi.dcm", image));
  ASSERT_EQ(Read(folder.Path()), 1);
  ASSERT_TRUE(window.volume);
  int dims[3];
  window.volume->GetDimensions(dims);
  EXPECT_EQ(dims[0], 32);
  EXPECT_EQ(dims[2], 400);
  // Frames follow the rule for files without position: the stack is turned round, and the last
  // frame, 399, is slice 0.
  EXPECT_EQ(At(window.volume, 5, 5, 399), 0) << "frame 0 is slice 399";
  EXPECT_EQ(At(window.volume, 5, 5, 0), 399);
  const std::vector<Message> progress = Progress();
  // Progress counts slices, not files: one file of 400 frames sends 400 messages.
  ASSERT_EQ(progress.size(), 400u);
  EXPECT_EQ(progress.back().wParam, 400u);
  EXPECT_EQ(progress.back().lParam, 400);
}

TEST_F(SeriesReader, PixelTypesAndRescale) {
  // A value is stored x slope + intercept: -100 x 2 - 10 = -210, and 3 x 1.5 + 0.7 = 5.2, cut to
  // 5. The 8-bit word 200 is -56 when signed. 16-bit unsigned data stays unsigned unless the
  // intercept is negative, when 3000 - 1024 = 1976 is held as a signed short. The 8-bit rows all
  // come out as signed shorts, wide enough for 200 + 100 = 300, while 120 x 300 = 36000 stops at
  // 32767.
  struct Case {
    const char* name;
    int bits;
    int pixelRepresentation;
    const char* slope;
    const char* intercept;
    int stored;
    int scalarType;
    double expected;
  } cases[] = {
      {"unsigned, negative intercept", 16, 0, "1", "-1024", 3000, VTK_SHORT, 1976},
      {"unsigned, no rescale", 16, 0, "1", "0", 40000, VTK_UNSIGNED_SHORT, 40000},
      {"unsigned, positive intercept", 16, 0, "1", "100", 1000, VTK_UNSIGNED_SHORT, 1100},
      {"signed, slope 2", 16, 1, "2", "-10", -100, VTK_SHORT, -210},
      {"unsigned 8-bit", 8, 0, "1", "0", 200, VTK_SHORT, 200},
      {"signed 8-bit", 8, 1, "1", "0", 200, VTK_SHORT, -56},
      {"unsigned 8-bit, fraction truncated", 8, 0, "1.5", "0.7", 3, VTK_SHORT, 5},
      {"unsigned 8-bit, rescaled past a byte", 8, 0, "1", "100", 200, VTK_SHORT, 300},
      {"signed 8-bit, rescaled past 16 bits", 8, 1, "300", "0", 120, VTK_SHORT, 32767},
  };
  for (const Case& c : cases) {
    SetUp();
    TempFolder series;
    WriteSeries(series.Path(), 3, [&](int i, TestImage& image) {
      image.bitsAllocated = static_cast<std::uint16_t>(c.bits);
      image.pixelRepresentation = static_cast<std::uint16_t>(c.pixelRepresentation);
      image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)},
                        {DCM_RescaleSlope, c.slope},
                        {DCM_RescaleIntercept, c.intercept}};
      // An 8-bit image takes one byte per pixel, so its 256 pixels are 256 bytes instead of the
      // 512 that Bytes16 gives.
      if (c.bits == 16)
        image.pixelBytes = testfiles::Bytes16(Fill(c.stored));
      else
        image.pixelBytes.assign(256, static_cast<std::uint8_t>(c.stored));
    });
    ASSERT_EQ(Read(series.Path()), 1) << c.name;
    ASSERT_TRUE(window.volume) << c.name;
    EXPECT_EQ(window.volume->GetScalarType(), c.scalarType) << c.name;
    for (int slice = 0; slice < 3; ++slice)
      EXPECT_EQ(At(window.volume, 1, 2, slice), c.expected) << c.name << " slice " << slice;
  }
}

namespace {

// A file of a series whose header differs from the first file's: scanners may write each
// slice's rescale and stored bits. Its own words, and the values they must read as.
struct OtherFile {
  int bitsStored;
  int highBit;
  const char* slope;
  const char* intercept;
  // Pairs of the word written to the file and the value the volume must hold there. Pair k belongs
  // to pixel k, and the first pair also fills the rest of the slice, so the list must not be
  // empty.
  std::vector<std::pair<int, int>> storedToRead;
};

// A slope or intercept text that writes the element present with no value ("" leaves it out).
constexpr std::string_view kNoValue = "<no value>";

// One form of stored values: the header a scanner writes and, for some stored words, the
// values the volume must hold. Each word goes to its own pixel of every slice.
struct StoredForm {
  const char* name;
  int pixelRepresentation;
  int bitsStored;  // High Bit one below unless highBit says
  const char* slope;
  const char* intercept;
  int scalarType;
  std::vector<std::pair<int, int>> storedToRead;
  // Entry 0 is file 1 and entry 1 is file 2. A file past the end of the list is like the first, so
  // a single entry changes the middle file alone.
  std::vector<OtherFile> laterFiles = {};  // files 1, 2 of the three, where they differ
  // -1 means one below Bits Stored, as 11 for 12 bits. A value of 15 with 12 bits stored puts the
  // value into bits 4 to 15 of the word.
  int highBit = -1;
};

// Writes a series of each form, reads it and checks the volume's type, its values and that
// the range it arrives with is theirs.
class SeriesReaderForms : public SeriesReader {
 protected:
  // Writes three files from the form, reads them through the worker thread, then compares each
  // listed pixel of each slice and the range of the whole volume. The same fileAt serves writing
  // and checking, so the expectation for a slice comes from the description its file was made
  // from.
  void ExpectRead(const StoredForm& form) {
    SCOPED_TRACE(form.name);
    SetUp();
    const OtherFile firstFile = {form.bitsStored,
                                 form.highBit >= 0 ? form.highBit : form.bitsStored - 1, form.slope,
                                 form.intercept, form.storedToRead};
    // Returns a reference into firstFile or form, both of which last for the whole function. With
    // one later file, i = 1 takes that entry and i = 2 lies past the list and falls back to the
    // first file.
    auto fileAt = [&](int i) -> const OtherFile& {
      return i == 0 || static_cast<size_t>(i) > form.laterFiles.size()
                 ? firstFile
                 : form.laterFiles[static_cast<size_t>(i) - 1];
    };
    TempFolder series;
    // z rises with the instance number: file i is slice i.
    WriteSeries(series.Path(), 3, [&](int i, TestImage& image) {
      const OtherFile& file = fileAt(i);
      // The pixels without a pair of their own repeat the first pair's word. Their value is then
      // known too, and the range check below can be exact.
      std::vector<int> words = Fill(file.storedToRead.front().first);
      for (size_t k = 0; k < file.storedToRead.size(); ++k) words[k] = file.storedToRead[k].first;
      image.pixelRepresentation = static_cast<std::uint16_t>(form.pixelRepresentation);
      image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)},
                        {DCM_ImagePositionPatient, "0\\0\\" + std::to_string(i)},
                        {DCM_BitsStored, std::to_string(file.bitsStored)},
                        {DCM_HighBit, std::to_string(file.highBit)}};
      // Comparing with kNoValue goes by content, since it is a string_view. An element without a
      // value goes to emptyElements, because an empty text in elements would leave the element out
      // altogether.
      for (const auto& [key, text] : {std::pair{DCM_RescaleSlope, file.slope},
                                      std::pair{DCM_RescaleIntercept, file.intercept}}) {
        if (text == kNoValue)
          image.emptyElements.push_back(key);
        else
          image.elements.push_back({key, text});
      }
      image.pixelBytes = testfiles::Bytes16(words);
    });
    window.messages.clear();
    window.volume = nullptr;  // not the previous form's
    ASSERT_EQ(Read(series.Path()), 1);
    ASSERT_EQ(LastMessage(), UM_DATA_LOADED);
    ASSERT_TRUE(window.volume);
    EXPECT_EQ(window.volume->GetScalarType(), form.scalarType);
    // The expected range is gathered from the pairs of all three files. It covers the whole volume
    // because the filling of each slice repeats one of those pairs.
    int low = firstFile.storedToRead.front().second, high = low;
    for (int slice = 0; slice < 3; ++slice) {
      const std::vector<std::pair<int, int>>& storedToRead = fileAt(slice).storedToRead;
      for (size_t i = 0; i < storedToRead.size(); ++i) {
        // Pair i sits at column i % 16 and row i / 16, the same pixel as word i in the file.
        EXPECT_EQ(At(window.volume, static_cast<int>(i % 16), static_cast<int>(i / 16), slice),
                  storedToRead[i].second)
            << "stored " << storedToRead[i].first << " slice " << slice;
        low = std::min(low, storedToRead[i].second);
        high = std::max(high, storedToRead[i].second);
      }
    }
    double range[2];
    window.volume->GetScalarRange(range);
    EXPECT_EQ(range[0], low);
    EXPECT_EQ(range[1], high);
  }
};

}  // namespace

// Values are read in the signedness they are stored in, rescaled, and saturate at the volume
// type's range: metal in an unsigned series with a negative intercept stays the densest value
// instead of wrapping round to air. What fits reads as before.
TEST_F(SeriesReaderForms, RescaledValuesSaturateAndNeverWrap) {
  // The pairs sit on both sides of each limit. 33791 - 1024 = 32767 just fits and 33792 saturates;
  // 65435 + 100 = 65535 just fits and 65500 saturates; -31745 - 1024 = -32769 stops at -32768.
  // Halves are cut towards zero: 3 x 0.5 - 1024 = -1022.5 reads as -1022, and -3 x 0.5 - 1000 =
  // -1001.5 as -1001.
  const StoredForm forms[] = {
      {"unsigned, intercept -1024", 0, 16, "1", "-1024", VTK_SHORT,
       {{0, -1024}, {3000, 1976}, {33791, 32767}, {33792, 32767}, {40000, 32767},
        {65535, 32767}}},
      {"unsigned, intercept -1000", 0, 16, "1", "-1000", VTK_SHORT,
       {{0, -1000}, {1000, 0}, {33767, 32767}, {40000, 32767}}},
      {"unsigned, intercept 0", 0, 16, "1", "0", VTK_UNSIGNED_SHORT,
       {{0, 0}, {40000, 40000}, {65535, 65535}}},
      {"unsigned, positive intercept", 0, 16, "1", "100", VTK_UNSIGNED_SHORT,
       {{0, 100}, {1000, 1100}, {65435, 65535}, {65500, 65535}}},
      {"unsigned, slope 0.5", 0, 16, "0.5", "0", VTK_UNSIGNED_SHORT,
       {{0, 0}, {3, 1}, {40001, 20000}, {65535, 32767}}},
      {"unsigned, slope 0.5, intercept -1024", 0, 16, "0.5", "-1024", VTK_SHORT,
       {{0, -1024}, {3, -1022}, {40000, 18976}, {65535, 31743}}},
      {"signed, intercept -1024", 1, 16, "1", "-1024", VTK_SHORT,
       {{-1000, -2024}, {-32768, -32768}, {-31745, -32768}, {32767, 31743}}},
      {"signed, intercept 0", 1, 16, "1", "0", VTK_SHORT,
       {{-32768, -32768}, {-1, -1}, {32767, 32767}}},
      {"signed, intercept 1000", 1, 16, "1", "1000", VTK_SHORT,
       {{-1000, 0}, {31767, 32767}, {32000, 32767}}},
      {"signed, slope 0.5, intercept -1000", 1, 16, "0.5", "-1000", VTK_SHORT,
       {{-32768, -17384}, {-3, -1001}, {32767, 15383}}},
      // Each file through its own rescale.
      {"unsigned, slopes 1, 2 and 0.5", 0, 16, "1", "-1000", VTK_SHORT,
       {{3000, 2000}, {0, -1000}},
       {{16, 15, "2", "-1000", {{3000, 5000}, {0, -1000}}},
        {16, 15, "0.5", "-1000", {{3000, 500}, {0, -1000}}}}},
      {"unsigned, the middle file stored 1000 higher with its intercept 1000 lower", 0, 16, "1",
       "-1000", VTK_SHORT, {{1000, 0}, {3000, 2000}},
       {{16, 15, "1", "-2000", {{2000, 0}, {4000, 2000}}}}},
      {"unsigned, only a later file's intercept is negative", 0, 16, "1", "0", VTK_SHORT,
       {{1000, 1000}, {40000, 32767}},
       {{16, 15, "1", "-1024", {{1000, -24}, {40000, 32767}}}}},
      {"unsigned, a later file without the first file's negative intercept", 0, 16, "1", "-1024",
       VTK_SHORT, {{3000, 1976}, {0, -1024}},
       {{16, 15, "1", "0", {{1000, 1000}, {40000, 32767}}}}},
  };
  // The last rows show that the type is settled for the series as a whole. One negative intercept
  // in any file makes the volume signed, as 1000 - 1024 = -24 needs, and 40000 in a file of
  // intercept 0 then saturates at 32767 although an unsigned volume would have held it.
  for (const StoredForm& form : forms) ExpectRead(form);
}

// A Rescale Slope that is empty, not a number or 0 reads as 1, and an intercept that is empty or
// not a number as 0, as a missing one does, in the first file and in a later one alike: read as
// the 0 their text parses to, each such file would be a flat band of its intercept across the
// sagittal, coronal and 3D views.
TEST_F(SeriesReaderForms, ABlankOrUnreadableRescaleReadsAsTheDefault) {
  const struct {
    const char* name;
    std::string_view text;
  } blanks[] = {{"empty", kNoValue},      {"not a number", "abc"}, {"0", "0"},
                {"missing", ""},          {"NaN", "NaN"},          {"infinite", "-Inf"}};
  for (const auto& blank : blanks) {
    // Each view covers a whole literal, so data() ends in a null and can serve as the C string the
    // form's fields take.
    const char* text = blank.text.data();
    // The four titles are named variables because the form keeps just the pointer from c_str();
    // they have to live until ExpectRead returns.
    const std::string slopeFirst = std::string(blank.name) + " slope in the first file";
    const std::string slopeLater = std::string(blank.name) + " slope in a later file";
    const std::string interceptFirst = std::string(blank.name) + " intercept in the first file";
    const std::string interceptLater = std::string(blank.name) + " intercept in a later file";
    // Beside a file of slope 2; the last file is like the first.
    ExpectRead({slopeFirst.c_str(), 0, 16, text, "0", VTK_UNSIGNED_SHORT, {{3000, 3000}, {0, 0}},
                {{16, 15, "2", "0", {{3000, 6000}, {0, 0}}}}});
    // Its negative intercept makes the volume signed, as the later files' headers tell.
    ExpectRead({slopeLater.c_str(), 0, 16, "2", "0", VTK_SHORT, {{3000, 6000}, {0, 0}},
                {{16, 15, text, "-1000", {{3000, 2000}, {0, -1000}}}}});
    if (blank.text == "0") continue;  // an intercept of 0 is one
    // The default intercept of 0 leaves the slope of 2 at work: 3000 reads as 6000 and -5 as -10.
    // The file beside it has slope 1 and intercept -1000, giving 2000 and -1005, so a rescale
    // taken from the wrong file would show in either direction.
    ExpectRead({interceptFirst.c_str(), 1, 16, "2", text, VTK_SHORT, {{3000, 6000}, {-5, -10}},
                {{16, 15, "1", "-1000", {{3000, 2000}, {-5, -1005}}}}});
    ExpectRead({interceptLater.c_str(), 1, 16, "1", "-1000", VTK_SHORT, {{3000, 2000}, {-5, -1005}},
                {{16, 15, "2", text, {{3000, 6000}, {-5, -10}}}}});
  }
}

// A 12-bit series may carry other bits above High Bit (an overlay plane of old scanners): only
// the Bits Stored bits are the value, sign-extended from High Bit when signed.
TEST_F(SeriesReaderForms, OnlyTheStoredBitsAreTheValue) {
  // With 12 bits and High Bit 11 the word 0x2000 | 49 loses its upper bits and reads as 49, or as
  // 49 - 1024 = -975 after the intercept. When signed, bit 11 is the sign: 0x0800 is -2048 and
  // 0x0FFF is -1. With High Bit 15 the value lies four bits higher, so (49 << 4) | 0xF is again
  // 49, and 0xFFF0 is 4095 unsigned or -1 signed. Masking has to come before the rescale for these
  // results.
  const StoredForm forms[] = {
      {"12-bit unsigned", 0, 12, "1", "0", VTK_UNSIGNED_SHORT,
       {{49, 49}, {0x2000 | 49, 49}, {0xF000 | 4095, 4095}, {0x1000, 0}}},
      {"12-bit unsigned, intercept -1024", 0, 12, "1", "-1024", VTK_SHORT,
       {{49, -975}, {0x2000 | 49, -975}, {0xF000 | 4095, 3071}}},
      {"12-bit unsigned, slope 0.5, intercept -1024", 0, 12, "0.5", "-1024", VTK_SHORT,
       {{4095, 1023}, {0x8000 | 4095, 1023}}},
      {"12-bit signed", 1, 12, "1", "0", VTK_SHORT,
       {{49, 49}, {0x1000 | 49, 49}, {0x0800, -2048}, {-2048, -2048}, {0x0FFF, -1},
        {0x07FF, 2047}}},
      {"12-bit signed, intercept -1000", 1, 12, "1", "-1000", VTK_SHORT,
       {{0x1000 | 49, -951}, {-1, -1001}, {0x0800, -3048}}},
      {"16-bit unsigned reads every bit", 0, 16, "1", "0", VTK_UNSIGNED_SHORT,
       {{49, 49}, {0x2000 | 49, 0x2000 | 49}}},
      // Each file through its own Bits Stored and High Bit.
      {"12-bit unsigned, a later file of 16 bits", 0, 12, "1", "0", VTK_UNSIGNED_SHORT,
       {{49, 49}, {0x2000 | 49, 49}},
       {{16, 15, "1", "0", {{40000, 40000}, {0x2000 | 49, 0x2000 | 49}}}}},
      {"12-bit unsigned, a later file at High Bit 15", 0, 12, "1", "0", VTK_UNSIGNED_SHORT,
       {{49, 49}, {0xF000 | 4095, 4095}},
       {{12, 15, "1", "0", {{(49 << 4) | 0xF, 49}, {0xFFF0, 4095}}}}},
      {"12-bit signed at High Bit 15, intercept -1000, a later file at High Bit 11", 1, 12, "1",
       "-1000", VTK_SHORT, {{(49 << 4) | 0xF, -951}, {0x8000, -3048}, {0xFFF0, -1001}},
       {{12, 11, "1", "-1000", {{0x1000 | 49, -951}, {0x0800, -3048}}}}, 15},
  };
  for (const StoredForm& form : forms) ExpectRead(form);
}

// The reader hands the volume over with its range known (VTK's first GetRange would pass over
// all of it on the thread that asks first, the UI thread); the range is VTK's own.
TEST_F(SeriesReader, TheVolumeArrivesWithTheRangeVtkWouldCompute) {
  // Looks for the stored range before asking for one, because asking would make VTK compute and
  // keep it and the check would then prove nothing. The comparison uses a separate array with the
  // same values, whose range VTK works out for itself.
  const auto expectKnownRange = [](vtkImageData* volume, double low, double high,
                                   const char* name) {
    vtkDataArray* scalars = volume->GetPointData()->GetScalars();
    ASSERT_TRUE(scalars) << name;
    EXPECT_TRUE(scalars->GetInformation()->Has(vtkAbstractArray::PER_COMPONENT())) << name;
    // NewInstance returns a reference the caller owns; TakeSmartPointer takes it over without
    // counting it again, so the copy is freed at the end.
    vtkSmartPointer<vtkDataArray> copy = vtk::TakeSmartPointer(scalars->NewInstance());
    copy->DeepCopy(scalars);
    double computed[2], kept[2];
    copy->GetRange(computed, 0);
    volume->GetScalarRange(kept);
    EXPECT_EQ(kept[0], computed[0]) << name;
    EXPECT_EQ(kept[1], computed[1]) << name;
    EXPECT_EQ(kept[0], low) << name;
    EXPECT_EQ(kept[1], high) << name;
  };
  struct Case {
    const char* name;
    int pixelRepresentation;
    const char* intercept;
    int lowest;  // stored value of the first pixel of file 0; each file adds 100
  } cases[] = {
      {"signed", 1, "0", -1000},
      {"unsigned above 32767", 0, "0", 40000},
      {"unsigned made signed by the intercept", 0, "-1024", 0},
  };
  for (const Case& c : cases) {
    SetUp();
    TempFolder series;
    WriteSeries(series.Path(), 4, [&](int i, TestImage& image) {
      image.pixelRepresentation = static_cast<std::uint16_t>(c.pixelRepresentation);
      // The lowest value is pixel 7 of file 0 and the highest is pixel 9 of file 3, 90 + 300 = 390
      // above it. For the signed case that is -1000 to -610. No single slice holds both ends, so
      // the range must be merged over the slices.
      std::vector<int> values = Fill(c.lowest + 50 + i * 100);
      values[7] = c.lowest + i * 100;
      values[9] = c.lowest + 90 + i * 100;
      image.pixelBytes = testfiles::Bytes16(values);
      image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)},
                        {DCM_RescaleIntercept, c.intercept}};
    });
    ASSERT_EQ(Read(series.Path()), 1) << c.name;
    ASSERT_TRUE(window.volume) << c.name;
    const double intercept = std::stod(c.intercept);
    expectKnownRange(window.volume, c.lowest + intercept, c.lowest + 390 + intercept, c.name);
  }

  SetUp();
  TempFolder multi;
  TestImage image;
  image.rows = image.columns = 8;
  image.frames = 5;
  std::vector<int> values;
  for (int frame = 0; frame < 5; ++frame)
    for (int i = 0; i < 64; ++i) values.push_back(frame * 10 - 20);
  image.pixelBytes = testfiles::Bytes16(values);
  ASSERT_TRUE(testfiles::WriteImage(multi.Path() / "multi.dcm", image));
  ASSERT_EQ(Read(multi.Path()), 1);
  expectKnownRange(window.volume, -20, 20, "multi-frame");

  // A sharpened volume has other values: the kept range goes, VTK computes the new one.
  SetUp();
  // Must follow SetUp, which replaces the whole StudyInfo record and with it this setting.
  StudyInfo.Settings.POST_PORCESS_DCM = 1;
  job.SharpenSlice = [](SlicePixels slice, int, int) {
    // The slice arrives as a variant of pointers to the possible pixel types; the generic lambda
    // writes through whichever one it holds.
    std::visit([](auto* pixels) { pixels[0] = 5000; }, slice);
  };
  TempFolder sharpened;
  WriteSeries(sharpened.Path(), 3, [](int i, TestImage& image) {
    image.pixelBytes = testfiles::Bytes16(Fill(100));
    image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)}};
  });
  ASSERT_EQ(Read(sharpened.Path()), 1);
  double range[2];
  // Before sharpening the volume is flat, with a range of 100 to 100. An upper end of 5000 shows
  // that the old range did not survive the hook's change.
  window.volume->GetScalarRange(range);
  EXPECT_EQ(range[0], 100);
  EXPECT_EQ(range[1], 5000);
  StudyInfo.Settings.POST_PORCESS_DCM = 0;
  job.SharpenSlice = nullptr;
}

TEST_F(SeriesReader, ScannerCorrectionLowersValuesAndWindowOnce) {
  // The first row meets the conditions, with blanks before the model name and more text after it.
  // Each other row breaks one: another model, a derivation that does not say lossless, or an
  // intercept other than 0. Without the correction the values are just rescaled and the window
  // centre stays at 1000.
  struct Case {
    const char* name;
    const char* model;
    const char* derivation;
    const char* intercept;
    double valueShift;
    double windowCenter;
  } cases[] = {
      {"own scanner", "  KV-R4471 v2", "Lossless compressed", "0", -2000, -1000},
      {"other model", "KV-R4470", "Lossless", "0", 0, 1000},
      {"not derived", "KV-R4471", "Original", "0", 0, 1000},
      {"with intercept", "KV-R4471", "Lossless", "-1000", -1000, 1000},
  };
  for (const Case& c : cases) {
    SetUp();
    TempFolder series;
    WriteSeries(series.Path(), 5, [&](int i, TestImage& image) {
      image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)},
                        {DCM_ManufacturerModelName, c.model},
                        {DCM_DerivationDescription, c.derivation},
                        {DCM_RescaleIntercept, c.intercept},
                        {DCM_WindowCenter, "1000"},
                        {DCM_WindowWidth, "4000"}};
      image.pixelBytes = testfiles::Bytes16(Fill(2500));
    });
    // The code meaning sits inside a sequence item.
    for (const auto& entry : fs::directory_iterator(series.Path())) {
      DcmFileFormat file;
      ASSERT_TRUE(file.loadFile(entry.path().c_str()).good());
      DcmItem* item = nullptr;
      // The flat element list of TestImage has no place for a nested item, so the finished files
      // are opened again and the item is added to them.
      ASSERT_TRUE(
          file.getDataset()->findOrCreateSequenceItem(DCM_DerivationCodeSequence, item).good());
      item->putAndInsertString(DCM_CodeMeaning, "Lossy Compression");
      ASSERT_TRUE(file.saveFile(entry.path().c_str()).good());
    }
    ASSERT_EQ(Read(series.Path()), 1) << c.name;
    ASSERT_TRUE(window.volume) << c.name;
    const double intercept = std::stod(c.intercept);
    // The expression comes to 2500 + valueShift: 500 for the corrected series, 2500 for the two
    // left alone and 1500 in the last row, where the intercept by itself accounts for the -1000.
    for (int slice = 0; slice < 5; ++slice)
      EXPECT_EQ(At(window.volume, 0, 0, slice),
                2500 + intercept + (c.valueShift - (intercept != 0 ? intercept : 0)))
          << c.name << " slice " << slice;
    // The series has five files but the centre may move once: 1000 - 2000 = -1000. Lowering it for
    // each file would end at -9000. The width stays as it is, since a shift moves the window
    // without changing its size.
    EXPECT_EQ(CurrentWindowLevel.Center, c.windowCenter) << c.name;
    EXPECT_EQ(CurrentWindowLevel.Width, 4000) << c.name;
  }
}

TEST_F(SeriesReader, TwoDimensionalImagesReadOneFile) {
  // The modality chooses the class: DX gives the CEPH text and a ceph file path, while MR, which
  // is neither CT nor panoramic, is treated like PX.
  struct Case {
    const char* modality;
    const wchar_t* dataClass;
    bool ceph;
  } cases[] = {{"PX", L"PAN", false}, {"DX", L"CEPH", true}, {"MR", L"PAN", false}};
  for (const Case& c : cases) {
    SetUp();
    TempFolder images;
    WriteSeries(images.Path(), 3, [&](int i, TestImage& image) {
      image.elements = {{DCM_Modality, c.modality}, {DCM_InstanceNumber, std::to_string(i + 1)}};
    });
    // Progress() looks at the whole list, so without this the second round would count the message
    // of the first as well.
    window.messages.clear();
    ASSERT_EQ(Read(images.Path()), 1) << c.modality;
    ASSERT_TRUE(window.volume);
    int dims[3];
    window.volume->GetDimensions(dims);
    // Three files are offered and one is read: one slice, a slice count of 1 and a single progress
    // message.
    EXPECT_EQ(dims[2], 1) << c.modality;
    EXPECT_EQ(StudyInfo.SliceCount, 1);
    EXPECT_EQ(job.DataClassText, c.dataClass);
    EXPECT_EQ(job.CephImageFilePath.empty(), !c.ceph);
    EXPECT_EQ(Progress().size(), 1u);
  }
}

TEST_F(SeriesReader, SharpeningHookRunsPerSliceOfACtVolumeOnly) {
  StudyInfo.Settings.POST_PORCESS_DCM = 1;
  int calls = 0;
  // The hook writes to locals of this test through references while the job belongs to the
  // fixture; no read is started after the test body ends.
  job.SharpenSlice = [&](SlicePixels slice, int columns, int rows) {
    ++calls;
    std::visit([](auto* pixels) { pixels[0] = 7; }, slice);
    EXPECT_EQ(columns * rows, 256);
  };
  WriteSeries(folder.Path(), 4, [](int i, TestImage& image) {
    image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)}};
  });
  ASSERT_EQ(Read(folder.Path()), 1);
  EXPECT_EQ(calls, 4);
  ASSERT_TRUE(window.volume);
  // The hook changed the slice it was given, and the 7 is found in the finished volume, here at
  // its pixel 0 on slice 2.
  EXPECT_EQ(At(window.volume, 0, 0, 2), 7);

  SetUp();
  // The hook from the first half is still in the job, as SetUp does not touch the job. That calls
  // stays 0 is therefore due to the setting alone.
  StudyInfo.Settings.POST_PORCESS_DCM = 2;
  calls = 0;
  TempFolder again;
  WriteSeries(again.Path(), 2, [](int i, TestImage& image) {
    image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)}};
  });
  ASSERT_EQ(Read(again.Path()), 1);
  EXPECT_EQ(calls, 0) << "setting 2 sharpens nothing";
}

TEST_F(SeriesReader, WithoutAHookTheImageFilterClassSharpensEachSlice) {
  StudyInfo.Settings.POST_PORCESS_DCM = 3;
  // Flat 500 with one pixel of 600: the 5 x 5 kernel (sum 0) gives 0 on flat ground and
  // 20 x 100 at the bright pixel.
  WriteSeries(folder.Path(), 3, [](int i, TestImage& image) {
    std::vector<int> values = Fill(500);
    // Row 8, column 8 lies far enough from the edges for the whole 5 x 5 response to fall inside
    // the slice; a response cut off at the border would not sum to 0.
    values[8 * 16 + 8] = 600;
    image.pixelBytes = testfiles::Bytes16(values);
    image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)}};
  });
  ASSERT_EQ(Read(folder.Path()), 1);
  ASSERT_TRUE(window.volume);
  for (int z = 0; z < 3; ++z) {
    // The start value lies below any pixel, so the first pixel replaces it.
    double largest = -1e9, sum = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) {
        largest = std::max(largest, At(window.volume, x, y, z));
        sum += At(window.volume, x, y, z);
      }
    EXPECT_EQ(At(window.volume, 0, 0, z), 0) << z;
    // 20 x (600 - 500) = 2000. The positive centre and the negative ring cancel, which is why the
    // sum over the slice is 0.
    EXPECT_EQ(largest, 2000) << z;
    EXPECT_EQ(sum, 0) << z << ": the kernel sums to 0";
  }
}

TEST_F(SeriesReader, SharpeningKeepsEachVolumeFormAndSaturates) {
  // One bright pixel on flat ground: the kernel (sum 0) gives 20 x the step at the pixel,
  // -4 x the step two pixels along its row and 0 on the ground, whatever the ground. Each
  // form takes its own values and saturates at its own range; a wrapped value would turn the
  // bright pixel dark or the dark ring bright. The unsigned rows are the signed ones 1024
  // higher: the same sharpening, cut at 0.
  struct Case {
    const char* name;
    int pixelRepresentation;
    int ground, bright;
    int scalarType;
    // For a step of 100 the centre is 2000 and the ring -400. A step of 2000 gives 40000, which a
    // signed volume cuts to 32767 and an unsigned one keeps, with a ring of -8000 that becomes 0
    // when unsigned. A step of 10000 gives 200000 and stops at 65535.
    double centre, ring;
  } cases[] = {
      {"signed, small step", 1, -1000, -900, VTK_SHORT, 2000, -400},
      {"signed, step past the range", 1, -1000, 1000, VTK_SHORT, 32767, -8000},
      {"unsigned, small step", 0, 24, 124, VTK_UNSIGNED_SHORT, 2000, 0},
      {"unsigned, large step", 0, 24, 2024, VTK_UNSIGNED_SHORT, 40000, 0},
      {"unsigned, above the signed range", 0, 30000, 40000, VTK_UNSIGNED_SHORT, 65535, 0},
  };
  for (const Case& c : cases) {
    SetUp();
    StudyInfo.Settings.POST_PORCESS_DCM = 1;
    TempFolder series;
    WriteSeries(series.Path(), 3, [&](int i, TestImage& image) {
      image.pixelRepresentation = static_cast<std::uint16_t>(c.pixelRepresentation);
      std::vector<int> values = Fill(c.ground);
      values[8 * 16 + 8] = c.bright;
      image.pixelBytes = testfiles::Bytes16(values);
      image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)}};
    });
    ASSERT_EQ(Read(series.Path()), 1) << c.name;
    ASSERT_TRUE(window.volume) << c.name;
    EXPECT_EQ(window.volume->GetScalarType(), c.scalarType) << c.name;
    for (int z = 0; z < 3; ++z) {
      // The peak is at (8, 8). The two ring pixels lie two columns and two rows from it, so
      // swapping the axes changes nothing, and (0, 0) is beyond the kernel's reach.
      EXPECT_EQ(At(window.volume, 8, 8, z), c.centre) << c.name << " slice " << z;
      EXPECT_EQ(At(window.volume, 10, 8, z), c.ring) << c.name << " slice " << z;
      EXPECT_EQ(At(window.volume, 8, 10, z), c.ring) << c.name << " slice " << z;
      EXPECT_EQ(At(window.volume, 0, 0, z), 0) << c.name << " slice " << z;
    }
  }
  StudyInfo.Settings.POST_PORCESS_DCM = 0;
}

TEST_F(SeriesReader, FailuresPostTheRightMessage) {
  // A folder that cannot be listed has an exit code and a message of its own, and nothing else is
  // posted: no progress and no second failure.
  EXPECT_EQ(Read(folder.Path() / "missing"), kReadFolderNotListed);
  EXPECT_EQ(LastMessage(), UM_DATA_DIR_FAILED);
  EXPECT_EQ(window.messages.size(), 1u);

  window.messages.clear();
  // An exit code of 1 does not mean that a volume was read. A folder without images returns 1 as
  // well, and just the posted message tells the two apart, so the tests check LastMessage beside
  // the code.
  EXPECT_EQ(Read(folder.Path()), 1) << "a folder without DICOM files";
  EXPECT_EQ(LastMessage(), UM_DATA_READ_FAILED);
  EXPECT_TRUE(job.DataClassText.empty());
}

TEST_F(SeriesReader, DamagedFilesFailTheReadCleanly) {
  struct Case {
    const char* name;
    // Run on a finished series of six files. By the naming in WriteSeries, s3.dcm is instance 1
    // and s13.dcm is instance 3, so a case picks the first or a later file by its name, and
    // writing to that name replaces the file instead of adding a seventh.
    std::function<void(const fs::path&)> damage;
  } cases[] = {
      {"truncated file in the series",
       [](const fs::path& series) {
         const fs::path victim = series / "s13.dcm";
         fs::resize_file(victim, fs::file_size(victim) - 200);
       }},
      {"file deleted after listing is not possible here; fewer pixels in one file",
       [](const fs::path& series) {
         TestImage image;
         image.rows = 8;
         image.elements = {{DCM_InstanceNumber, "3"}};
         ASSERT_TRUE(testfiles::WriteImage(series / "s13.dcm", image));
       }},
      {"first file smaller than rows x columns",
       [](const fs::path& series) {
         TestImage image;
         // The header claims 64 rows while the pixel data is still that of the default image, so
         // the first file already disagrees with itself.
         image.elements = {{DCM_InstanceNumber, "1"}, {DCM_Rows, "64"}};
         ASSERT_TRUE(testfiles::WriteImage(series / "s3.dcm", image));
       }},
      {"bits allocated 12",
       [](const fs::path& series) {
         TestImage image;
         image.elements = {{DCM_InstanceNumber, "1"}};
         ASSERT_TRUE(testfiles::WriteImage(series / "s3.dcm", image));
         DcmFileFormat file;
         ASSERT_TRUE(file.loadFile((series / "s3.dcm").c_str()).good());
         // The file is written in a normal form first and then has this one header value changed,
         // which leaves the pixel data as it was.
         file.getDataset()->putAndInsertUint16(DCM_BitsAllocated, 12);
         ASSERT_TRUE(file.saveFile((series / "s3.dcm").c_str()).good());
       }},
      {"RLE file with an empty fragment after the first file",
       [](const fs::path& series) {
         RegisterDicomCodecs();
         TestImage image;
         image.elements = {{DCM_InstanceNumber, "3"}};
         const fs::path victim = series / "s13.dcm";
         ASSERT_TRUE(testfiles::WriteImage(victim, image, EXS_RLELossless));
         DcmFileFormat file;
         ASSERT_TRUE(file.loadFile(victim.c_str()).good());
         DcmElement* element = nullptr;
         ASSERT_TRUE(file.getDataset()->findAndGetElement(DCM_PixelData, element).good());
         DcmPixelSequence* fragments = nullptr;
         ASSERT_TRUE(static_cast<DcmPixelData*>(element)
                         ->getEncapsulatedRepresentation(EXS_RLELossless, nullptr, fragments)
                         .good());
         // Right after the offset table, before the frame's data.
         ASSERT_TRUE(fragments->insert(new DcmPixelItem(DCM_PixelItemTag), 0).good());
         // Checks that the damage is in place before the read is judged by it: item 0 is the
         // offset table, so the new fragment must be item 1 and have length 0. The sequence owns
         // the inserted item from here on.
         DcmPixelItem* inserted = nullptr;
         ASSERT_TRUE(fragments->getItem(inserted, 1).good());
         ASSERT_EQ(inserted->getLength(), 0u);
         ASSERT_TRUE(file.saveFile(victim.c_str(), EXS_RLELossless).good());
       }},
  };
  for (const Case& c : cases) {
    SetUp();
    TempFolder series;
    WriteSeries(series.Path(), 6, [](int i, TestImage& image) {
      image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)}};
    });
    c.damage(series.Path());
    window.messages.clear();
    EXPECT_EQ(Read(series.Path()), 1) << c.name;
    EXPECT_EQ(LastMessage(), UM_DATA_READ_FAILED) << c.name;
    // Damage in a later file costs the whole series: no part of a volume is handed over, and the
    // path of the first file stays empty too.
    EXPECT_FALSE(window.volume) << c.name;
    EXPECT_TRUE(job.FirstSeriesFilePath.empty()) << c.name;
    window.volume = nullptr;
  }
}

// A later file with the same number of values but another geometry or pixel format would fill
// its slice in part, or with values of another width: the read fails.
TEST_F(SeriesReader, ALaterFileMustMatchTheFirstFilesLayout) {
  // Each altered layout is chosen so that a plain size check would pass: 8 x 32 gives the same 256
  // values as 16 x 16, and 32 x 16 bytes are the same 512 bytes as 256 words. Signedness and
  // samples per pixel change just the header. The first row sends the same layout through the same
  // path and must load.
  struct Case {
    const char* name;
    std::uint16_t rows, columns, bitsAllocated, pixelRepresentation;
    const char* samplesPerPixel;
    bool readOk;
  } cases[] = {
      {"same layout", 16, 16, 16, 1, "1", true},
      {"rows and columns swapped for the same count", 8, 32, 16, 1, "1", false},
      {"8-bit values of twice the rows", 32, 16, 8, 1, "1", false},
      {"unsigned instead of signed", 16, 16, 16, 0, "1", false},
      {"three samples per pixel", 16, 16, 16, 1, "3", false},
  };
  for (const Case& c : cases) {
    SetUp();
    TempFolder series;
    WriteSeries(series.Path(), 4, [&](int i, TestImage& image) {
      image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)}};
      image.pixelBytes = testfiles::Bytes16(Fill(7));
      // The other files keep the default layout; the file with instance number 3 is the one that
      // differs, so the first file has already fixed the volume's form when it is reached.
      if (i != 2) return;
      image.rows = c.rows;
      image.columns = c.columns;
      image.bitsAllocated = c.bitsAllocated;
      image.pixelRepresentation = c.pixelRepresentation;
      image.elements.push_back({DCM_SamplesPerPixel, c.samplesPerPixel});
    });
    window.messages.clear();
    // The volume of the row that loads would otherwise still be held here when the next row
    // expects none.
    window.volume = nullptr;
    EXPECT_EQ(Read(series.Path()), 1) << c.name;
    EXPECT_EQ(LastMessage(), c.readOk ? UM_DATA_LOADED : UM_DATA_READ_FAILED) << c.name;
    EXPECT_EQ(window.volume != nullptr, c.readOk) << c.name;
  }
}

// A slope or intercept beyond a double, or whose results leave every integer range, has no
// defined conversion to stored values: the read fails instead of storing undefined values.
// "nan" is no number at all: the slope reads as 1.
TEST_F(SeriesReader, ARescaleWithoutDefinedResultsFailsTheRead) {
  // The stored value is -3. A slope of 1000000 gives -3001024, far outside a short but still an
  // integer that can be saturated, so it loads. 1e400 does not fit a double. 1e300 does, yet
  // -3e300 fits no integer type, and converting such a value is undefined in C++, so the read has
  // to fail before that.
  struct Case {
    const char* name;
    const char* slope;
    const char* intercept;
    bool readOk;
  } cases[] = {
      {"large but defined", "1000000", "-1024", true},
      {"infinite slope", "1e400", "0", false},
      {"infinite intercept", "1", "-1e400", false},
      {"not a number", "nan", "0", true},
      {"results past every integer range", "1e300", "0", false},
  };
  for (const Case& c : cases) {
    SetUp();
    TempFolder series;
    WriteSeries(series.Path(), 3, [&](int i, TestImage& image) {
      image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)},
                        {DCM_RescaleSlope, c.slope},
                        {DCM_RescaleIntercept, c.intercept}};
      image.pixelBytes = testfiles::Bytes16(Fill(-3));
    });
    window.messages.clear();
    window.volume = nullptr;
    EXPECT_EQ(Read(series.Path()), 1) << c.name;
    EXPECT_EQ(LastMessage(), c.readOk ? UM_DATA_LOADED : UM_DATA_READ_FAILED) << c.name;
  }
}

// A cancelled read (the window is closing) ends between files and posts no result: neither
// the volume nor a failure, which would put up the fatal message box.
TEST_F(SeriesReader, ACancelledReadPostsNoResult) {
  WriteSeries(folder.Path(), 5, [](int i, TestImage& image) {
    image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)}};
  });
  // Set before the worker starts, so the read finds it at its first check.
  job.Cancelled = true;
  EXPECT_EQ(Read(folder.Path()), kReadCancelled);
  // Goes through the whole list instead of the last entry, because a result anywhere in it would
  // be acted on. Progress messages are allowed.
  for (const Message& m : window.messages) {
    EXPECT_NE(m.message, UM_DATA_LOADED);
    EXPECT_NE(m.message, UM_DATA_READ_FAILED);
  }
  EXPECT_TRUE(job.FirstSeriesFilePath.empty());
  // The same job and folder must then load as usual, which shows that a cancelled read leaves
  // nothing behind that blocks the next one.
  job.Cancelled = false;
  window.messages.clear();
  EXPECT_EQ(Read(folder.Path()), 1);
  EXPECT_EQ(LastMessage(), UM_DATA_LOADED);
}

TEST_F(SeriesReader, ASecondLoadLeavesTheFirstVolumeToItsHolders) {
  WriteSeries(folder.Path(), 3, [](int i, TestImage& image) {
    image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)}};
    image.pixelBytes = testfiles::Bytes16(Fill(11));
  });
  ASSERT_EQ(Read(folder.Path()), 1);
  // A second reference beside the window's, standing for a view that still shows the old volume
  // while a new one is loaded.
  vtkSmartPointer<vtkImageData> heldByAView = window.volume;
  ASSERT_TRUE(heldByAView);
  EXPECT_EQ(heldByAView, GetCurrentVolume());
  ASSERT_EQ(Read(folder.Path()), 1);
  // The second read must build a new image; writing into the old one would change the picture
  // under its holder.
  EXPECT_NE(window.volume, heldByAView);
  EXPECT_EQ(At(heldByAView, 0, 0, 0), 11) << "the first volume is still alive";
  // The current volume and the window have both moved on to the second image, so this pointer is
  // the last owner. A higher count would mean that a reference, for example the one that travels
  // with the message, was not given back.
  EXPECT_EQ(heldByAView->GetReferenceCount(), 1);
}

TEST_F(SeriesReader, AFirstFileMustHoldExactlyRowsTimesColumnsValues) {
  // The number of values must equal rows x columns x frames. 5 x 5 bytes make 25, and DICOM pads
  // odd lengths to even, so one byte more is accepted while 30 is not. 640 does not divide by 3;
  // 768 is three frames of 256, which is wrong for an announced 4 or 2. The panoramic rows show
  // that the missing frame counts even where a 2D image is read.
  struct Case {
    const char* name;
    std::uint16_t rows, columns, bits;
    int frames;
    size_t values;  // pixel values actually stored
    int result;
    const char* modality = "CT";
  } cases[] = {
      {"exact", 16, 16, 16, 1, 256, kReadOk},
      {"fewer than rows x columns", 32, 16, 16, 1, 256, kReadPixelCountMismatch},
      {"more than rows x columns", 8, 16, 16, 1, 256, kReadPixelCountMismatch},
      {"odd-sized 8-bit with its padding byte", 5, 5, 8, 1, 25, kReadOk},
      {"8-bit with more than a padding byte", 5, 5, 8, 1, 30, kReadPixelCountMismatch},
      {"frames do not divide the values", 16, 16, 16, 3, 640, kReadFramesDoNotDivide},
      {"fewer frames than announced", 16, 16, 16, 4, 768, kReadPixelCountMismatch},
      {"more frames than announced", 16, 16, 16, 2, 768, kReadPixelCountMismatch},
      {"2D image of three frames", 16, 16, 16, 3, 768, kReadOk, "PX"},
      {"2D image of three frames, one missing", 16, 16, 16, 3, 512, kReadPixelCountMismatch, "PX"},
  };
  for (const Case& c : cases) {
    // Needed here for more than tidiness: a row that loaded leaves a current volume, and the next
    // ReadDicomSlices would then return kReadVolumeExists instead of the expected code.
    SetUp();
    TempFolder one;
    TestImage image;
    image.rows = c.rows;
    image.columns = c.columns;
    image.bitsAllocated = c.bits;
    image.frames = c.frames;
    image.elements = {{DCM_Modality, c.modality}};
    // The number of values is turned into bytes by the bits: 256 values of 16 bits are 512 bytes,
    // 25 values of 8 bits are 25.
    image.pixelBytes.assign(c.values * (c.bits / 8), 1);
    ASSERT_TRUE(testfiles::WriteImage(one.Path() / "only.dcm", image)) << c.name;
    // Calls the two reading steps directly, since the thread function returns 1 for these failures
    // and hides which one it was. ReadDicomSeries fills order, and ReadDicomSlices then reads the
    // listed files by it.
    vtkNew<vtkZeDirectory> lister;
    ASSERT_EQ(lister->Open(one.Path().c_str()), 1);
    std::vector<int> order;
    ASSERT_EQ(ReadDicomSeries(lister, one.WidePath(), order), kReadOk) << c.name;
    unsigned char partial = 0;
    void* first = nullptr;
    EXPECT_EQ(ReadDicomSlices(lister, one.WidePath(), &first, order, partial, 0, UM_LOAD_PROGRESS),
              c.result)
        << c.name;
  }
}

TEST_F(SeriesReader, AFileRemovedAfterTheListingFailsTheRead) {
  WriteSeries(folder.Path(), 6, [](int i, TestImage& image) {
    image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)}};
  });
  vtkNew<vtkZeDirectory> lister;
  ASSERT_EQ(lister->Open(folder.Path().c_str()), 1);
  std::vector<int> order;
  ASSERT_EQ(ReadDicomSeries(lister, folder.WidePath(), order), kReadOk);
  ASSERT_EQ(order.size(), 6u);
  // The entries of order are indexes into the listing, so GetFile gives the name. The fourth file
  // in reading order is removed, which means that the first file can still be read and the volume
  // is set up before the failure.
  fs::remove(folder.Path() / lister->GetFile(order[3]));
  unsigned char partial = 0;
  void* first = nullptr;
  EXPECT_EQ(ReadDicomSlices(lister, folder.WidePath(), &first, order, partial, 0, UM_LOAD_PROGRESS),
            kReadFileFailed);
  // A failed read does not take its volume back. Calling again without clearing the current volume
  // is refused, whatever the state of the files.
  EXPECT_EQ(ReadDicomSlices(lister, folder.WidePath(), &first, order, partial, 0, UM_LOAD_PROGRESS),
            kReadVolumeExists)
      << "the volume of the failed read is still set";
}

// Read without the files the series reading keeps, the later files' rescales come from their
// headers: one file's negative intercept makes the volume of an unsigned series signed, and an
// empty slope beside it reads as 1 there too.
TEST_F(SeriesReader, EveryFilesRescaleDecidesTheTypeAlsoFromHeaders) {
  const struct {
    const char* name;
    bool emptySlope;
  } cases[] = {{"no slope", false}, {"empty slope", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    TempFolder series;
    WriteSeries(series.Path(), 4, [&](int i, TestImage& image) {
      image.pixelRepresentation = 0;
      // File 2 alone has the negative intercept and is not the first in the series, so a type
      // taken from the first header would be unsigned and could not hold the result.
      image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)},
                        {DCM_ImagePositionPatient, "0\\0\\" + std::to_string(i)},
                        {DCM_RescaleIntercept, i == 2 ? "-1024" : "0"}};
      if (i == 2 && c.emptySlope) image.emptyElements = {DCM_RescaleSlope};
      image.pixelBytes = testfiles::Bytes16(Fill(1000));
    });
    vtkNew<vtkZeDirectory> lister;
    ASSERT_EQ(lister->Open(series.Path().c_str()), 1);
    std::vector<int> order;
    ASSERT_EQ(ReadDicomSeries(lister, series.WidePath(), order), kReadOk);
    unsigned char partial = 0;
    void* first = nullptr;
    ASSERT_EQ(
        ReadDicomSlices(lister, series.WidePath(), &first, order, partial, 0, UM_LOAD_PROGRESS),
        kReadOk);
    // No window takes part in these direct calls, so the volume is fetched from the global instead
    // of from a message.
    vtkSmartPointer<vtkImageData> volume = GetCurrentVolume();
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->GetScalarType(), VTK_SHORT);
    // z rises with the instance number, so file i is slice i: slice 2 holds 1000 - 1024 = -24 and
    // the others keep 1000. Had the empty slope been read as 0, slice 2 would hold -1024.
    for (int slice = 0; slice < 4; ++slice)
      EXPECT_EQ(At(volume, 3, 3, slice), slice == 2 ? -24 : 1000) << "slice " << slice;
  }
}

// The reading pools take the CPUs the process may use (taskset, cpusets), not every CPU of the
// machine, and each of their threads has its own signal stack for the crash handler.
TEST(ReadingPool, SizedByTheAffinityMaskWithASignalStackPerThread) {
  // Runs in a thread of its own because on Linux the affinity set with pid 0 belongs to the
  // calling thread; the test's main thread keeps its CPUs for the second half.
  std::thread pinned([] {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    cpu_set_t first;
    CPU_ZERO(&first);
    // Takes the first CPU out of the allowed set instead of CPU 0, which the process may not be
    // permitted to use.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (!CPU_ISSET(cpu, &all)) continue;
      CPU_SET(cpu, &first);
      break;
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof first, &first), 0);
    // 100 items would be enough for many threads, but one allowed CPU must give one thread.
    EXPECT_EQ(ReadThreadCount(100), 1);
  });
  pinned.join();

  // The calling thread takes items too; its stack is its owner's business.
  const std::thread::id caller = std::this_thread::get_id();
  // Atomic because the items run on several threads at once.
  std::atomic<int> withoutStack{0};
  ForEachItemInParallel(
      64, 4, [] { return 0; },
      [&](int&, int) {
        if (std::this_thread::get_id() == caller) return;
        stack_t current{};
        // Passing null as the new stack makes sigaltstack a pure query. SS_DISABLE in the flags
        // says that the thread has no alternate stack. A failing query counts as a missing stack
        // too.
        if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE)) ++withoutStack;
      });
  EXPECT_EQ(withoutStack.load(), 0);
}

TEST(SlicePixels, ConvertWidensBySignedness) {
  const std::uint8_t bytes[3] = {0x01, 0x80, 0xFF};
  std::uint16_t out[3] = {};
  // Widened without sign, 0x80 stays 0x0080.
  ConvertSlicePixels(out, bytes, kPixelU8, 0, 3);
  EXPECT_EQ(out[1], 0x80);
  // Starts at byte 1 and converts two values, written from the start of out. With the sign kept,
  // 0x80 becomes 0xFF80 and 0xFF becomes 0xFFFF.
  ConvertSlicePixels(out, bytes, kPixelS8, 1, 2);
  EXPECT_EQ(out[0], 0xFF80);
  EXPECT_EQ(out[1], 0xFFFF);
  std::uint16_t untouched[1] = {9};
  // 7 is not a pixel kind the function converts, so nothing is written and the 9 stays.
  ConvertSlicePixels(untouched, bytes, 7, 0, 1);
  EXPECT_EQ(untouched[0], 9);
}

TEST_F(SeriesReader, RealFilesOfOthers) {
  const fs::path pydicom = testfiles::PydicomFiles();
  if (pydicom.empty()) GTEST_SKIP() << "pydicom test files absent";
  // A CT series of four files with instance numbers 18, 180, 181, 182.
  const fs::path ct2 = pydicom / "dicomdirtests/77654033/CT2";
  ASSERT_EQ(Read(ct2), 1);
  ASSERT_TRUE(window.volume);
  int dims[3];
  window.volume->GetDimensions(dims);
  EXPECT_EQ(dims[0], 16);
  EXPECT_EQ(dims[1], 16);
  EXPECT_EQ(dims[2], 4);
  double spacing[3];
  window.volume->GetSpacing(spacing);
  EXPECT_NEAR(spacing[0], 0.488281, 1e-9);
  EXPECT_NEAR(spacing[2], 1.25, 1e-9);
  EXPECT_EQ(StudyInfo.PatientName, L"Doe^Archibald");
  EXPECT_DOUBLE_EQ(CurrentWindowLevel.Center, 30);
  // These names give each slice its source file, so the loop checks the order by z on real data
  // and not just the number of slices.
  const char* bySlice[4] = {"17106", "17136", "17166", "17196"};  // lowest z first
  for (int slice = 0; slice < 4; ++slice) {
    CZeDcm file;
    ASSERT_EQ(file.LoadFile((ct2 / bySlice[slice]).wstring().c_str()), kDcmOk);
    std::uint16_t* raw = nullptr;
    unsigned long count = 0;
    ASSERT_EQ(file.GetPixelData16(&raw, &count), kDcmOk);
    // Reads the same pixel straight from the file: row 7, column 5 is word 7 x 16 + 5 = 117. The
    // raw words come as unsigned, so they are cast to signed before the intercept of -1024 is
    // applied.
    EXPECT_EQ(At(window.volume, 5, 7, slice), static_cast<std::int16_t>(raw[7 * 16 + 5]) - 1024)
        << "slice " << slice;
  }

  // CT_small.dcm alone in a folder: one 128 x 128 slice, rescaled by -1024.
  SetUp();
  // This goes to the fixture's own folder, still empty because the first read used the folder of
  // the test data.
  fs::copy_file(pydicom / "CT_small.dcm", folder.Path() / "CT_small.dcm");
  ASSERT_EQ(Read(folder.Path()), 1);
  ASSERT_TRUE(window.volume);
  window.volume->GetDimensions(dims);
  EXPECT_EQ(dims[0], 128);
  EXPECT_EQ(dims[2], 1);
  window.volume->GetSpacing(spacing);
  EXPECT_NEAR(spacing[1], 0.661468, 1e-9);
  EXPECT_NEAR(spacing[2], 5.0, 1e-9);
  CZeDcm file;
  ASSERT_EQ(file.LoadFile((pydicom / "CT_small.dcm").wstring().c_str()), kDcmOk);
  std::uint16_t* raw = nullptr;
  unsigned long count = 0;
  ASSERT_EQ(file.GetPixelData16(&raw, &count), kDcmOk);
  EXPECT_EQ(At(window.volume, 64, 64, 0), static_cast<std::int16_t>(raw[64 * 128 + 64]) - 1024);
}

TEST_F(SeriesReader, RealCompressedImagesOfOthers) {
  const fs::path pydicom = testfiles::PydicomFiles();
  if (pydicom.empty()) GTEST_SKIP() << "pydicom test files absent";
  // Each file alone in a folder; not CT, so one 2D image (class "PAN").
  struct Case {
    const char* name;
    // Null where no plain twin exists. The compressed file is then decoded through CZeDcm and
    // serves as its own reference, which checks that the volume holds the decoder's output but not
    // the decoder itself.
    const char* uncompressed;  // the same pixels, stored plainly
    int columns, rows;
    double spacing, thickness;
    int scalarType;
  } cases[] = {
      {"MR_small_RLE.dcm", "MR_small.dcm", 64, 64, 0.3125, 0.8, VTK_SHORT},
      {"MR_small_jpeg_ls_lossless.dcm", "MR_small.dcm", 64, 64, 0.3125, 0.8, VTK_SHORT},
      {"JPGExtended.dcm", nullptr, 256, 1024, 2.26, 2.26, VTK_UNSIGNED_SHORT},
  };
  for (const Case& c : cases) {
    SetUp();
    TempFolder one;
    fs::copy_file(pydicom / c.name, one.Path() / c.name);
    ASSERT_EQ(Read(one.Path()), 1) << c.name;
    ASSERT_TRUE(window.volume) << c.name;
    int dims[3];
    window.volume->GetDimensions(dims);
    EXPECT_EQ(dims[0], c.columns) << c.name;
    EXPECT_EQ(dims[1], c.rows) << c.name;
    EXPECT_EQ(dims[2], 1) << c.name;
    double spacing[3];
    window.volume->GetSpacing(spacing);
    EXPECT_NEAR(spacing[0], c.spacing, 1e-9) << c.name;
    EXPECT_NEAR(spacing[1], c.spacing, 1e-9) << c.name;
    EXPECT_NEAR(spacing[2], c.thickness, 1e-9) << c.name;
    EXPECT_EQ(window.volume->GetScalarType(), c.scalarType) << c.name;
    EXPECT_EQ(job.DataClassText, L"PAN") << c.name;
    CZeDcm reference;
    ASSERT_EQ(reference.LoadFile(
                  (pydicom / (c.uncompressed ? c.uncompressed : c.name)).wstring().c_str()),
              kDcmOk);
    std::uint16_t* raw = nullptr;
    unsigned long count = 0;
    ASSERT_EQ(reference.GetPixelData16(&raw, &count), kDcmOk);
    // Must hold before the comparison below, which walks count words through both buffers.
    ASSERT_EQ(count, static_cast<unsigned long>(c.columns) * c.rows);
    // Viewed as unsigned words for signed volumes too, so the comparison is one of bit patterns
    // and fits the raw words of the reference.
    const auto* volume = static_cast<const std::uint16_t*>(window.volume->GetScalarPointer());
    EXPECT_TRUE(std::equal(raw, raw + count, volume))
        << c.name << ": the decoded pixels, unchanged";
  }
}

TEST_F(SeriesReader, AnkleFileWithoutPixelSpacingIsAReadError) {
  const char* data = std::getenv("TOLVANE_TESTDATA");
  const fs::path ankle = data ? fs::path(data) / "CT-MONO2-16-ankle.dcm" : fs::path();
  // Ends the test as skipped where the file is not provided, so a machine without the data does
  // not report a failure.
  if (ankle.empty() || !fs::exists(ankle)) GTEST_SKIP() << "CT-MONO2-16-ankle.dcm absent";
  CZeDcm file;
  ASSERT_EQ(file.LoadFile(ankle.wstring().c_str()), kDcmOk);
  EXPECT_EQ(file.GetTransferSyntax(), kTsImplicitLittle);
  std::uint16_t* raw = nullptr;
  unsigned long count = 0;
  ASSERT_EQ(file.GetPixelData16(&raw, &count), kDcmOk);
  EXPECT_EQ(count, 512u * 512u);
  std::uint16_t rows = 0;
  // The tag is written as one number, group 0028 in the upper half and element 0010 in the lower,
  // which is Rows.
  ASSERT_EQ(file.GetUint16(0x00280010, &rows), kDcmOk);
  EXPECT_EQ(rows, 512);
  // It carries neither Pixel Spacing nor Imager Pixel Spacing (no default stands in:
  // 359) nor Patient ID (399, but the spacing is checked first).
  unsigned char partial = 0;
  EXPECT_EQ(ClassifyDicomImage(file, partial), kReadNoSpacing);
  // A refused file still leaves its earlier fields in the global StudyInfo, so after an error
  // those values do not describe a loaded volume.
  EXPECT_EQ(StudyInfo.Rows, 512) << "the steps before the spacing are written";
  EXPECT_EQ(StudyInfo.DataKind, kDataKindCT);
  fs::copy_file(ankle, folder.Path() / "ankle.dcm");
  // The same file through the whole read: the exit code is 1 as for a success, and the specific
  // error is seen by the window just as a failed read.
  EXPECT_EQ(Read(folder.Path()), 1);
  EXPECT_EQ(LastMessage(), UM_DATA_READ_FAILED);
}
