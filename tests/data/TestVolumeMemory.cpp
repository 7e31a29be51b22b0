// Memory made ready for the volume of a folder before its read: the size from the folder's files,
// handed over once and only when it fits, and taken by the series reader.
#include "DicomTestFiles.h"
#include "basics/StudyInfo.h"
#include "data/CurrentVolume.h"
#include "data/DataReadJob.h"
#include "data/ReadDataInThread.h"
#include "data/VolumeMemory.h"

#include <dcmtk/dcmdata/dcdeftag.h>

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>
#include <fstream>
#include <string>
#include <thread>

using namespace zect::zd;
using testfiles::TempFolder;
using testfiles::TestImage;

namespace {

// 512 x 512 pixels of two bytes make 524,288 bytes. The first factor is already a size_t, so
// products with a slice count are worked out in size_t as well.
constexpr std::size_t kSlice512 = std::size_t{512} * 512 * 2;

// A series of 512 x 512 slices whose volume is large enough to be prepared.
void WriteLargeSeries(const TempFolder& folder, int files) {
  for (int i = 0; i < files; ++i) {
    TestImage image;
    image.rows = image.columns = 512;
    image.elements = {{DCM_InstanceNumber, std::to_string(i + 1)}};
    std::vector<int> values(512 * 512);
    // The step of 7 from file to file makes neighbouring slices differ, so slices stored in the
    // wrong order would show in a byte comparison. The largest value, 63 * 7 + 999 = 1440, fits in
    // 16 bits.
    for (std::size_t v = 0; v < values.size(); ++v) values[v] = i * 7 + static_cast<int>(v % 1000);
    image.pixelBytes = testfiles::Bytes16(values);
    ASSERT_TRUE(testfiles::WriteImage(folder.Path() / ("s" + std::to_string(i) + ".dcm"), image));
  }
}

// Fixture that writes one series for the whole suite, 64 x 524,288 = 33,554,432 bytes of pixels,
// because the files are costly to write and the tests only read them. The prepared memory is state
// shared by the whole process, so TearDown drops whatever a test left before the next one starts.
class VolumeMemoryTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WriteLargeSeries(*series, kFiles);
    // The tests below expect memory to be prepared for this series. If the threshold rose above
    // its size, they would fail for a reason that has nothing to do with handing over, so the
    // suite stops here first.
    ASSERT_GE(kFiles * kSlice512, kSmallestPreparedVolume);
  }
  static void TearDownTestSuite() { series.reset(); }
  void TearDown() override { DropPreparedVolumeMemory(); }

  static constexpr int kFiles = 64;
  static constexpr std::size_t kBytes = kFiles * kSlice512;
  static inline std::unique_ptr<TempFolder> series = std::make_unique<TempFolder>();
};

}  // namespace

TEST(ExpectedVolumeBytes, FromTheFilesOfTheFolder) {
  TempFolder slices;
  for (int i = 0; i < 5; ++i) {
    TestImage image;
    image.rows = 20;
    image.columns = 30;
    ASSERT_TRUE(testfiles::WriteImage(slices.Path() / ("s" + std::to_string(i) + ".dcm"), image));
  }
  // Rows x columns x two bytes x files: 20 * 30 * 2 * 5 = 6000.
  EXPECT_EQ(ExpectedVolumeBytes(slices.WidePath()), 20u * 30 * 2 * 5);

  TempFolder frames;
  TestImage multi;
  multi.rows = multi.columns = 32;
  multi.frames = 40;
  ASSERT_TRUE(testfiles::WriteImage(frames.Path() / "multi.dcm", multi));
  // A single file can hold the whole volume, so its frames count in place of files: 32 * 32 * 2 *
  // 40 = 81,920.
  EXPECT_EQ(ExpectedVolumeBytes(frames.WidePath()), 32u * 32 * 2 * 40);

  // Files that are not DICOM are passed over for the header, but count as slices.
  TempFolder mixed;
  // The name sorts ahead of b.dcm, so a search in name order meets the text file before the image.
  std::ofstream(mixed.Path() / "a-notes.txt") << "not an image";
  TestImage image;
  ASSERT_TRUE(testfiles::WriteImage(mixed.Path() / "b.dcm", image));
  EXPECT_EQ(ExpectedVolumeBytes(mixed.WidePath()), 16u * 16 * 2 * 2);

  TempFolder empty;
  std::ofstream(empty.Path() / "notes.txt") << "nothing";
  // Without a readable header there is no slice size, and the answer is 0 however many files there
  // are. A missing folder and an empty path give 0 too, with no exception.
  EXPECT_EQ(ExpectedVolumeBytes(empty.WidePath()), 0u);
  EXPECT_EQ(ExpectedVolumeBytes((empty.Path() / "missing").wstring()), 0u);
  EXPECT_EQ(ExpectedVolumeBytes(L""), 0u);
}

TEST_F(VolumeMemoryTest, HandedOverOnceWhenItFits) {
  struct Case {
    const char* name;
    std::size_t asked;
    bool given;
  } cases[] = {
      {"the size it was made for", kBytes, true},
      {"a series a little smaller than the folder", kBytes - 8 * kSlice512, true},
      {"larger than made", kBytes + 2, false},
      {"far smaller: not kept for it", kBytes / 2, false},
  };
  for (const Case& c : cases) {
    // Prepared afresh for each case, since the take below uses up the memory whether or not it is
    // handed over.
    PrepareVolumeMemory(series->WidePath());
    VolumeMemory memory = TakePreparedVolumeMemory(c.asked);
    EXPECT_EQ(memory != nullptr, c.given) << c.name;
    if (memory) {
      // Every byte is the caller's.
      static_cast<unsigned char*>(memory.get())[0] = 1;
      static_cast<unsigned char*>(memory.get())[c.asked - 1] = 1;
    }
    // Null is expected after a refusal as well: memory that did not fit is released by the take
    // and not kept for a later, better match.
    EXPECT_EQ(TakePreparedVolumeMemory(c.asked), nullptr) << c.name << ": taken or freed once";
  }
}

TEST_F(VolumeMemoryTest, NothingForASmallVolumeADroppedOneOrAnotherFolder) {
  TempFolder small;
  TestImage image;
  ASSERT_TRUE(testfiles::WriteImage(small.Path() / "one.dcm", image));
  PrepareVolumeMemory(small.WidePath());
  // 512 bytes is the exact size of this one 16 x 16 image, so the null comes from the volume being
  // too small to prepare and not from a size that does not match.
  EXPECT_EQ(TakePreparedVolumeMemory(16 * 16 * 2), nullptr);

  PrepareVolumeMemory(series->WidePath());
  DropPreparedVolumeMemory();
  EXPECT_EQ(TakePreparedVolumeMemory(kBytes), nullptr);

  // A second preparation replaces the first.
  PrepareVolumeMemory(series->WidePath());
  // The small folder gets no memory of its own, yet preparing for it must still discard what the
  // series had.
  PrepareVolumeMemory(small.WidePath());
  EXPECT_EQ(TakePreparedVolumeMemory(kBytes), nullptr);

  TakePreparedVolumeMemory(0);  // nothing prepared: nothing to stop
}

TEST_F(VolumeMemoryTest, TheReaderTakesItAndReadsTheSameVolume) {
  // Both runs start from the same state: the current volume and StudyInfo are globals that the
  // reader fills. The job is captured by reference, which holds because the thread is joined
  // before the lambda returns.
  const auto read = [] {
    SetCurrentVolume(nullptr);
    StudyInfo = StudyInfoRecord();
    DataReadJob job;
    job.ReadFolderPath = series->WidePath();
    std::thread reader([&] { ReadDataInThread(job); });
    reader.join();
    return GetCurrentVolume();
  };
  // Read before anything is prepared, so this volume is the reference. The smart pointer keeps it
  // alive when the second run clears the current volume.
  vtkSmartPointer<vtkImageData> plain = read();
  ASSERT_TRUE(plain);

  PrepareVolumeMemory(series->WidePath());
  vtkSmartPointer<vtkImageData> prepared = read();
  ASSERT_TRUE(prepared);
  const auto address = reinterpret_cast<std::uintptr_t>(prepared->GetScalarPointer());
  // 2 << 20 is 2,097,152, so the address must be a multiple of 2 MB. Ordinary allocations seldom
  // start on such a boundary, which marks this one as the prepared block.
  EXPECT_EQ(address % (std::uintptr_t{2} << 20), 0u) << "the prepared memory, in 2 MB pages";
  EXPECT_EQ(TakePreparedVolumeMemory(kBytes), nullptr) << "the reader took it";
  ASSERT_EQ(prepared->GetNumberOfPoints(), plain->GetNumberOfPoints());
  EXPECT_EQ(prepared->GetScalarType(), plain->GetScalarType());
  EXPECT_STREQ(prepared->GetPointData()->GetScalars()->GetName(),
               plain->GetPointData()->GetScalars()->GetName());
  EXPECT_EQ(std::memcmp(prepared->GetScalarPointer(), plain->GetScalarPointer(), kBytes), 0);
  SetCurrentVolume(nullptr);
}
