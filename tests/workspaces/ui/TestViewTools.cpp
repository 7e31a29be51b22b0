// The main window's magnifier and airway tools with recording fakes for the CT page's images,
// the segmenter and the 3D view: the magnifier beside the cursor, hidden where the picture is
// too small, ended by the view's right click; the airway item ticks and arms the tool, one seed
// grows the region into the 3D view, unticking gives the volume back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "ports/PostedRecordCopy.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Window.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "widgets/ToolTable.h"
#include "workspaces/slab/ui/CJBFDDlg.h"
#include "workspaces/ui/ViewTools.h"

namespace {

vtkSmartPointer<vtkImageData> SliceImage(int size) {
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(size, size, 1);
  image->AllocateScalars(VTK_SHORT, 1);
  auto* v = static_cast<short*>(image->GetScalarPointer());
  for (int i = 0; i < size * size; ++i) v[i] = static_cast<short>(i % 2000 - 1000);
  return image;
}

class RecordingSegmenter : public IAirwaySegmenter {
 public:
  struct Call {
    double seed[3];
    int flag, low, high, fill;
  };
  void PrepareExtraction() override { ++prepared; }
  vtkImageData* ExtractFromSeed(const double seed[3], int flag, int low, int high,
                                int fill) override {
    calls.push_back({{seed[0], seed[1], seed[2]}, flag, low, high, fill});
    return result;
  }
  int prepared = 0;
  std::vector<Call> calls;
  vtkNew<vtkImageData> result;
};

class Recording3DView : public I3DViewControl {
 public:
  void Init3DActor() override {}
  void SetupVoiBox() override {}
  vtkRenderer* Renderer() override { return nullptr; }
  void Render() override { ++renders; }
  void Rebuild3DTransferFunctions() override { ++rebuilds; }
  void SetVolumeInput(vtkImageData* volume) override { inputs.push_back(volume); }
  int renders = 0;
  int rebuilds = 0;
  std::vector<vtkImageData*> inputs;
};

class ViewToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedSettings_ = StudyInfo.Settings;
    savedWindowLevel_ = CurrentWindowLevel;
    CurrentWindowLevel.Center = 0;
    CurrentWindowLevel.Width = 2000;
    CurrentTool.store(0);
    main_.resize(400, 300);
    // Menu bar as the main window's: "Advanced" fourth, the occlusion submenu at its position 3.
    menu_ = plat::Menu::CreatePopup(QString(), &main_);
    for (int popup = 0; popup < 4; ++popup) {
      plat::Menu items = plat::Menu::CreatePopup(QStringLiteral("P%1").arg(popup), &main_);
      if (popup == 3) {
        items.AppendMenu(MF_STRING, 32910, QStringLiteral("Import STL"));
        items.AppendMenu(MF_STRING, 32912, QStringLiteral("Align"));
        items.AppendMenu(MF_STRING, kToolAirwaySeed, QStringLiteral("Airway"));
        items.AppendPopup(QStringLiteral("Occlusion"),
                          plat::Menu::CreatePopup(QStringLiteral("Occlusion"), &main_));
      }
      menu_.AppendPopup(QStringLiteral("P%1").arg(popup), items);
    }
    main_.MapMessage(UM_RENDER_ALL_VIEWS, [this](WPARAM, LPARAM) {
      ++renderAll_;
      return 0;
    });
    sagittal_ = SliceImage(100);
    volume_ = SliceImage(50);
    ViewTools::Links links;
    links.mainWindow = &main_;
    links.viewImage = [this](int viewId, bool onMove, int cell) -> vtkImageData* {
      asked_.push_back({viewId, onMove ? 1 : 0, cell});
      return viewId == IDC_VIEW_SAGITTAL || viewId == IDC_VIEW_AXIAL ? sagittal_.Get() : nullptr;
    };
    links.seedFrame = [this](int slice, double centre[3], double axes[16]) {
      seedSlices_.push_back(slice);
      for (int i = 0; i < 3; ++i) centre[i] = handle_[i];
      for (int i = 0; i < 16; ++i) axes[i] = axes_[i];
      return true;
    };
    links.renderVolume = [this] { return hasVolume_ ? volume_.Get() : nullptr; };
    links.makeSegmenter = [this](vtkImageData* volume) -> std::unique_ptr<IAirwaySegmenter> {
      ++segmentersMade_;
      EXPECT_EQ(volume, volume_.Get());
      auto segmenter = std::make_unique<RecordingSegmenter>();
      segmenter_ = segmenter.get();
      return segmenter;
    };
    links.view3D = [this] { return &view3D_; };
    links.menu = [this] { return menu_; };
    // The panel ends a tool as the table asks: here its ends are counted.
    tooltable::SetEnder([this](const tooltable::Tool& tool) {
      if (tool.command == kToolMagnifier) ++released_;
      if (tool.command == kToolAirwaySeed) ++airwayEnds_;
      tooltable::DisarmIf(tool.currentTool);
    });
    tooltable::SetResumer([this] { ++resumed_; });
    links.cursor = [] { return QPoint(500, 400); };
    links.airThreshold = [] { return -400.7; };
    tools_ = std::make_unique<ViewTools>(std::move(links));
  }
  void TearDown() override {
    tooltable::SetEnder(nullptr);
    tooltable::SetResumer(nullptr);
    tools_.reset();
    StudyInfo.Settings = savedSettings_;
    CurrentWindowLevel = savedWindowLevel_;
    CurrentTool.store(0);
  }
  ViewPickInfo Pick(int viewId, double x, double y, int cell = 0) {
    ViewPickInfo pick;
    pick.viewId = viewId;
    pick.worldX = x;
    pick.worldY = y;
    pick.cellIndex = cell;
    return pick;
  }
  bool Ticked() {
    return (menu_.GetMenuState(kToolAirwaySeed, MF_BYCOMMAND) & MF_CHECKED) != 0;
  }
  bool OcclusionGrayed() {
    return (menu_.GetSubMenu(3).GetMenuState(3, MF_BYPOSITION) & MF_GRAYED) != 0;
  }

  AppSettings savedSettings_;
  WindowLevel savedWindowLevel_;
  plat::Window main_;
  plat::Menu menu_;
  vtkSmartPointer<vtkImageData> sagittal_;
  vtkSmartPointer<vtkImageData> volume_;
  bool hasVolume_ = true;
  double handle_[3] = {2, -1, 0.0001};
  double axes_[16] = {1, 0, 0, 10, 0, 0, 1, 20, 0, -1, 0, 30, 0, 0, 0, 1};
  std::vector<std::array<int, 3>> asked_;
  std::vector<int> seedSlices_;
  int segmentersMade_ = 0;
  RecordingSegmenter* segmenter_ = nullptr;
  Recording3DView view3D_;
  int released_ = 0;
  int airwayEnds_ = 0;  ///< ends of the airway tool through the table
  int resumed_ = 0;     ///< a handle tool held meanwhile asked to go on
  int renderAll_ = 0;
  std::unique_ptr<ViewTools> tools_;
};

TEST_F(ViewToolsTest, MagnifierOpensBesideTheCursorPerView) {
  // A sagittal click puts the window 217 pixels left of the cursor, 15 below.
  ASSERT_TRUE(
      PostRecordCopy(main_.GetSafeHwnd(), UM_MAGNIFIER_SHOW, Pick(IDC_VIEW_SAGITTAL, 0, 0), 0));
  ASSERT_TRUE(plat::test::WaitUntil([&] { return tools_->GetMagnifier() != nullptr; }));
  CJBFDDlg* magnifier = tools_->GetMagnifier();
  EXPECT_EQ(magnifier->geometry(), QRect(500 - 217, 400 + 15, 202, 202));
  EXPECT_TRUE(magnifier->isVisible());
  EXPECT_EQ(magnifier->GetPictureWidth(), 181);
  EXPECT_EQ(magnifier->GetPictureHeight(), 181);
  // An axial move: below right of the cursor.
  EXPECT_EQ(tools_->OnMagnifierMove(Pick(IDC_VIEW_AXIAL, 1, 1)), 0);
  EXPECT_EQ(magnifier->geometry(), QRect(515, 415, 202, 202));
  EXPECT_EQ(asked_.back(), (std::array<int, 3>{IDC_VIEW_AXIAL, 1, 0}));
}

TEST_F(ViewToolsTest, ViewWithoutImageGivesMinusOneAndNoWindow) {
  EXPECT_EQ(tools_->OnMagnifierShow(Pick(IDC_VIEW_PANORAMA, 0, 0)), -1);
  EXPECT_EQ(tools_->GetMagnifier(), nullptr);
  EXPECT_EQ(tools_->OnMagnifierShow(Pick(IDC_VIEW_CROSS_CELL, 0, 0, 7)), -1);
  EXPECT_EQ(asked_.back(), (std::array<int, 3>{IDC_VIEW_CROSS_CELL, 0, 7}));
  // A move without a window does nothing.
  EXPECT_EQ(tools_->OnMagnifierMove(Pick(IDC_VIEW_SAGITTAL, 0, 0)), 0);
  EXPECT_EQ(tools_->GetMagnifier(), nullptr);
}

TEST_F(ViewToolsTest, SmallPictureHidesTheWindowAndBackShowsIt) {
  ASSERT_EQ(tools_->OnMagnifierShow(Pick(IDC_VIEW_SAGITTAL, 0, 0)), 0);
  CJBFDDlg* magnifier = tools_->GetMagnifier();
  // Far beyond the padded image: no neighbourhood left.
  tools_->OnMagnifierMove(Pick(IDC_VIEW_SAGITTAL, 500, 500));
  EXPECT_FALSE(magnifier->isVisible());
  tools_->OnMagnifierMove(Pick(IDC_VIEW_SAGITTAL, 10, -10));
  EXPECT_TRUE(magnifier->isVisible());
  EXPECT_EQ(tools_->GetMagnifier(), magnifier);
}

TEST_F(ViewToolsTest, RightClickEndsTheMagnifierAndReleasesTheButton) {
  CurrentTool.store(kToolMagnifier);
  ASSERT_EQ(tools_->OnMagnifierShow(Pick(IDC_VIEW_SAGITTAL, 0, 0)), 0);
  plat::PostMessage(main_.GetSafeHwnd(), UM_MAGNIFIER_END, 0, 0);
  ASSERT_TRUE(plat::test::WaitUntil([&] { return renderAll_ > 0; }));
  EXPECT_EQ(tools_->GetMagnifier(), nullptr);
  EXPECT_EQ(CurrentTool.load(), 0);
  EXPECT_EQ(released_, 1);
  // The next click opens a new window.
  EXPECT_EQ(tools_->OnMagnifierShow(Pick(IDC_VIEW_SAGITTAL, 0, 0)), 0);
  EXPECT_NE(tools_->GetMagnifier(), nullptr);
  tools_->EndMagnifier();
  EXPECT_EQ(tools_->GetMagnifier(), nullptr);
}

TEST_F(ViewToolsTest, AirwayDoesNothingBeforeACtVolume) {
  hasVolume_ = false;
  tools_->ToggleAirway();
  EXPECT_FALSE(Ticked());
  EXPECT_EQ(CurrentTool.load(), 0);
  EXPECT_EQ(segmentersMade_, 0);
  EXPECT_EQ(tools_->OnAirwaySeed(Pick(IDC_VIEW_AXIAL, 1, 1)), 0);
  EXPECT_TRUE(seedSlices_.empty());
}

TEST_F(ViewToolsTest, AirwayTickSeedAndUntick) {
  StudyInfo.Settings.MODEL_POSITION_VR_3D[2] = 200;
  StudyInfo.Settings.MODEL_POSITION_VR_3D[3] = 1200;
  tools_->ToggleAirway();
  EXPECT_TRUE(Ticked());
  EXPECT_TRUE(OcclusionGrayed());
  EXPECT_EQ(CurrentTool.load(), 32920);
  ASSERT_EQ(segmentersMade_, 1);
  EXPECT_EQ(segmenter_->prepared, 1);

  // Not a slice view: nothing.
  EXPECT_EQ(tools_->OnAirwaySeed(Pick(IDC_VIEW_PANORAMA, 1, 1)), 0);
  EXPECT_TRUE(segmenter_->calls.empty());

  // A coronal seed as the view posts it.
  ASSERT_TRUE(PostRecordCopy(main_.GetSafeHwnd(), UM_AIRWAY_SEED, Pick(IDC_VIEW_CORONAL, 5, 3), 0));
  ASSERT_TRUE(plat::test::WaitUntil([&] { return !segmenter_->calls.empty(); }));
  EXPECT_EQ(seedSlices_, std::vector<int>{2});
  const RecordingSegmenter::Call& call = segmenter_->calls.front();
  // p = (5 - 2, 3 + 1, 0) through the axes: x (1, 0, 0), y (0, 0, -1), origin (10, 20, 30).
  EXPECT_DOUBLE_EQ(call.seed[0], 13);
  EXPECT_DOUBLE_EQ(call.seed[1], 20);
  EXPECT_DOUBLE_EQ(call.seed[2], 26);
  EXPECT_EQ(call.flag, 1);
  EXPECT_EQ(call.low, static_cast<int>(volume_->GetScalarRange()[0]));
  EXPECT_EQ(call.high, -400);
  EXPECT_EQ(call.fill, 450);
  ASSERT_EQ(view3D_.inputs.size(), 1u);
  EXPECT_EQ(view3D_.inputs[0], segmenter_->result.Get());
  EXPECT_EQ(view3D_.rebuilds, 1);
  EXPECT_EQ(view3D_.renders, 1);
  EXPECT_EQ(CurrentTool.load(), 0);
  // The presses go to a handle tool held meanwhile; the tool stays ticked with its region.
  EXPECT_EQ(resumed_, 1);
  EXPECT_TRUE(Ticked());

  tools_->ToggleAirway();
  EXPECT_FALSE(Ticked());
  EXPECT_FALSE(OcclusionGrayed());
  EXPECT_EQ(CurrentTool.load(), 0);
  ASSERT_EQ(view3D_.inputs.size(), 2u);
  EXPECT_EQ(view3D_.inputs[1], nullptr);  // the render volume back
  EXPECT_EQ(view3D_.rebuilds, 2);

  // Armed again: the same segmenter, prepared again.
  tools_->ToggleAirway();
  EXPECT_EQ(segmentersMade_, 1);
  EXPECT_EQ(segmenter_->prepared, 2);
  // Unticked while armed, it ends through the table.
  tools_->ToggleAirway();
  EXPECT_EQ(airwayEnds_, 1);
  EXPECT_FALSE(Ticked());
  EXPECT_EQ(CurrentTool.load(), 0);
}

}  // namespace
