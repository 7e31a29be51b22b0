// The whole road with the real reader: the start timer reads a phantom series and the
// window shows it with the patient's title.
#include <gtest/gtest.h>

#include <vtkImageData.h>

#include "MainWindowHarness.h"
#include "MainWindowTestEnv.h"
#include "app/mainwindow/MainWindowServices.h"
#include "app/ports/TabPageDialog.h"
#include "support/ScratchFolder.h"
#include "tools/PhantomModel.h"
#include "tools/PhantomOptions.h"
#include "tools/PhantomSeriesWriter.h"

namespace {

TEST(MainWindowDataRoad, PhantomSeriesIsReadAndShownWithItsTitle) {
  ResetStudy();
  UseSourceLanguageFile();
  ScratchFolder scratch("tolvane-dataroad");
  const PhantomGrid grid{48, 40, 24, 0.5};
  const PhantomModel model(grid, 3);
  PhantomOptions options;
  options.outputFolder = (scratch.Path() / "SLC").string();
  options.grid = grid;
  options.seed = 3;
  ASSERT_EQ(PhantomSeriesWriter(model, options).Write(), PhantomWriteResult::Ok);
  DataFolderPath = (scratch.Path() / "SLC").wstring();

  ServiceLog log;
  MainWindowServices services = RecordingServices(log, scratch.Path() / "Tolvane.cfg");
  services.readData = MainWindowServices::Default().readData;
  CTolvaneDlg window(std::move(services));
  RunModal(window, [&] {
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
    log.quitAnswer = kQuitDiscard;
    window.close();
  });
  ResetStudy();
}

}  // namespace
