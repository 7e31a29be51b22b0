// The nerve canal model: drawing, finishing, tubes and a round trip through the project archive.
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkProperty.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "PanTestTools.h"
#include "data/archive/ArchiveTestTools.h"
#include "data/archive/FakeSolutionModels.h"
#include "data/archive/SolutionLoader.h"
#include "data/archive/SolutionSaver.h"
#include "panorama/NerveManager.h"
#include "panorama/PanViewPorts.h"

namespace {

// Stands in for the program's views and only logs what the manager asks of them, so a test can
// compare the calls without a window.
struct RecordingViews : NerveViewHost {
  std::vector<vtkProp*> in3D;
  std::vector<int> cleared;
  int crossSectionClears = 0;
  void AddTo3DView(vtkProp* prop) override {
    // A prop added twice is held once, so in3D tells which props are in the 3D view, not how often
    // they were added.
    if (std::find(in3D.begin(), in3D.end(), prop) == in3D.end()) in3D.push_back(prop);
  }
  void RemoveFrom3DView(vtkProp* prop) override { std::erase(in3D, prop); }
  // Ids are kept in call order, so comparing this list checks the order of the views as well as
  // the set.
  void ClearWidgets(int viewId) override { cleared.push_back(viewId); }
  void ClearCrossSectionNerves() override { ++crossSectionClears; }
};

/// Pixel spacing 0.5, NERVE_LINE_RADIUS 2, NERVE_LINE_COLOR red 255, green 128, blue 0.
struct NerveSettings : StudyScope {
  // Red sits in the low byte of the colour: 0x0080ff gives 0xff = 255 red, 0x80 = 128 green and 0
  // blue.
  NerveSettings() : StudyScope(0.5, 0.3) { SetNerveSettings(2, 0x0080ff); }
};

// Gives the tube's radius only for a nerve lying on the x axis itself (y = z = 0); an empty tube
// gives 0.
double MaxDistanceFromXAxis(vtkPolyData* tube) {
  double largest = 0;
  for (vtkIdType i = 0; i < tube->GetNumberOfPoints(); ++i) {
    // The pointer leads to storage that the next GetPoint call may overwrite, so both coordinates
    // are used before the loop goes on.
    const double* p = tube->GetPoint(i);
    largest = std::max(largest, std::hypot(p[1], p[2]));
  }
  return largest;
}

/// Draws count nerves, nerve i from (0, 0, i) to (4, 0, i), as the drawing tool does.
void DrawStraightNerves(NerveManager& nerves, int count) {
  for (int i = 0; i < count; ++i) {
    // The height z = i marks each nerve, so a test can still tell which ones are left after a
    // removal.
    const double a[3] = {0, 0, 1.0 * i}, b[3] = {4, 0, 1.0 * i};
    nerves.AddDrawingPoint(a);
    nerves.AddDrawingPoint(b);
    // A failed ASSERT leaves this helper only, not the test that called it; it also needs the
    // helper to return void.
    ASSERT_EQ(nerves.FinishNerve(), 1);
  }
}

TEST(NerveManager, FinishWithOneAndTwoPoints) {
  NerveSettings settings;
  RecordingViews views;
  // The manager is declared last and so destroyed first, while the views and settings it was made
  // with still exist.
  NerveManager nerves(views);
  EXPECT_EQ(nerves.diameter, 2);
  EXPECT_EQ(nerves.currentIndex, -1);
  EXPECT_EQ(nerves.DrawingNerve(), nullptr);

  const double a[3] = {0, 0, 0}, b[3] = {4, 0, 0};
  nerves.AddDrawingPoint(a);  // makes the nerve being drawn
  ASSERT_NE(nerves.DrawingNerve(), nullptr);
  EXPECT_EQ(nerves.DrawingNerve()->points->GetNumberOfPoints(), 1);
  // One point makes no nerve: the result is 0 and the point is dropped, yet the handles are still
  // cleared from the views.
  EXPECT_EQ(nerves.FinishNerve(), 0);
  EXPECT_EQ(nerves.DrawingNerve(), nullptr);
  EXPECT_EQ(nerves.nerveCount, 0);
  EXPECT_EQ(nerves.GetDrawingPointCount(), 0);
  EXPECT_EQ(views.cleared, (std::vector<int>{3048, 3049, 3050, 3059, 3060}));
  EXPECT_EQ(views.crossSectionClears, 1);

  // Starts over after the refused nerve; a count of 2 below, not 3, shows that its point was not
  // kept.
  nerves.AddDrawingPoint(a);
  nerves.AddDrawingPoint(b);
  EXPECT_EQ(nerves.GetDrawingPointCount(), 2);
  EXPECT_EQ(nerves.FinishNerve(), 1);
  EXPECT_EQ(nerves.nerveCount, 1);
  EXPECT_EQ(nerves.currentIndex, 0);
  EXPECT_EQ(nerves.GetDrawingPointCount(), 0);
  EXPECT_EQ(nerves.DrawingNerve(), nullptr);
  NerveNode* nerve = nerves.GetNerve(0);
  ASSERT_NE(nerve, nullptr);
  EXPECT_EQ(nerve->record.DiameterMm, 2);
  EXPECT_EQ(nerve->record.Visible, 1);
  // One segment resampled at the pixel spacing, tube radius 1, 8 sides, capped.
  EXPECT_GT(nerve->tube->GetNumberOfPoints(), 0);
  // Diameter 2 gives radius 1. The tolerance leaves room for coordinates held in single precision.
  EXPECT_NEAR(MaxDistanceFromXAxis(nerve->tube), 1.0, 1e-5);
  EXPECT_EQ(nerve->tube->GetNumberOfCells(), 8 + 2);  // 8 side strips and 2 caps
  double color[3];
  nerve->actor->GetProperty()->GetColor(color);
  EXPECT_DOUBLE_EQ(color[0], 1);
  EXPECT_DOUBLE_EQ(color[1], 128 / 255.0);
  EXPECT_DOUBLE_EQ(color[2], 0);
  EXPECT_EQ(views.in3D, (std::vector<vtkProp*>{nerve->actor}));
  // UpdateTube returns 0 when it has built a tube and 1 when it has not, the reverse of
  // FinishNerve, which returns 1 for a nerve made. Building again keeps the same actor in the
  // view.
  EXPECT_EQ(nerves.UpdateTube(0), 0);
  EXPECT_EQ(views.in3D.size(), 1u);
}

TEST(NerveManager, UpdateTubeOfShortNerveAndOutsideTheList) {
  NerveSettings settings;
  RecordingViews views;
  NerveManager nerves(views);
  EXPECT_EQ(nerves.UpdateTube(0), 1);  // no nerves at all
  // AddNerve lists a nerve at once, without the drawing steps, so it can hold a single point,
  // which FinishNerve would refuse.
  NerveNode* single = nerves.AddNerve();
  single->points->InsertNextPoint(1, 2, 3);
  EXPECT_EQ(nerves.UpdateTube(0), 1);
  EXPECT_EQ(single->tube->GetNumberOfPoints(), 0);
  NerveNode* line = nerves.AddNerve();
  line->record.DiameterMm = 3;
  line->points->InsertNextPoint(0, 0, 0);
  line->points->InsertNextPoint(5, 0, 0);
  // With two nerves listed, index 7 falls back to index 1, whose diameter 3 gives radius 1.5.
  EXPECT_EQ(nerves.UpdateTube(7), 0);  // past the end: the last nerve
  EXPECT_NEAR(MaxDistanceFromXAxis(line->tube), 1.5, 1e-5);
  // Only the nerve with a tube has entered the 3D view; the one-point nerve never did.
  ASSERT_EQ(views.in3D.size(), 1u);
  nerves.RemoveAllNerves();
  EXPECT_EQ(nerves.ListLength(), 0);
  EXPECT_TRUE(views.in3D.empty());
}

TEST(NerveManager, ResetForANewVolume) {
  NerveSettings settings;
  RecordingViews views;
  NerveManager nerves(views);
  const double a[3] = {0, 0, 0}, b[3] = {1, 0, 0};
  nerves.AddDrawingPoint(a);
  nerves.AddDrawingPoint(b);
  nerves.FinishNerve();
  // Begins a second nerve, so Reset has both a finished nerve and an unfinished one to drop.
  nerves.AddDrawingPoint(a);
  ASSERT_EQ(views.in3D.size(), 1u);
  nerves.Reset();
  EXPECT_TRUE(views.in3D.empty()) << "the last data set's tube stays drawn";
  EXPECT_EQ(nerves.nerveCount, 0);
  EXPECT_EQ(nerves.currentIndex, -1);
  EXPECT_EQ(nerves.ListLength(), 0);
  EXPECT_EQ(nerves.DrawingNerve(), nullptr);
  EXPECT_EQ(nerves.GetDrawingPointCount(), 0);
}

TEST(NerveManager, RemovingANerveTakesItOutOfThe3DViewTheListAndTheHandles) {
  NerveSettings settings;
  RecordingViews views;
  NerveManager nerves(views);
  DrawStraightNerves(nerves, 3);
  NerveNode* first = nerves.GetNerve(0);
  NerveNode* third = nerves.GetNerve(2);
  nerves.currentIndex = 1;  // chosen in the nerve list
  // Finishing the three nerves has already logged clears; emptying the logs leaves only those made
  // by RemoveNerve.
  views.cleared.clear();
  views.crossSectionClears = 0;

  EXPECT_TRUE(nerves.RemoveNerve(1));
  EXPECT_EQ(nerves.nerveCount, 2);
  ASSERT_EQ(nerves.ListLength(), 2);
  EXPECT_EQ(nerves.GetNerve(0), first);
  // The same node moves from index 2 to 1, so pointers to the remaining nerves stay valid across a
  // removal.
  EXPECT_EQ(nerves.GetNerve(1), third);
  EXPECT_EQ(nerves.currentIndex, -1);
  EXPECT_EQ(views.in3D, (std::vector<vtkProp*>{first->actor, third->actor})) << "its tube stays";
  // Its point handles go from every view.
  EXPECT_EQ(views.cleared, (std::vector<int>{3048, 3049, 3050, 3059, 3060}));
  EXPECT_EQ(views.crossSectionClears, 1);

  // While a nerve is being drawn the handles are its own and stay; the current one moves up.
  const double p[3] = {1, 1, 1};
  nerves.AddDrawingPoint(p);
  nerves.currentIndex = 1;
  views.cleared.clear();
  EXPECT_TRUE(nerves.RemoveNerve(0));
  // The current nerve was at index 1; with nerve 0 gone it is at 0, so the same nerve stays
  // chosen.
  EXPECT_EQ(nerves.currentIndex, 0);
  EXPECT_TRUE(views.cleared.empty());
  EXPECT_EQ(nerves.GetDrawingPointCount(), 1);
  // One nerve is left, so 1 is just past the end. RemoveNerve refuses such an index, where
  // UpdateTube would take the last nerve.
  for (int bad : {-1, 1}) EXPECT_FALSE(nerves.RemoveNerve(bad)) << bad;
  EXPECT_EQ(nerves.nerveCount, 1);
}

/// Nerves saved into a scratch project (7-Zip needed).
struct NerveProject : ::testing::Test {
  void SetUp() override {
    if (SevenZipArchiver::FindProgram({}).empty()) GTEST_SKIP() << "7-Zip (7zz) not installed";
  }
  NerveSettings settings;
  ArchiveSandbox box;
  RecordingUi ui;
  RecordingViews views;
  // Must stay below views, since members are initialised in the order they are declared and this
  // one is built from views.
  NerveManager saved{views};
};

TEST_F(NerveProject, APlanWithANerveRemovedLoadsWithoutIt) {
  DrawStraightNerves(saved, 3);
  ASSERT_TRUE(saved.RemoveNerve(0));
  SolutionSources sources;
  sources.nerves = &saved;
  ASSERT_EQ(SolutionSaver(box.place, {}, ui).Save(sources), SolutionSaveResult::Saved);

  RecordingViews loadViews;
  NerveManager loaded(loadViews);
  SolutionSinks sinks;
  sinks.nerves = &loaded;
  SolutionLoader(box.place, {}, ui).Load(sinks, 0);
  ASSERT_EQ(loaded.nerveCount, 2);
  // The nerves left were drawn at z = 1 and z = 2, so loaded nerve i starts at z = i + 1.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(loaded.GetNerve(i)->points->GetPoint(0)[2], i + 1.0) << i;
  EXPECT_TRUE(ui.messages.empty());
}

TEST_F(NerveProject, RoundTripKeepsDiameterAndShownTakesColour) {
  for (int i = 0; i < 2; ++i) {
    const double a[3] = {0, 0, 1.0 * i}, b[3] = {3, 0, 1.0 * i}, c[3] = {3, 4, 1.0 * i};
    saved.AddDrawingPoint(a);
    saved.AddDrawingPoint(b);
    saved.AddDrawingPoint(c);
    // Set before FinishNerve, which gives the nerve this diameter: 1.5 and 2.5, both unlike the
    // setting of 2, so a default cannot pass for a loaded value.
    saved.diameter = 1.5 + i;
    ASSERT_EQ(saved.FinishNerve(), 1);
  }
  saved.GetNerve(1)->record.Visible = 0;
  SolutionSources sources;
  sources.nerves = &saved;
  ASSERT_EQ(SolutionSaver(box.place, {}, ui).Save(sources), SolutionSaveResult::Saved);

  // Changed between saving and loading, so blue on the loaded nerves shows that the colour comes
  // from the settings and not from the archive.
  StudyScope::SetNerveSettings(2, 0xff0000);  // blue now
  RecordingViews loadViews;
  NerveManager loaded(loadViews);
  SolutionSinks sinks;
  sinks.nerves = &loaded;
  // The second pass loads into a manager already used; the count must again be 2, not 4.
  for (int load = 0; load < 2; ++load) {
    loaded.Reset();  // what the main window does for a new volume
    SolutionLoader(box.place, {}, ui).Load(sinks, 0);
    EXPECT_EQ(loaded.nerveCount, 2);
    EXPECT_EQ(loaded.currentIndex, 1);
    ASSERT_EQ(loaded.ListLength(), 2);
    for (int i = 0; i < 2; ++i) {
      NerveNode* nerve = loaded.GetNerve(i);
      EXPECT_EQ(nerve->record.DiameterMm, 1.5 + i);
      EXPECT_EQ(nerve->record.Visible, i == 0 ? 1 : 0);
      // The stored flag must also reach the actor, or a nerve hidden when saved would be drawn
      // after loading.
      EXPECT_EQ(nerve->actor->GetVisibility(), i == 0 ? 1 : 0);
      EXPECT_EQ(nerve->points->GetNumberOfPoints(), 3);
      EXPECT_EQ(nerve->points->GetPoint(2)[1], 4);
      EXPECT_GT(nerve->tube->GetNumberOfPoints(), 0);
      double color[3];
      nerve->actor->GetProperty()->GetColor(color);
      EXPECT_EQ(color[0], 0);
      EXPECT_EQ(color[2], 1);
    }
  }
  EXPECT_TRUE(ui.messages.empty());
}

}  // namespace
