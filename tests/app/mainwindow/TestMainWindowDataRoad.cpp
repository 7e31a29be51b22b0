// The whole road with the real reader: the start timer reads a phantom series and the
// window shows it with the patient's title.
#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkVolume.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "MainWindowHarness.h"
#include "MainWindowTestEnv.h"
#include "app/mainwindow/MainWindowServices.h"
#include "ports/TabPageDialog.h"
#include "support/ScratchFolder.h"
#include "tools/PhantomModel.h"
#include "tools/PhantomOptions.h"
#include "tools/PhantomSeriesWriter.h"
#include "views/volume/vtkZeSmartVolumeMapper.h"

namespace {

// A fresh study whose data folder holds a phantom series of that grid.
bool StartWithPhantomSeries(const ScratchFolder& scratch, const PhantomGrid& grid, int seed) {
  ResetStudy();
  UseSourceLanguageFile();
  PhantomOptions options;
  options.outputFolder = (scratch.Path() / "SLC").string();
  options.grid = grid;
  options.seed = seed;
  // The model and the options get the same grid and seed. If the write fails, DataFolderPath is
  // not set and the caller's assertion ends the test.
  if (PhantomSeriesWriter(PhantomModel(grid, seed), options).Write() != PhantomWriteResult::Ok)
    return false;
  DataFolderPath = (scratch.Path() / "SLC").wstring();
  return true;
}

TEST(MainWindowDataRoad, PhantomSeriesIsReadAndShownWithItsTitle) {
  ScratchFolder scratch("tolvane-dataroad");
  ASSERT_TRUE(StartWithPhantomSeries(scratch, {48, 40, 24, 0.5}, 3));

  ServiceLog log;
  MainWindowServices services = RecordingServices(log, scratch.Path() / "Tolvane.cfg");
  // Only the read is the program's own; the other services stay the recording ones.
  services.readData = MainWindowServices::Default().readData;
  CTolvaneDlg window(std::move(services));
  RunModal(window, [&] {
    // The volume arrives some time after the window starts, so the test waits for it, up to 30
    // seconds.
    ASSERT_TRUE(plat::test::WaitUntil([&] { return window.GetVolume() != nullptr; }, 30000));
    EXPECT_TRUE(
        window.windowTitle().startsWith(QStringLiteral("Tolvane - PHANTOM^DENTAL__PHANTOM0001__")))
        << window.windowTitle().toStdString();
    int dims[3];
    window.GetVolume()->GetDimensions(dims);
    EXPECT_EQ(dims[0], 48);
    EXPECT_EQ(dims[1], 40);
    EXPECT_EQ(dims[2], 24);
    EXPECT_EQ(window.GetReadJob().DataClassText, L"CT");
    EXPECT_TRUE(window.GetCtPage()->isVisible());
    // The answer must be set before close, which asks whether to quit; discarding lets RunModal
    // return.
    log.quitAnswer = kQuitDiscard;
    window.close();
  });
  ResetStudy();
}

TEST(MainWindowDataRoad, GraphicsMemoryIsAskedBesideTheReadAndReachesTheMappers) {
  ScratchFolder scratch("tolvane-dataroad-memory");
  ASSERT_TRUE(StartWithPhantomSeries(scratch, {32, 32, 16, 0.5}, 5));
  // Starts from a different value, so the limit found in the mapper below must come from the 1536
  // that queryDisplayCard sets.
  StudyInfo.Settings.DISPLAY_MEMORY = -1;

  ServiceLog log;
  MainWindowServices services = RecordingServices(log, scratch.Path() / "Tolvane.cfg");
  // Atomic because the read and the query may run on different threads from the test.
  std::atomic<bool> queryStarted{false};
  std::atomic<bool> readSawQuery{false};
  int answers = 0;
  // The read holds until the query started: the query must not wait for the read.
  services.readData = [&queryStarted, &readSawQuery](zect::zd::DataReadJob& job) {
    // The limit of 20 seconds is shorter than the 30 allowed for the volume. If the query never
    // starts, the read still goes on and readSawQuery reports the failure, instead of the test
    // hanging.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!queryStarted && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    readSawQuery = queryStarted.load();
    MainWindowServices::Default().readData(job);
  };
  // Only notes that the query was started; the answer itself comes from queryDisplayCard.
  services.startDisplayCardQuery = [&queryStarted] { queryStarted = true; };
  services.queryDisplayCard = [&answers] {
    ++answers;
    StudyInfo.Settings.DISPLAY_MEMORY = 1536;
  };
  CTolvaneDlg window(std::move(services));
  RunModal(window, [&] {
    ASSERT_TRUE(plat::test::WaitUntil([&] { return window.GetVolume() != nullptr; }, 30000));
    EXPECT_TRUE(readSawQuery.load());
    EXPECT_EQ(answers, 1);
    // SafeDownCast gives null for any other mapper class, so the pointer is checked before use.
    auto* mapper = vtkZeSmartVolumeMapper::SafeDownCast(window.GetSmartVolume()->GetMapper());
    ASSERT_NE(mapper, nullptr);
    // The setting counts megabytes and the mapper bytes: 1536 x 1048576 = 1610612736.
    EXPECT_EQ(mapper->GetMaxMemoryInBytes(), vtkIdType{1536} * 1048576);
    log.quitAnswer = kQuitDiscard;
    window.close();
  });
  ResetStudy();
}

}  // namespace
