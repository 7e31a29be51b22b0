// The 3D view control on a real 3D view window under Xvfb: the build on a worker thread, the
// mode switches on the UI thread, halves, viewing directions, appearance files, the shrink
// factor, the volume-of-interest box and the mode the occlusion wizard's Cancel leaves.
#include <QImage>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>
#include <vtkPlaneCollection.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkPiecewiseFunction.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

#include "basics/AppConfig.h"
#include "basics/AppPaths.h"
#include "basics/CfgFile.h"
#include "basics/StudyInfo.h"
#include "app/mainwindow/CTolvaneDlg.h"
#include "ports/CtPagePort.h"
#include "ports/MainWindowPlugins.h"
#include "ports/SurfacePorts.h"
#include "app/mainwindow/MainCommands.h"
#include "app/mainwindow/ToolPanel.h"
#include "app/mainwindow/View3DControl.h"
#include "implant/ui/CBitingTestGuideDlg.h"
#include "implant/ui/OcclusionTest.h"
#include "support/ScratchFolder.h"
#include "support/VtkEventWindow.h"
#include "ports/IsoSurfaceValues.h"
#include "views/ViewTestRig.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/ControlId.h"
#include "views/text/vtkZeTextRepresentation.h"
#include "views/text/vtkZeTextWidget.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "views/volume/vtkZeBoxWidget.h"
#include "views/volume/vtkZeSmartVolumeMapper.h"

using namespace viewtest;

namespace {

/// 20 x 20 x 10 voxels of 1 mm: air (-1000) around a bone block (1000).
vtkSmartPointer<vtkImageData> BlockVolume() {
  // Spacing stays at the default of 1, so x and y run from -9.5 to 9.5 and z from -4.5 to 4.5. The
  // volume is centred on the origin, and later tests rely on that when they expect a middle plane
  // or a focal point at 0.
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(20, 20, 10);
  image->SetOrigin(-9.5, -9.5, -4.5);
  image->AllocateScalars(VTK_SHORT, 1);
  // The scalars lie with x running fastest, then y, then z, so one pointer stepped in this loop
  // order visits every voxel. The strict comparisons leave bone at x and y from 5 to 14 and z from
  // 3 to 7: 10 x 10 x 5 = 500 voxels, with air on every side.
  auto* p = static_cast<short*>(image->GetScalarPointer());
  for (int z = 0; z < 10; ++z)
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x)
        *p++ = (x > 4 && x < 15 && y > 4 && y < 15 && z > 2 && z < 8) ? 1000 : -1000;
  return image;
}

/// The block volume claiming 400 MiB, so the 3D view renders a shrunk copy of it.
class LargeLookingImage : public vtkImageData {
 public:
  static LargeLookingImage* New();
  vtkTypeMacro(LargeLookingImage, vtkImageData);
  // VTK counts this size in KiB, so 400 * 1024 stands for 400 MiB, while the block really holds 20
  // * 20 * 10 shorts, which is 8000 bytes.
  unsigned long GetActualMemorySize() override { return 400ul * 1024; }
};
vtkStandardNewMacro(LargeLookingImage);

/// The CT page's three slice-plane props, as the CT page shows them in the 3D view.
class FakeCtPage : public ICtPage {
 public:
  void SetCursorWidgetEnabled(bool) override {}
  void UpdatePanCurveWidget() override {}
  void Attach3DView() override {}
  void RenderViews() override {}
  // Gives null for an index outside 0 to 2 and, while hasPlanes is false, for every index. A test
  // clears hasPlanes to imitate a page whose planes are not there yet.
  vtkProp* GetSlicePlaneProp(int slice) const override {
    return hasPlanes && slice >= 0 && slice < 3 ? planes[slice].Get() : nullptr;
  }
  vtkNew<vtkActor> planes[3];
  bool hasPlanes = true;
};

/// StlObjectList: two objects, and what was added.
class FakeStlObjects : public IStlObjects {
 public:
  int Count() const override { return 2; }
  vtkActor* Actor(int index) const override {
    return index >= 0 && index < 2 ? actors[index].Get() : nullptr;
  }
  // The surface is kept as a plain pointer without a reference, so an entry may only be compared
  // or used while something else keeps that polydata alive.
  void AddStlObject(const std::wstring& name, vtkPolyData* surface) override {
    added.push_back(name);
    surfaces.push_back(surface);
  }
  vtkNew<vtkActor> actors[2];
  std::vector<std::wstring> added;
  std::vector<vtkPolyData*> surfaces;
};

/// The occlusion test: records the calls the 3D view control makes.
class FakeOcclusion : public IOcclusionTest {
 public:
  // The control asks this before it passes a render mode on. While it is false, a build leaves
  // calls empty.
  bool SceneExists() const override { return scene; }
  void BuildSurfaceModel() override { calls.push_back(L"build"); }
  void SplitJaws() override { calls.push_back(L"split"); }
  // The mode number becomes part of the entry, so mode 2 is recorded as "mode2" and one list
  // checks both the order and the argument of the calls.
  void ApplyRenderMode(int mode, vtkRenderer*) override {
    calls.push_back(L"mode" + std::to_wstring(mode));
  }
  bool scene = false;
  std::vector<std::wstring> calls;
};

// Gives each test a real view and main window, with the control owned by the window. The control
// reaches its surroundings through the Links lambdas, which read the fixture's members at each
// call. A test therefore changes what the control sees by assigning volume_, confirmAnswer_ or
// ctPage_, and reads the outcome in messages_ and confirmations_.
class View3DControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!plat::test::RendersThroughX()) GTEST_SKIP() << "needs an X display";
    // StudyInfo is global and the tests write to it freely. The copy is taken before the first
    // change, so TearDown can put the old settings back and nothing leaks into the next test.
    saved_ = StudyInfo;
    StudyInfo.DataKind = kDataKindCT;
    AppSettings& s = StudyInfo.Settings;
    s.SHOW_3D_MODEL = 1;
    s.MODEL_TYPE_3D = 0;
    s.CurrentRenderType3D = 0;
    // Each array gets four different values: VR positions -500, -100, 300, 700, MIP positions
    // -800, -300, 200, 700, opacities 0, 0.2, 0.4, 0.6 and colours from 0x102030 to 0x4080C0. The
    // positions rise from entry to entry.
    for (int i = 0; i < 4; ++i) {
      s.MODEL_POSITION_VR_3D[i] = -500.0f + 400.0f * i;
      s.MODEL_POSITION_MIP_3D[i] = -800.0f + 500.0f * i;
      s.MODEL_OPACITY_3D[i] = 0.2f * i;
      s.MODEL_COLOR_3D[i] = 0x102030 * (i + 1);
    }
    // The appearance files are looked up below the install root. Pointing it at the scratch folder
    // keeps the tests' saves out of a real installation; the folder for them has to exist before
    // the first save.
    AppPaths::SetInstallRoot(scratch_.Path().wstring());
    std::filesystem::create_directories(scratch_.Path() / "Resource" / "Default3DApParams");
    configFile_ = (scratch_.Path() / "Tolvane.cfg").wstring();
    std::ofstream(std::filesystem::path(configFile_)) << "[CT3DView]\n";
    rig_ = std::make_unique<Rig>();
    view_ = std::make_unique<vtkMFCWindowZE>(rig_->pane, 3051);
    rig_->pane->SetViewHwnd(view_->GetSafeHwnd());
    view_->show();
    view_->RequestSetup();
    rig_->Pump();
    window_ = std::make_unique<CTolvaneDlg>();
    volume_ = BlockVolume();
    View3DControl::Links links;
    links.window = window_.get();
    links.view = [this] { return view_.get(); };
    links.configFile = [this] { return configFile_; };
    links.showMessage = [this](const wchar_t* key) { messages_.push_back(key); };
    links.volume = [this] { return volume_; };
    links.ctPage = [this] { return &ctPage_; };
    // Stands in for the question before a save: it counts how often it was asked and gives the
    // answer the test has chosen.
    links.confirmSave = [this] {
      ++confirmations_;
      return confirmAnswer_;
    };
    auto control = std::make_unique<View3DControl>(links);
    // The plain pointer is taken before the move, because the unique_ptr is empty afterwards. It
    // stays valid as long as the window lives.
    control_ = control.get();
    // The window's message map reaches the control.
    ASSERT_TRUE(window_->Set3DViewControl(std::move(control)));
    control_->SetupVoiBox();
  }
  void TearDown() override {
    // The window goes first and takes the control with it, so the borrowed pointer is cleared
    // beforehand. The view and then the rig follow, because the control's links and the view's
    // pane must outlive whatever uses them.
    control_ = nullptr;
    window_.reset();
    view_.reset();
    rig_.reset();
    AppPaths::SetInstallRoot(L"");
    StudyInfo = saved_;
  }
  /// The render thread's part, then the UI thread's message.
  void Build() {
    // The join comes before the UI steps, so the worker's results are complete and visible to this
    // thread and nothing runs at the same time. OnRenderMode then puts the volume into the view,
    // and OnActorsReady hands over the computed surface.
    std::thread worker([this] { control_->Init3DActor(); });
    worker.join();
    control_->OnRenderMode(StudyInfo.Settings.MODEL_TYPE_3D, false);
    control_->OnActorsReady();
  }
  vtkRenderer* Renderer() { return view_->GetRenderer(); }
  // Tells whether the prop has been added to the renderer, not whether it can be seen. A hidden
  // actor still counts, so tests ask GetVisibility separately.
  bool Shows(vtkProp* prop) { return Renderer()->HasViewProp(prop) != 0; }

  StudyInfoRecord saved_;
  ScratchFolder scratch_{"tolvane-view3d"};
  std::wstring configFile_;
  std::unique_ptr<Rig> rig_;
  std::unique_ptr<vtkMFCWindowZE> view_;
  std::unique_ptr<CTolvaneDlg> window_;
  vtkSmartPointer<vtkImageData> volume_;
  View3DControl* control_ = nullptr;  ///< owned by the window
  std::vector<std::wstring> messages_;
  FakeCtPage ctPage_;
  int confirmations_ = 0;
  bool confirmAnswer_ = true;
};

// Runs the steps of Build one by one in order to look at the state between them: after the worker,
// after the mode message and after the actors-ready message.
TEST_F(View3DControlTest, WorkerComputesAndTheUiThreadShows) {
  // 0.25 has an exact binary form, so the float setting and the double in the actor's property can
  // be compared without a tolerance.
  StudyInfo.Settings.SCENE_AMBIENT_3D = 0.25f;
  std::thread worker([this] { control_->Init3DActor(); });
  worker.join();
  const View3DObjects& objects = control_->Objects();
  // The worker added nothing to the view.
  EXPECT_FALSE(Shows(objects.MainVolume));
  EXPECT_FALSE(Shows(control_->GetSurfaceActor()));
  EXPECT_EQ(objects.SmartVolumeMapper->GetInput(), volume_.Get());
  EXPECT_EQ(objects.SmartVolumeMapper->GetBlendMode(), vtkVolumeMapper::COMPOSITE_BLEND);
  // The surface is computed, but its actor takes it on the UI thread.
  EXPECT_EQ(control_->GetSurfaceActor()->GetMapper(), nullptr);
  EXPECT_FALSE(control_->IsSurfaceBusy());

  control_->OnRenderMode(0, false);
  EXPECT_TRUE(Shows(objects.MainVolume));
  // The surface joins the view at this point but stays hidden until it is asked for, hence one
  // check for the prop and another for its visibility.
  control_->OnActorsReady();
  EXPECT_TRUE(Shows(control_->GetSurfaceActor()));
  EXPECT_FALSE(control_->GetSurfaceActor()->GetVisibility());
  auto* surface = vtkPolyDataMapper::SafeDownCast(control_->GetSurfaceActor()->GetMapper());
  ASSERT_NE(surface, nullptr);
  EXPECT_GT(surface->GetInput()->GetNumberOfPoints(), 0);
  // with the scene's lighting
  EXPECT_DOUBLE_EQ(control_->GetSurfaceActor()->GetProperty()->GetAmbient(),
                   StudyInfo.Settings.SCENE_AMBIENT_3D);
  EXPECT_DOUBLE_EQ(control_->GetSurfaceActor()->GetProperty()->GetOpacity(), 0.5);
  // The first view is a parallel projection from negative y with z up, the same side that command
  // 32807 selects.
  vtkCamera* camera = Renderer()->GetActiveCamera();
  EXPECT_TRUE(camera->GetParallelProjection());
  EXPECT_DOUBLE_EQ(camera->GetViewUp()[2], 1.0);
  EXPECT_LT(camera->GetPosition()[1], 0.0);
}

TEST_F(View3DControlTest, WithoutTheModelNothingIsBuiltAndCommandsDoNothing) {
  // The switch is cleared before the build, so Build runs all its steps and still leaves the
  // mapper without an input and the volume out of the view.
  StudyInfo.Settings.SHOW_3D_MODEL = 0;
  Build();
  EXPECT_FALSE(control_->ActorsBuilt());
  EXPECT_EQ(control_->Objects().SmartVolumeMapper->GetInput(), nullptr);
  EXPECT_FALSE(Shows(control_->Objects().MainVolume));
  double before[3];
  Renderer()->GetActiveCamera()->GetPosition(before);
  // One command of each kind: the box, the removal of clipping, a viewing direction and a half.
  // With a model, 32805 would move the camera to x = 2 * 19 = 38, so comparing the x position is
  // enough to show that it did nothing.
  for (UINT command : {1036u, 1039u, 32805u, 32884u}) control_->OnCommand(command);
  EXPECT_FALSE(control_->GetBox()->GetEnabled());
  EXPECT_EQ(Renderer()->GetActiveCamera()->GetPosition()[0], before[0]);
  EXPECT_FALSE(control_->Objects().SmartVolumeMapper->GetCropping());
}

TEST_F(View3DControlTest, ModesAndThePreviousMode) {
  // Starting in mode 1 shows that the build takes the mode from the settings and sets up the
  // maximum intensity blend with that mode's own volume property.
  StudyInfo.Settings.MODEL_TYPE_3D = 1;
  Build();
  const View3DObjects& objects = control_->Objects();
  EXPECT_EQ(StudyInfo.Settings.CurrentRenderType3D, 1);
  EXPECT_EQ(objects.SmartVolumeMapper->GetBlendMode(), vtkVolumeMapper::MAXIMUM_INTENSITY_BLEND);
  EXPECT_EQ(objects.MainVolume->GetProperty(), window_->GetVolumeProperty(1));

  // With previous set, the mode argument is ignored and the control returns to the mode shown
  // before the current one. After the build in mode 1 the steps give 0, then 2, then back to 0,
  // then back to 2. The second return gives 2 and not 1, so the control swaps between the last two
  // modes and does not walk back through a history.
  struct Step {
    int mode;
    bool previous;
    int expected;
  } steps[] = {{0, false, 0}, {2, false, 2}, {0, true, 0}, {0, true, 2}, {1, false, 1}};
  for (const Step& step : steps) {
    control_->OnRenderMode(step.mode, step.previous);
    EXPECT_EQ(control_->RenderMode(), step.expected);
    EXPECT_EQ(StudyInfo.Settings.CurrentRenderType3D, step.expected);
    // Mode 2 shows no volume, so the main volume leaves the view there and returns with modes 0
    // and 1.
    EXPECT_EQ(Shows(objects.MainVolume), step.expected != 2) << step.expected;
    EXPECT_FALSE(Shows(objects.Type2Volume));
    if (step.expected == 0) {
      EXPECT_EQ(objects.SmartVolumeMapper->GetBlendMode(), vtkVolumeMapper::COMPOSITE_BLEND);
      EXPECT_EQ(objects.MainVolume->GetProperty(), window_->GetVolumeProperty(0));
    }
  }
}

TEST_F(View3DControlTest, HalvesCropToOneSideOfTheMiddle) {
  Build();
  double full[6];
  control_->Objects().MainVolume->GetBounds(full);
  // Planes are ordered xmin, xmax, ymin, ymax, zmin, zmax, and each entry names the one that the
  // command 32882 + which moves to the middle. For which = 0 it is plane 1, so x keeps -9.5 to 0;
  // for which = 4 it is plane 4, so z keeps 0 to 4.5.
  const int replaced[6] = {1, 0, 3, 2, 4, 5};
  for (int which = 0; which < 6; ++which) {
    control_->OnCommand(32882 + which);
    for (vtkVolumeMapper* mapper : control_->Objects().ClippedMappers()) {
      EXPECT_TRUE(mapper->GetCropping());
      // Cropping divides the volume into 27 regions, one bit each. 0x2000 is bit 13, the central
      // region, so only what lies between the six planes is drawn.
      EXPECT_EQ(mapper->GetCroppingRegionFlags(), 0x2000);
      double planes[6];
      mapper->GetCroppingRegionPlanes(planes);
      // The five other planes must lie on the full bounds. As the commands run one after another,
      // this also shows that each half starts from the whole volume and not from the crop before
      // it.
      for (int i = 0; i < 6; ++i) {
        const int axis = i / 2;
        const double expected =
            i == replaced[which] ? (full[2 * axis] + full[2 * axis + 1]) / 2 : full[i];
        EXPECT_DOUBLE_EQ(planes[i], expected) << which << " " << i;
      }
    }
  }
  // The upper half keeps z above the middle.
  double planes[6];
  control_->OnCommand(32886);
  control_->Objects().SmartVolumeMapper->GetCroppingRegionPlanes(planes);
  EXPECT_DOUBLE_EQ(planes[4], 0.0);
  EXPECT_DOUBLE_EQ(planes[5], full[5]);
}

TEST_F(View3DControlTest, ViewingDirections) {
  // Set before the build and different from any size of the volume, so the parallel scale checked
  // below can only come from this setting.
  StudyInfo.CameraScale2D = 42;
  Build();
  double b[6];
  control_->Objects().MainVolume->GetBounds(b);
  // The camera stands at twice the volume's extent along the viewing axis: 2 * 19 = 38 in x and y,
  // 2 * 9 = 18 in z. The two views along z need y as the up vector, because z would be parallel to
  // the line of sight.
  struct Case {
    UINT command;
    double position[3];
    double up[3];
  } cases[] = {
      {32805, {2 * (b[1] - b[0]), 0, 0}, {0, 0, 1}},
      {32806, {-2 * (b[1] - b[0]), 0, 0}, {0, 0, 1}},
      {32807, {0, -2 * (b[3] - b[2]), 0}, {0, 0, 1}},
      {32808, {0, 2 * (b[3] - b[2]), 0}, {0, 0, 1}},
      {32809, {0, 0, 2 * (b[5] - b[4])}, {0, 1, 0}},
      {32810, {0, 0, -2 * (b[5] - b[4])}, {0, 1, 0}},
  };
  for (const Case& c : cases) {
    control_->OnCommand(c.command);
    vtkCamera* camera = Renderer()->GetActiveCamera();
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(camera->GetPosition()[i], c.position[i], 1e-9) << c.command;
      EXPECT_NEAR(camera->GetViewUp()[i], c.up[i], 1e-9) << c.command;
      EXPECT_NEAR(camera->GetFocalPoint()[i], 0, 1e-9);
    }
    EXPECT_DOUBLE_EQ(camera->GetParallelScale(), 42);
  }
}

TEST_F(View3DControlTest, CustomAppearanceRoundTripAndShortFile) {
  Build();
  // 32908 saves the appearance and 32909 loads it. The copy taken next is what the file must bring
  // back after the settings have been changed.
  control_->OnCommand(32908);
  const AppSettings written = StudyInfo.Settings;
  StudyInfo.Settings.MODEL_OPACITY_3D[3] = 0.9f;
  StudyInfo.Settings.MODEL_COLOR_3D[0] = 0x0000FF;
  control_->OnCommand(32909);
  EXPECT_EQ(StudyInfo.Settings.MODEL_OPACITY_3D[3], written.MODEL_OPACITY_3D[3]);
  EXPECT_EQ(StudyInfo.Settings.MODEL_COLOR_3D[0], written.MODEL_COLOR_3D[0]);
  EXPECT_TRUE(messages_.empty());
  // One question for a save and a load together: only the save asks.
  EXPECT_EQ(confirmations_, 1);

  // Refused: the file keeps what it had.
  confirmAnswer_ = false;
  // The refused save must not write this green. The load that follows then brings the earlier
  // colour back, which proves the file was left alone.
  StudyInfo.Settings.MODEL_COLOR_3D[0] = 0x00FF00;
  control_->OnCommand(32908);
  control_->OnCommand(32909);
  EXPECT_EQ(StudyInfo.Settings.MODEL_COLOR_3D[0], written.MODEL_COLOR_3D[0]);
  EXPECT_EQ(confirmations_, 2);

  // The temporary stream closes at the end of the statement, so the five bytes are on disk before
  // the load reads them.
  std::ofstream(scratch_.Path() / "Resource" / "Default3DApParams" / "3DApCustom.info",
                std::ios::binary | std::ios::trunc)
      << "short";
  // A value unlike the saved 0.6. A file that is too short must be reported and leave the settings
  // untouched, so 0.9 has to survive the load.
  StudyInfo.Settings.MODEL_OPACITY_3D[3] = 0.9f;
  control_->OnCommand(32909);
  EXPECT_FLOAT_EQ(StudyInfo.Settings.MODEL_OPACITY_3D[3], 0.9f);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], L"ID_TEXT_3DAPCUSTOM_NOT_FOUND");
  control_->OnCommand(1345);  // no preset installed here
  ASSERT_EQ(messages_.size(), 2u);
  EXPECT_EQ(messages_[1], L"ID_TEXT_3DAPDEFAULT_NOT_FOUND");
}

// An installation under a folder named beyond ASCII keeps its appearance files: a name in UTF-8,
// and one in Latin-1 ("café", not UTF-8).
TEST_F(View3DControlTest, CustomAppearanceUnderANonAsciiInstallRoot) {
  Build();
  // The byte 0xE9 followed by the end of the name is not valid UTF-8, so the second name cannot
  // pass through an ordinary UTF-8 conversion unharmed.
  for (const char* name : {"Programme_ä_程序", "Programme caf\xe9"}) {
    SCOPED_TRACE(name);
    const std::filesystem::path root = scratch_.Path() / name;
    std::filesystem::create_directories(root / "Resource" / "Default3DApParams");
    // The root reaches AppPaths as wide text made from the folder's raw bytes. Saving only works
    // if turning it back gives exactly those bytes; otherwise the file would not be found under
    // root in the check below.
    AppPaths::SetInstallRoot(plat::WidePath(root.string()));
    control_->OnCommand(32908);
    EXPECT_TRUE(std::filesystem::is_regular_file(root / "Resource" / "Default3DApParams" /
                                                 "3DApCustom.info"));
    const AppSettings written = StudyInfo.Settings;
    StudyInfo.Settings.MODEL_COLOR_3D[0] = 0x0000FF;
    control_->OnCommand(32909);
    EXPECT_EQ(StudyInfo.Settings.MODEL_COLOR_3D[0], written.MODEL_COLOR_3D[0]);
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(View3DControlTest, ShrinkFactorOutsideOneToNineActsAsTwo) {
  // The block is 20 voxels wide, so factor 2 gives 10, 4 gives 5 and 1 keeps 20. The settings 0
  // and 12 are out of range and give 10, the same as 2.
  struct Case {
    int setting;
    int dimensionX;
  } cases[] = {{0, 10}, {12, 10}, {2, 10}, {4, 5}, {1, 20}};
  for (const Case& c : cases) {
    // The factor is written to the file between calls on the same control, so it has to be read
    // afresh each time a volume is shrunk.
    CfgFile(configFile_).WriteInt(kSectionCT3DView, L"SHRINK_FACTOR", c.setting);
    vtkSmartPointer<vtkImageData> shrunk = control_->ShrinkForRendering(volume_);
    ASSERT_NE(shrunk, nullptr);
    EXPECT_EQ(shrunk->GetDimensions()[0], c.dimensionX) << c.setting;
  }
  // A null volume is accepted and gives null back.
  EXPECT_EQ(control_->ShrinkForRendering(nullptr), nullptr);
}

TEST_F(View3DControlTest, BoxPlacedOnFirstUseAndWholeVolumeRemovesClipping) {
  Build();
  vtkZeBoxWidget* box = control_->GetBox();
  ASSERT_NE(box, nullptr);
  // This test adds no button for the command, so 1036 toggles the box: the first call shows it,
  // fitted to the volume's bounds, and the last one hides it again.
  control_->OnCommand(1036);
  EXPECT_TRUE(box->GetEnabled());
  double volumeBounds[6];
  control_->Objects().MainVolume->GetBounds(volumeBounds);
  vtkNew<vtkPolyData> outline;
  box->GetPolyData(outline);
  double boxBounds[6];
  outline->GetBounds(boxBounds);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(boxBounds[i], volumeBounds[i], 1e-6) << i;

  vtkZeSmartVolumeMapper* mapper = control_->Objects().SmartVolumeMapper;
  vtkNew<vtkPlaneCollection> planes;
  // A default plane is enough, since only the number of planes matters. It is set on the mapper
  // directly, so the command has something to remove.
  planes->AddItem(vtkSmartPointer<vtkPlane>::New());
  mapper->SetClippingPlanes(planes);
  control_->OnCommand(1039);
  // Both a null collection and an empty one mean that nothing is clipped, so either is accepted.
  EXPECT_TRUE(!mapper->GetClippingPlanes() || mapper->GetClippingPlanes()->GetNumberOfItems() == 0);
  control_->OnCommand(1036);
  EXPECT_FALSE(box->GetEnabled());
}

TEST_F(View3DControlTest, IsoSurfaceRebuiltAtTheThresholdWithColourAndOpacity) {
  Build();
  vtkActor* surface = control_->GetSurfaceActor();
  auto* mapper = vtkPolyDataMapper::SafeDownCast(surface->GetMapper());
  ASSERT_NE(mapper, nullptr);
  control_->UpdateIsoSurface(2000, 0.4f, 0x0000FF, true);  // above every voxel: no surface
  EXPECT_EQ(mapper->GetInput()->GetNumberOfPoints(), 0);
  // The colour value holds red in its lowest byte: 0x0000FF gives red = 1 and blue = 0, and
  // 0xFF0000 further down gives blue = 1.
  double rgb[3];
  surface->GetProperty()->GetDiffuseColor(rgb);
  EXPECT_DOUBLE_EQ(rgb[0], 1.0);
  EXPECT_DOUBLE_EQ(rgb[2], 0.0);
  // Compared with 0.4f and not 0.4, because the float widened to double differs from the double
  // 0.4 by more than this check allows.
  EXPECT_DOUBLE_EQ(surface->GetProperty()->GetOpacity(), 0.4f);
  // 0 lies between air at -1000 and bone at 1000, so the contour runs around the block and has
  // points again.
  control_->UpdateIsoSurface(0, 0.5f, 0xFF0000, true);
  EXPECT_GT(mapper->GetInput()->GetNumberOfPoints(), 0);
  surface->GetProperty()->GetDiffuseColor(rgb);
  EXPECT_DOUBLE_EQ(rgb[2], 1.0);
  vtkPolyData* built = mapper->GetInput();
  // With the last argument false the threshold is not applied; only colour and opacity reach the
  // actor.
  control_->UpdateIsoSurface(500, 0.5f, 0xFF0000, false);  // colour only: same surface
  EXPECT_EQ(mapper->GetInput(), built);
}

TEST_F(View3DControlTest, BoxFollowsTheCheckStateOfThePanelButton) {
  Build();
  auto* button = new QPushButton(window_.get());  // owned by the window
  button->setCheckable(true);
  // The control finds the button by this id among the window's controls. From then on the command
  // takes over the check state instead of toggling.
  plat::SetControlId(button, 1036);
  // Repeated states are the point here: two commands with the button checked must leave the box
  // on, where a toggle would have switched it off.
  for (bool checked : {true, true, false, false, true}) {
    button->setChecked(checked);
    control_->OnCommand(1036);
    EXPECT_EQ(control_->GetBox()->GetEnabled() != 0, checked);
  }
}

TEST_F(View3DControlTest, SlicePlanesHiddenWhenTheFirstShowsElseAllShown) {
  Build();
  // The first plane alone decides for all three. With false, true, true all are shown, and with
  // true, false, false all are hidden, so a mixed state becomes uniform after one command.
  struct Case {
    bool before[3];
    bool after;
  } cases[] = {{{true, true, true}, false},
               {{false, false, false}, true},
               {{false, true, true}, true},
               {{true, false, false}, false}};
  for (const Case& c : cases) {
    for (int i = 0; i < 3; ++i) ctPage_.planes[i]->SetVisibility(c.before[i]);
    control_->OnCommand(1037);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ctPage_.planes[i]->GetVisibility() != 0, c.after) << i;
  }
  // Before the page has its planes: nothing.
  ctPage_.hasPlanes = false;
  // The last case left the planes hidden, so a command that still reached them would show the
  // first one.
  control_->OnCommand(1037);
  EXPECT_FALSE(ctPage_.planes[0]->GetVisibility());
}

TEST_F(View3DControlTest, ClippingPlanesReplaceCroppingOnEveryMapper) {
  Build();
  control_->OnCommand(32886);  // upper half: cropping on
  vtkNew<vtkPlaneCollection> planes;
  planes->AddItem(vtkSmartPointer<vtkPlane>::New());
  // Null is no request at all: the crop of the upper half stays in force on every mapper.
  control_->SetClippingPlanes3D(nullptr);  // nothing
  for (vtkVolumeMapper* mapper : control_->Objects().ClippedMappers())
    EXPECT_TRUE(mapper->GetCropping());
  control_->SetClippingPlanes3D(planes);
  // Without this check the loop would pass on an empty list. All mappers share the one collection
  // they were given, and their cropping is switched off so that the two cuts do not add up.
  ASSERT_FALSE(control_->Objects().ClippedMappers().empty());
  for (vtkVolumeMapper* mapper : control_->Objects().ClippedMappers()) {
    EXPECT_FALSE(mapper->GetCropping());
    EXPECT_EQ(mapper->GetClippingPlanes(), planes.Get());
  }
  // Unlike null, an empty collection is applied: it replaces the former planes and so ends the
  // clipping.
  vtkNew<vtkPlaneCollection> none;
  control_->SetClippingPlanes3D(none);
  for (vtkVolumeMapper* mapper : control_->Objects().ClippedMappers())
    EXPECT_EQ(mapper->GetClippingPlanes()->GetNumberOfItems(), 0);
}

TEST_F(View3DControlTest, SceneChangesWaitWhileTheRenderThreadBuildsTheScene) {
  Build();
  vtkVolumeProperty* property = window_->GetVolumeProperty(0);
  ASSERT_TRUE(property);
  // VTK raises this time with each change to the function, so an equal value later proves that
  // nobody touched it.
  const vtkMTimeType before = property->GetScalarOpacity(0)->GetMTime();
  // A new load: the render thread owns the mappers and properties until its actors are ready.
  window_->Mark3DSceneBuilding();
  vtkNew<vtkPlaneCollection> first, last;
  first->AddItem(vtkSmartPointer<vtkPlane>::New());
  last->AddItem(vtkSmartPointer<vtkPlane>::New());
  // Two requests during the build: only the latest planes are kept, and they are applied once the
  // scene is ready.
  control_->SetClippingPlanes3D(first);  // a cross drag
  control_->SetClippingPlanes3D(last);
  StudyInfo.Settings.MODEL_OPACITY_3D[1] = 0.9f;  // a 3D slider
  StudyInfo.Settings.MODEL_OPACITY_3D[2] = 0.95f;
  control_->Rebuild3DTransferFunctions();
  for (vtkVolumeMapper* mapper : control_->Objects().ClippedMappers())
    EXPECT_EQ(mapper->GetClippingPlanes(), nullptr) << "changed under the render thread";
  EXPECT_EQ(property->GetScalarOpacity(0)->GetMTime(), before);

  // The message goes through the window, which marks the scene as ready and lets the control carry
  // out what waited: the last planes and the rebuild of the transfer functions.
  plat::SendMessage(window_->GetSafeHwnd(), UM_3D_ACTORS_READY, 0, 0);
  EXPECT_TRUE(window_->Is3DSceneReady());
  ASSERT_FALSE(control_->Objects().ClippedMappers().empty());
  for (vtkVolumeMapper* mapper : control_->Objects().ClippedMappers())
    EXPECT_EQ(mapper->GetClippingPlanes(), last.Get()) << "the last planes asked for";
  EXPECT_GT(property->GetScalarOpacity(0)->GetMTime(), before);
  // Ready again: changes apply at once.
  control_->SetClippingPlanes3D(first);
  for (vtkVolumeMapper* mapper : control_->Objects().ClippedMappers())
    EXPECT_EQ(mapper->GetClippingPlanes(), first.Get());
}

TEST_F(View3DControlTest, IsoSurfaceMessagesShowRebuildAndAddOneIsoObject) {
  auto stl = std::make_unique<FakeStlObjects>();
  // The plain pointer is taken before ownership passes to the window's plugins, so the test can
  // still read what was added.
  FakeStlObjects* objects = stl.get();
  window_->Plugins().stlObjects = std::move(stl);
  Build();
  vtkActor* surface = control_->GetSurfaceActor();
  auto* mapper = vtkPolyDataMapper::SafeDownCast(surface->GetMapper());
  ASSERT_NE(mapper, nullptr);

  // A first parameter of -1 only shows or hides the surface, depending on the second. With 0 the
  // second points to values of which colour and opacity are used, and with 1 the surface is also
  // rebuilt at the threshold.
  control_->OnIsoSurface(WPARAM(-1), 1);
  EXPECT_TRUE(surface->GetVisibility());
  control_->OnIsoSurface(WPARAM(-1), 0);
  EXPECT_FALSE(surface->GetVisibility());
  control_->OnIsoSurface(WPARAM(-1), 1);
  ASSERT_EQ(objects->added.size(), 1u);  // one in the whole run
  EXPECT_EQ(objects->added[0], L"ISO_OBJECT");
  // The added object is the very polydata that the mapper draws, not a copy. Later rebuilds can
  // therefore reach it without adding it again.
  EXPECT_EQ(objects->surfaces[0], mapper->GetInput());

  IsoSurfaceValues pane;
  pane.threshold = 2000;  // above every voxel
  // The pane gives the opacity in percent, so 40 becomes 0.4f on the actor.
  pane.opacity = 40;
  pane.colour = 0x0000FF;
  vtkPolyData* before = mapper->GetInput();
  control_->OnIsoSurface(0, reinterpret_cast<LPARAM>(&pane));  // colour and opacity only
  EXPECT_EQ(mapper->GetInput(), before);
  EXPECT_DOUBLE_EQ(surface->GetProperty()->GetOpacity(), 0.4f);
  double rgb[3];
  surface->GetProperty()->GetDiffuseColor(rgb);
  EXPECT_DOUBLE_EQ(rgb[0], 1.0);
  control_->OnIsoSurface(1, reinterpret_cast<LPARAM>(&pane));
  EXPECT_EQ(mapper->GetInput()->GetNumberOfPoints(), 0);
  pane.threshold = 0;
  control_->OnIsoSurface(1, reinterpret_cast<LPARAM>(&pane));
  EXPECT_GT(mapper->GetInput()->GetNumberOfPoints(), 0);
  // The iso object follows every rebuild: it is the polydata the view shows.
  EXPECT_EQ(mapper->GetInput(), objects->surfaces[0]);
  EXPECT_FALSE(control_->IsSurfaceBusy());

  // Through the main window's message map.
  plat::SendMessage(window_->GetSafeHwnd(), UM_ISO_SURFACE, WPARAM(-1), 0);
  EXPECT_FALSE(surface->GetVisibility());

  // Posted, the values travel as a copy: the pane may change or close before it is handled.
  {
    auto closing = std::make_unique<IsoSurfaceValues>();
    closing->threshold = 2000;
    closing->opacity = 70;
    ASSERT_TRUE(PostIsoSurface(window_->GetSafeHwnd(), 1, *closing));
    closing->threshold = 0;
    closing.reset();
  }
  // The posted message is handled only when events run, so the test waits for its visible effect,
  // 70 percent as 0.7. The tolerance covers the float rounding. The surface had points before, so
  // an empty one afterwards can only come from the posted 2000.
  ASSERT_TRUE(plat::test::WaitUntil(
      [&] { return std::abs(surface->GetProperty()->GetOpacity() - 0.7) < 1e-6; }));
  EXPECT_EQ(mapper->GetInput()->GetNumberOfPoints(), 0) << "the posted threshold, not the later one";
  // A post to no window keeps nothing.
  EXPECT_FALSE(PostIsoSurface(0, 0, pane));
}

TEST_F(View3DControlTest, StlObjectsAddedRefreshedRemovedAndIndexOutsideChangesNothing) {
  auto stl = std::make_unique<FakeStlObjects>();
  FakeStlObjects* objects = stl.get();
  window_->Plugins().stlObjects = std::move(stl);
  Build();
  const int propsBefore = Renderer()->GetViewProps()->GetNumberOfItems();
  // Two objects exist, so index 2 is just past the end and -1 lies below the start; 5 tries a
  // removal. The message is still answered with 1, but the view keeps its props.
  for (auto [index, kind] : {std::pair{2, 1}, {-1, 1}, {5, 0}}) {
    // -1 travels as a huge unsigned value here, and the range check has to refuse it as well.
    EXPECT_EQ(plat::SendMessage(window_->GetSafeHwnd(), UM_STL_OBJECT_CHANGED, WPARAM(index), kind),
              1);
    EXPECT_EQ(Renderer()->GetViewProps()->GetNumberOfItems(), propsBefore) << index;
  }
  // The second argument is the kind of change: 1 adds the object's actor, 2 refreshes it and 0
  // takes it out. The actor is made unpickable when it is added.
  control_->OnStlObjectChanged(1, 1);
  EXPECT_TRUE(Shows(objects->actors[1]));
  EXPECT_FALSE(objects->actors[1]->GetPickable());
  control_->OnStlObjectChanged(1, 2);  // refreshed: still once in the view
  EXPECT_EQ(Renderer()->GetViewProps()->GetNumberOfItems(), propsBefore + 1);
  control_->OnStlObjectChanged(1, 0);
  EXPECT_FALSE(Shows(objects->actors[1]));
  EXPECT_FALSE(Shows(objects->actors[0]));
}

TEST_F(View3DControlTest, OcclusionSceneFollowsTheModeAndTheSplitTurnsTheLabelToCad) {
  auto occlusion = std::make_unique<FakeOcclusion>();
  FakeOcclusion* scene = occlusion.get();
  window_->Plugins().occlusion = std::move(occlusion);
  // Starts with two render types, so that the split can be seen to raise the number to three.
  StudyInfo.Settings.NUM_OF_3D_RENDER_TYPE = 2;
  Build();
  EXPECT_TRUE(scene->calls.empty());  // no scene yet
  scene->scene = true;
  control_->OnRenderMode(2, false);
  control_->OnRenderMode(0, false);
  EXPECT_EQ(scene->calls, (std::vector<std::wstring>{L"mode2", L"mode0"}));
  // The views read the mode in force from the main window (the occlusion pick: CAD only).
  plat::SendMessage(window_->GetSafeHwnd(), UM_3D_RENDER_MODE, 2, 0);
  EXPECT_EQ(window_->GetCurrent3DRenderType(), 2);
  plat::SendMessage(window_->GetSafeHwnd(), UM_3D_RENDER_MODE, 0, 0);
  EXPECT_EQ(window_->GetCurrent3DRenderType(), 0);

  scene->calls.clear();
  // Sent, not posted, so each call is recorded before the next line runs and the order build,
  // split is certain.
  EXPECT_EQ(plat::SendMessage(window_->GetSafeHwnd(), UM_BITE_MODEL_BUILD, 0, 0), 0);
  EXPECT_EQ(plat::SendMessage(window_->GetSafeHwnd(), UM_BITE_MODEL_SPLIT, 0, 0), 0);
  EXPECT_EQ(scene->calls, (std::vector<std::wstring>{L"build", L"split"}));
  EXPECT_EQ(StudyInfo.Settings.NUM_OF_3D_RENDER_TYPE, 3);
  vtkZeTextWidget* label = view_->GetModeLabel();
  ASSERT_NE(label, nullptr);
  // The label's click count has to match the mode it names. 2 is the CAD mode, so the label's
  // count agrees with its text.
  EXPECT_EQ(label->ClickCount, 2);
  EXPECT_EQ(std::u16string(label->GetTextRepresentation()->GetText()), u"CAD");
}

/// The render window's desired rate at each frame the volume mapper draws.
class VolumeFrameRates {
 public:
  VolumeFrameRates(vtkObject* mapper, vtkRenderWindow* window) : mapper_(mapper) {
    callback_->SetClientData(this);
    // VTK takes a plain function pointer, so the lambda captures nothing and gets the object back
    // through the client data. That pointer is also why copying is deleted: a copy would not be
    // the object the callback writes to.
    callback_->SetCallback([](vtkObject*, unsigned long, void* client, void*) {
      auto* self = static_cast<VolumeFrameRates*>(client);
      self->rates.push_back(self->window_->GetDesiredUpdateRate());
    });
    // Set before the observer is added, so the callback never meets a null window.
    window_ = window;
    tag_ = mapper->AddObserver(vtkCommand::VolumeMapperRenderStartEvent, callback_);
  }
  // The mapper outlives this recorder and would otherwise go on calling into a destroyed object.
  ~VolumeFrameRates() { mapper_->RemoveObserver(tag_); }
  VolumeFrameRates(const VolumeFrameRates&) = delete;
  VolumeFrameRates& operator=(const VolumeFrameRates&) = delete;
  std::vector<double> rates;

 private:
  vtkObject* mapper_;
  vtkRenderWindow* window_ = nullptr;
  vtkNew<vtkCallbackCommand> callback_;
  unsigned long tag_ = 0;
};

TEST_F(View3DControlTest, FramesOutsideADragAreStillAndADragAsksThirtyFramesPerSecond) {
  vtkRenderWindow* window = view_->GetRenderWindow();
  vtkRenderWindowInteractor* interactor = view_->GetInteractor();
  ASSERT_NE(interactor, nullptr);
  // A rate other than the still one, so the frames below show that the control sets the rate
  // itself and does not keep what the window had.
  window->SetDesiredUpdateRate(45.0);  // as the CT page makes the view
  const double still = interactor->GetStillUpdateRate();
  // Attached before the build, so even the first frame the volume mapper draws is recorded.
  VolumeFrameRates frames(control_->Objects().SmartVolumeMapper, window);
  Build();
  rig_->Pump();
  // The software ray caster drew, every frame at the still rate (full image resolution).
  ASSERT_FALSE(frames.rates.empty());
  for (double rate : frames.rates) EXPECT_EQ(rate, still);

  // A left drag turns the camera at 30 frames/s; the frame after the release is still again.
  frames.rates.clear();
  const int x = view_->width() / 2;
  const int y = view_->height() / 2;
  testsupport::SendMouse(interactor, vtkCommand::MouseMoveEvent, x, y);
  testsupport::SendMouse(interactor, vtkCommand::LeftButtonPressEvent, x, y);
  for (int step = 1; step <= 3; ++step)
    testsupport::SendMouse(interactor, vtkCommand::MouseMoveEvent, x + 10 * step, y);
  testsupport::SendMouse(interactor, vtkCommand::LeftButtonReleaseEvent, x + 30, y);
  rig_->Pump();
  // Three moves draw one frame each and the release one more, which makes at least four. All but
  // the last belong to the drag.
  ASSERT_GE(frames.rates.size(), 4u);
  for (size_t i = 0; i + 1 < frames.rates.size(); ++i)
    EXPECT_EQ(frames.rates[i], View3DControl::kDragUpdateRate) << i;
  EXPECT_EQ(frames.rates.back(), still);

  // Renders of the program outside a drag stay still.
  frames.rates.clear();
  control_->OnCommand(32807);
  ASSERT_FALSE(frames.rates.empty());
  EXPECT_EQ(frames.rates.back(), still);

  // A mode switch draws the volume once, with the new mode's props in place.
  frames.rates.clear();
  // A second frame would mean the view was drawn halfway through the switch, with the old props
  // still there or the new ones missing.
  control_->OnRenderMode(1, false);
  EXPECT_EQ(frames.rates.size(), 1u);
}

TEST_F(View3DControlTest, VolumeInputIsTheGivenVolumeUntilNullGivesTheRenderVolumeBack) {
  auto large = vtkSmartPointer<LargeLookingImage>::New();
  // The shallow copy brings in the dimensions and voxels, but the overridden size still reports
  // 400 MiB, so the control treats this small block as too large to render as it is.
  large->ShallowCopy(BlockVolume());
  volume_ = large;
  vtkZeSmartVolumeMapper* mapper = control_->Objects().SmartVolumeMapper;
  vtkSmartPointer<vtkImageData> airway = BlockVolume();
  // Given before the actors exist: the build shows it.
  control_->SetVolumeInput(airway);
  Build();
  EXPECT_EQ(mapper->GetInput(), airway.Get());
  // A mode's first set-up keeps it.
  control_->OnRenderMode(1, false);
  EXPECT_EQ(mapper->GetInput(), airway.Get());
  control_->OnRenderMode(0, false);
  EXPECT_EQ(mapper->GetInput(), airway.Get());

  // Null: the render volume's shrunk copy, as on load.
  control_->SetVolumeInput(nullptr);
  vtkImageData* shrunk = vtkImageData::SafeDownCast(mapper->GetInput());
  ASSERT_NE(shrunk, nullptr);
  EXPECT_NE(shrunk, volume_.Get());
  // The configuration file names no shrink factor, and the result is that of factor 2: 20 / 2 =
  // 10.
  EXPECT_EQ(shrunk->GetDimensions()[0], 10);
  vtkSmartPointer<vtkImageData> second = BlockVolume();
  control_->SetVolumeInput(second);
  EXPECT_EQ(mapper->GetInput(), second.Get());
  // Leaving for the mode without a volume and returning through the previous mode must not bring
  // the render volume back in place of the given one.
  control_->OnRenderMode(2, false);
  control_->OnRenderMode(0, true);
  EXPECT_EQ(mapper->GetInput(), second.Get());
  control_->SetVolumeInput(nullptr);
  // The same pointer as before: the shrunk copy is kept while another volume is shown and is not
  // computed again.
  EXPECT_EQ(mapper->GetInput(), shrunk);
}

/// The block volume with only a thin column of it left, as the airway tool's result.
vtkSmartPointer<vtkImageData> ColumnVolume() {
  vtkSmartPointer<vtkImageData> image = BlockVolume();
  auto* p = static_cast<short*>(image->GetScalarPointer());
  for (vtkIdType i = 0; i < image->GetNumberOfPoints(); ++i) {
    // Splits the running index into x and y, with z left in the remaining quotient. Index 1234
    // gives x = 14 and y = 61 % 20 = 1, in slice 3.
    const vtkIdType x = i % 20, y = i / 20 % 20;
    // Only x and y from 8 to 11 keep their values, a column of 4 x 4 voxels inside the block, so
    // the frame must differ clearly from the whole block's.
    if (x < 8 || x > 11 || y < 8 || y > 11) p[i] = -1000;
  }
  return image;
}

// The airway tool gives the view its result and then the render volume back: the frame
// shows each in turn, also when the volume given back is older than the one it replaces.
TEST_F(View3DControlTest, FrameShowsTheGivenVolumeAndThenTheRenderVolumeAgain) {
  Build();
  // Renders first and then grabs, so the image shows the current input. One fixed format matters
  // because comparing two QImages also compares their formats.
  const auto frame = [this] {
    control_->Render();
    return view_->GrabFrame().convertToFormat(QImage::Format_RGB32);
  };
  const QImage whole = frame();
  // Two null images would compare equal, so a failed grab has to stop the test here.
  ASSERT_FALSE(whole.isNull());

  vtkSmartPointer<vtkImageData> airway = ColumnVolume();
  control_->SetVolumeInput(airway);
  EXPECT_NE(frame(), whole);

  control_->SetVolumeInput(nullptr);
  EXPECT_EQ(frame(), whole);
}

// Advanced > Occlusion Test > Jaw Separation opens the wizard in VR; however Cancel leaves it,
// the 3D view shows VR again with its rendering controls on.
TEST_F(View3DControlTest, OcclusionWizardCancelShowsVrWithItsControls) {
  OcclusionTest::Links links;
  links.main = window_.get();
  links.renderMode = [this] { return window_->GetCurrent3DRenderType(); };
  window_->Plugins().occlusion = std::make_unique<OcclusionTest>(links);
  // The plugin slot holds the interface, but the test needs the wizard. The cast is valid because
  // the line above has just put an OcclusionTest there.
  auto* occlusion = static_cast<OcclusionTest*>(window_->Plugins().occlusion.get());
  // The tool panel with its controls and commands, as the window's start makes it.
  auto* panel = dynamic_cast<ToolPanel*>(window_->GetToolPanel());
  ASSERT_NE(panel, nullptr);
  // Creates the controls that are looked up by id further down, such as 1088, so it has to run
  // before the cases.
  panel->InitToolBar();
  Build();
  const auto frame = [this] {
    control_->Render();
    return view_->GrabFrame().convertToFormat(QImage::Format_RGB32);
  };
  const QImage vr = frame();
  ASSERT_FALSE(vr.isNull());
  // Takes a reference frame of the other mode. If it equalled the VR frame, the comparison at the
  // end of each case could not tell the modes apart.
  control_->OnRenderMode(2, false);
  const QImage cad = frame();  // no surface yet: nothing but the background
  ASSERT_NE(cad, vr);

  // Each case starts in the given mode, opens the wizard, plays the steps letter by letter and
  // then cancels. "nb" goes forward and back once, so Cancel is pressed on the first page after
  // the second has been visited. Modes 1 and 2 as a start show that the result is VR and not
  // simply the mode before.
  struct Case {
    int modeBefore;     // the mode shown when the command comes
    const char* steps;  // n Next, b Back
  } cases[] = {{0, ""}, {0, "n"}, {0, "nb"}, {0, "nbn"}, {2, ""}, {1, ""}, {2, "nb"}};
  for (const Case& c : cases) {
    plat::SendMessage(window_->GetSafeHwnd(), UM_3D_RENDER_MODE, c.modeBefore, 0);
    panel->Commands().Run(32918);  // Advanced > Occlusion Test > Jaw Separation
    // Fetched anew in each case, after the command has opened the wizard, and not kept from one
    // case to the next.
    CBitingTestGuideDlg* wizard = occlusion->Wizard();
    ASSERT_NE(wizard, nullptr);
    for (const char* step = c.steps; *step; ++step)
      *step == 'n' ? wizard->PressNext() : wizard->PressBack();
    wizard->PressCancel();
    // Whatever the cancel posted arrives before a call queued after it.
    bool drained = false;
    // Events of equal priority are delivered in the order they were posted, so once this call has
    // run, the messages that Cancel posted to the window have been handled too.
    QMetaObject::invokeMethod(window_.get(), [&drained] { drained = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return drained; }));
    const std::string name = std::to_string(c.modeBefore) + " \"" + c.steps + "\"";
    EXPECT_EQ(window_->GetCurrent3DRenderType(), 0) << name;
    EXPECT_TRUE(window_->GetDlgItem(1088)->isEnabled()) << name;  // the 3D sliders
    // The mode number alone would not show what is on screen, so the picture itself must equal the
    // VR frame taken before the first wizard.
    EXPECT_TRUE(frame() == vr) << name << ": the frame of VR";
  }
}

}  // namespace
