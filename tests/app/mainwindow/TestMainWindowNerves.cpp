// The main window's nerve manager: one for the window's life, shared with the CT page, drawn
// into through the window's views and kept in the implant project.
#include <gtest/gtest.h>

#include <vtkImageData.h>
#include <vtkPoints.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "MainWindowHarness.h"
#include "MainWindowTestEnv.h"
#include "RecordingCtPage.h"
#include "ProjectTestPlace.h"
#include "ports/View3DPort.h"
#include "app/mainwindow/ProjectSolution.h"
#include "ports/TabPageDialog.h"
#include "data/CurrentVolume.h"
#include "panorama/NerveManager.h"
#include "platform/core/PrivateMessages.h"
#include "support/ScratchFolder.h"

namespace {

// Stands in for the 3D view. Renderer() answers null until a test assigns the renderer field, so
// one test can play the time before and after a renderer exists. The other overrides do nothing.
class Fake3DView final : public I3DViewControl {
 public:
  vtkSmartPointer<vtkRenderer> renderer;
  void Init3DActor() override {}
  void SetupVoiBox() override {}
  vtkRenderer* Renderer() override { return renderer; }
  void Render() override {}
};

// Keeps the order of the points. A vtkPoints made with New() stores floats by default, so
// coordinates read back are compared with float tolerance.
vtkSmartPointer<vtkPoints> Points(const std::vector<std::array<double, 3>>& points) {
  auto result = vtkSmartPointer<vtkPoints>::New();
  for (const auto& p : points) result->InsertNextPoint(p.data());
  return result;
}

// Sets just the two fields that the tests compare; the rest stay as SNerveLineData constructs
// them.
SNerveLineData Record(bool visible, double diameter) {
  SNerveLineData record;
  record.Visible = visible ? 1 : 0;
  record.DiameterMm = diameter;
  return record;
}

TEST(MainWindowNerves, OneManagerForTheWindowsLifeSharedWithTheCtPage) {
  ResetStudy();
  UseSourceLanguageFile();
  ScratchFolder scratch("tolvane-nerves");
  ServiceLog log;
  // Filled in through the services once the window makes its CT page, so it is null until then and
  // is checked inside the modal run.
  RecordingCtPage* ctPage = nullptr;
  MainWindowServices services = RecordingPageServices(log, scratch.Path() / "Tolvane.cfg", ctPage);
  CTolvaneDlg window(std::move(services));
  NerveManager* nerves = window.GetNerveManager();
  ASSERT_NE(nerves, nullptr);
  RunModal(window, [&] {
    ASSERT_NE(ctPage, nullptr);
    EXPECT_EQ(ctPage->nervesAtInit, nerves);  // before the page's window existed
    EXPECT_EQ(ctPage->nerves, nerves);
    EXPECT_EQ(ctPage->nerveSets, 1);

    // The manager clears its handles in the page's views through the window.
    nerves->ClearDrawingPoints();
    // The window is expected to clear these five views in this order; the cross sections are
    // counted apart from them.
    EXPECT_EQ(ctPage->clearedViews, (std::vector<int>{3048, 3049, 3050, 3059, 3060}));
    EXPECT_EQ(ctPage->crossSectionClears, 1);

    // A new data set empties the same manager.
    nerves->AppendNerve(Record(true, 2), Points({{0, 0, 0}, {5, 0, 0}}));
    nerves->NervesLoaded();
    auto volume = vtkSmartPointer<vtkImageData>::New();
    volume->SetDimensions(4, 4, 4);
    volume->AllocateScalars(VTK_SHORT, 1);
    // A posted message is handled later by the event loop, hence the wait below before anything is
    // checked.
    plat::PostMessage(window.GetSafeHwnd(), UM_DATA_LOADED, zect::zd::VolumeToMessageParam(volume),
                      0);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return window.GetVolume() != nullptr; }));
    EXPECT_EQ(window.GetNerveManager(), nerves);
    EXPECT_EQ(nerves->NerveCount(), 0);
    EXPECT_EQ(nerves->ListLength(), 0);
    // With no nerve left there is no current one, which the index shows as -1.
    EXPECT_EQ(nerves->currentIndex, -1);
    // Set before close(), so the answer is ready when the window asks whether to quit.
    log.quitAnswer = kQuitDiscard;
    window.close();
  });
  // The modal run is over but the window object still lives, and so must its manager.
  EXPECT_EQ(window.GetNerveManager(), nerves);
  ResetStudy();
}

TEST(MainWindowNerves, TubesGoIntoThe3DRendererOnceItExists) {
  ResetStudy();
  CTolvaneDlg window;
  auto view = std::make_unique<Fake3DView>();
  // Taken before the move: the window owns the view from then on, and the test still has to hand
  // it a renderer.
  Fake3DView* fake = view.get();
  ASSERT_TRUE(window.Set3DViewControl(std::move(view)));
  NerveManager& nerves = *window.GetNerveManager();

  // No renderer yet: the tube is built, nothing is added anywhere.
  nerves.AppendNerve(Record(true, 2), Points({{0, 0, 0}, {5, 0, 0}}));
  EXPECT_GT(nerves.GetNerve(0)->tube->GetNumberOfPoints(), 0);

  fake->renderer = vtkSmartPointer<vtkRenderer>::New();
  nerves.AppendNerve(Record(true, 2), Points({{0, 5, 0}, {5, 5, 0}}));
  // One item, not two: appending the second nerve adds its own actor and does not catch up on the
  // first, which was built while Renderer() was null.
  ASSERT_EQ(fake->renderer->GetViewProps()->GetNumberOfItems(), 1);
  EXPECT_TRUE(fake->renderer->HasViewProp(nerves.GetNerve(1)->actor));
  // A rebuilt tube goes in once: the first nerve now, the second not again.
  for (int index : {0, 1, 0}) EXPECT_EQ(nerves.UpdateTube(index), 0);
  // Traced: index 0 adds the missing first actor, giving 2 items; index 1 is already there, and so
  // is index 0 on its second turn, so the count stays 2.
  EXPECT_EQ(fake->renderer->GetViewProps()->GetNumberOfItems(), 2);
  // The next data set: the canals leave the 3D view with the list.
  nerves.Reset();
  EXPECT_EQ(fake->renderer->GetViewProps()->GetNumberOfItems(), 0);
}

class ProjectNerves : public ProjectTestPlace {
 protected:
  ProjectNerves() : ProjectTestPlace(L"1.2.826.0.1.77.", L"Nerve^Test") {}
  void SetUp() override {
    ProjectTestPlace::SetUp();
    // Set after the base SetUp, so nothing done there can overwrite it. The chain gives both pixel
    // spacings and the slice thickness 0.5.
    StudyInfo.PixelSpacing[0] = StudyInfo.PixelSpacing[1] = StudyInfo.SliceThickness = 0.5;
  }
};

TEST_F(ProjectNerves, SavedNervesComeBackWithTheirRecordsAndPoints) {
  // The coordinates are multiples of 1/8, which a float holds exactly. The two nerves differ in
  // point count, three and two, so swapped or merged lists would show.
  const std::vector<std::vector<std::array<double, 3>>> points = {
      {{-10.5, 2.25, 7}, {0, 3.5, 7.5}, {12.125, 2, 8}}, {{4, -6, -1}, {4.5, -20, -2.75}}};
  const SNerveLineData records[] = {Record(true, 2.5), Record(false, 3.75)};
  {
    // This window lives only in the inner block. It is gone before the second one is made, so the
    // nerves checked below come from the saved project and not from this manager.
    CTolvaneDlg window;
    NerveManager& nerves = *window.GetNerveManager();
    for (int i = 0; i < 2; ++i) nerves.AppendNerve(records[i], Points(points[i]));
    nerves.NervesLoaded();
    SaveProjectSolution(window);
  }
  ASSERT_TRUE(std::filesystem::exists(place_.ArchivePath()));

  CTolvaneDlg window;
  NerveManager& nerves = *window.GetNerveManager();
  LoadProjectSolution(window);
  ASSERT_EQ(nerves.NerveCount(), 2);
  ASSERT_EQ(nerves.ListLength(), 2);
  // After loading, the last nerve is the current one: index 1 of two.
  EXPECT_EQ(nerves.currentIndex, 1);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const SNerveLineData record = nerves.NerveRecord(i);
    EXPECT_EQ(record.Visible, records[i].Visible);
    EXPECT_EQ(record.DiameterMm, records[i].DiameterMm);
    vtkPoints* loaded = nerves.NervePoints(i);
    // Stops the test on a wrong count, because the loop below indexes points[i][p] by the loaded
    // count.
    ASSERT_EQ(loaded->GetNumberOfPoints(), static_cast<vtkIdType>(points[i].size()));
    for (vtkIdType p = 0; p < loaded->GetNumberOfPoints(); ++p)
      for (int axis = 0; axis < 3; ++axis)
        EXPECT_FLOAT_EQ(loaded->GetPoint(p)[axis], points[i][p][axis]);
    EXPECT_GT(nerves.GetNerve(i)->tube->GetNumberOfPoints(), 0);
    // One record is visible and one hidden, so an actor left at VTK's default of visible would
    // fail for the second nerve.
    EXPECT_EQ(nerves.GetNerve(i)->actor->GetVisibility(), records[i].Visible);
  }
}

}  // namespace
