// The demo phantom series (plain and JPEG lossless, both instance orders, signed or unsigned)
// and its panoramic image load with the model's own values, slice index growing with z; the
// unsigned series stays unsigned, every value 1000 above the model's.
#include "DicomTestFiles.h"
#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "data/CurrentVolume.h"
#include "data/DataReadJob.h"
#include "data/ReadDataInThread.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/ThreadMessageBus.h"
#include "tools/PanoramaProjector.h"
#include "tools/PhantomModel.h"
#include "tools/PhantomOptions.h"
#include "tools/PhantomPanoramaWriter.h"
#include "tools/PhantomSeriesWriter.h"

#include <vtkImageData.h>

#include <gtest/gtest.h>

using namespace zect::zd;
namespace fs = std::filesystem;

namespace {

// Receives what the reader posts: the job carries this window's handle, ReadDataInThread posts to
// it, and PumpMessages runs the messages through WindowProc. The volume of UM_DATA_LOADED is kept
// and other messages are dropped, so after a failed read the pointer is still null and the tests
// stop at their ASSERT_TRUE(volume).
class LoadedWindow : public plat::MessageTarget {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM) override {
    if (message == UM_DATA_LOADED) volume = VolumeFromMessageParam(wParam);
    return 0;
  }
  // A counted reference, so the image outlives the window when Load returns it.
  vtkSmartPointer<vtkImageData> volume;
};

// Reads on the calling thread and then pumps, so the volume is there on return. The bus is
// installed before the window gives out its handle and taken out before both are destroyed.
// Clearing the current volume and window level first keeps an earlier case's results out of this
// read.
vtkSmartPointer<vtkImageData> Load(const fs::path& folder, DataReadJob& job) {
  plat::ThreadMessageBus bus;
  plat::InstallMessageBus(&bus);
  SetCurrentVolume(nullptr);
  CurrentWindowLevel = {-1, -1};
  LoadedWindow window;
  job.ReadFolderPath = folder.wstring();
  job.MainWindow = window.GetSafeHwnd();
  ReadDataInThread(job);
  plat::PumpMessages();
  plat::InstallMessageBus(nullptr);
  return window.volume;
}

}  // namespace

TEST(PhantomLoad, SeriesMatchesTheModel) {
  // Three different sizes, so swapped axes would show in the dimensions.
  const PhantomGrid grid{48, 40, 24, 0.5};
  const PhantomModel model(grid, 3);
  struct Case {
    const char* name;
    bool jpeg;
    bool reverse;
    bool unsignedForm = false;
  } cases[] = {{"plain", false, false},
               {"jpeg lossless", true, false},
               {"reversed instances", false, true},
               {"unsigned", false, false, true},
               {"unsigned jpeg lossless", true, false, true}};
  for (const Case& c : cases) {
    // A new folder for each case, so the reader cannot list files of the case before.
    testfiles::TempFolder folder;
    PhantomOptions options;
    options.outputFolder = (folder.Path() / "series").string();
    options.grid = grid;
    options.seed = 3;
    options.jpegLossless = c.jpeg;
    options.reverseInstanceOrder = c.reverse;
    options.unsignedPixels = c.unsignedForm;
    ASSERT_EQ(PhantomSeriesWriter(model, options).Write(), PhantomWriteResult::Ok) << c.name;
    DataReadJob job;
    vtkSmartPointer<vtkImageData> volume = Load(folder.Path() / "series", job);
    ASSERT_TRUE(volume) << c.name;
    EXPECT_EQ(job.DataClassText, L"CT");
    int dims[3];
    volume->GetDimensions(dims);
    EXPECT_EQ(dims[0], 48);
    EXPECT_EQ(dims[1], 40);
    EXPECT_EQ(dims[2], 24);
    double spacing[3];
    volume->GetSpacing(spacing);
    EXPECT_DOUBLE_EQ(spacing[0], 0.5);
    EXPECT_DOUBLE_EQ(spacing[2], 0.5);
    // An ASSERT, because the comparison below walks the buffer as 16-bit words and another scalar
    // width would break its offsets.
    ASSERT_EQ(volume->GetScalarType(), c.unsignedForm ? VTK_UNSIGNED_SHORT : VTK_SHORT) << c.name;
    std::vector<std::int16_t> expected(static_cast<size_t>(grid.VoxelsPerSlice()));
    // Both types' values as their 16-bit words.
    const auto* values = static_cast<const std::int16_t*>(volume->GetScalarPointer());
    for (int k = 0; k < grid.slices; ++k) {
      model.FillAxialSlice(k, expected.data());
      // The unsigned form holds each value 1000 higher: a model value of -1000 is expected as 0.
      // The signed forms add 0.
      for (std::int16_t& value : expected)
        value = static_cast<std::int16_t>(value + (c.unsignedForm ? 1000 : 0));
      // Slice k starts k x 48 x 40 words into the buffer, slice 2 at word 3840. The reversed case
      // must pass here too, so position and not instance number decides the slice.
      ASSERT_TRUE(std::equal(expected.begin(), expected.end(), values + k * expected.size()))
          << c.name << " slice " << k;
    }
  }
}

TEST(PhantomLoad, PanoramicImageIsATwoDimensionalDataSet) {
  const PhantomGrid grid{64, 64, 48, 0.5};
  const PhantomModel model(grid, 1);
  testfiles::TempFolder folder;
  PhantomOptions options;
  options.panoramaFile = (folder.Path() / "pan.dcm").string();
  options.grid = grid;
  const PanoramaImage image = PanoramaProjector(model).Project();
  ASSERT_EQ(PhantomPanoramaWriter(image, options).Write(), PhantomWriteResult::Ok);
  DataReadJob job;
  vtkSmartPointer<vtkImageData> volume = Load(folder.Path(), job);
  ASSERT_TRUE(volume);
  // StudyInfo is a global that the read fills in, unlike the class text, which comes back in the
  // job.
  EXPECT_EQ(StudyInfo.DataKind, kDataKindPanoramic);
  EXPECT_EQ(job.DataClassText, L"PAN");
  int dims[3];
  volume->GetDimensions(dims);
  EXPECT_EQ(dims[2], 1);
}
