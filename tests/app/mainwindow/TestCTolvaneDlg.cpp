#include <QAbstractButton>
#include <QAction>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderer.h>
#include "views/volume/vtkZeSmartVolumeMapper.h"

#include <chrono>
#include <cstdint>
#include <thread>

#include "MainWindowHarness.h"
#include "MainWindowTestEnv.h"
#include "basics/AppGlobals.h"
#include "basics/CfgFile.h"
#include "app/mainwindow/CTabCtrl.h"
#include "app/mainwindow/MainMenu.h"
#include "ports/CtPagePort.h"
#include "ports/View3DPort.h"
#include "ports/TabPageDialog.h"
#include "basics/ui/CTextProgressCtrl.h"
#include "data/CurrentVolume.h"
#include "platform/ui/ModalAnswerer.h"
#include "platform/core/MessageBus.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateMessages.h"
#include "support/ScratchFolder.h"

using plat::test::PumpEventsFor;
using plat::test::WaitUntil;

namespace {

class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetStudy();
    UseSourceLanguageFile();
  }
  void TearDown() override { ResetStudy(); }

  std::filesystem::path ConfigFile() const { return scratch_.Path() / "Tolvane.cfg"; }

  ScratchFolder scratch_{"tolvane-mainwindow"};
  ServiceLog log_;
};

bool MenuChecked(plat::Menu menu, UINT id) {
  return (menu.GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}
bool MenuHas(plat::Menu menu, UINT id) {
  return menu.GetMenuState(id, MF_BYCOMMAND) != MENU_ITEM_NOT_FOUND;
}

/// The menu bar's action of a command, or null.
QAction* MenuAction(CTolvaneDlg& window, UINT id) {
  for (QAction* action : window.findChildren<QAction*>())
    if (action->data().toUInt() == id) return action;
  return nullptr;
}

TEST_F(MainWindowTest, OpensMaximisedWithTwoTabsAndTheCtPage) {
  CTolvaneDlg window(RecordingServices(log_, ConfigFile()));
  RunModal(window, [&] {
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(MainWindowReady.load(), 1);
    CTabCtrl* tabs = window.GetTabControl();
    ASSERT_EQ(tabs->GetItemCount(), 2);
    EXPECT_EQ(tabs->GetItemText(0), QStringLiteral("View"));
    EXPECT_EQ(tabs->GetItemText(1), QStringLiteral("Print"));
    EXPECT_EQ(tabs->GetCurSel(), 0);
    EXPECT_EQ(window.GetCtPage()->GetIDD(), 135u);
    EXPECT_EQ(window.Get2DPage()->GetIDD(), 134u);
    EXPECT_EQ(window.GetFilmPage()->GetIDD(), 207u);
    EXPECT_TRUE(window.GetCtPage()->isVisible());
    EXPECT_FALSE(window.Get2DPage()->isVisible());
    EXPECT_FALSE(window.GetFilmPage()->isVisible());
    EXPECT_FALSE(window.GetProgressCtrl()->isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tolvane - "));
    EXPECT_TRUE(window.IsRenderThreadRunning());

    plat::Menu menu = window.GetMenu();
    EXPECT_EQ(menu.GetMenuItemCount(), 6);
    plat::Menu print = menu.GetSubMenu(kMenuPrint);
    EXPECT_TRUE(MenuChecked(print, ID_SHOW_RULER));
    EXPECT_FALSE(MenuChecked(print, ID_PRINT_REVERSE_BG));
    EXPECT_TRUE(MenuChecked(print, ID_PRINT_CEPH_REALSIZE));
    EXPECT_TRUE(MenuChecked(print, ID_PRINT_PAN_REALSIZE));
    EXPECT_EQ(print.GetMenuString(ID_SHOW_RULER, MF_BYCOMMAND), QStringLiteral("Show Ruler"));
    EXPECT_EQ(menu.GetMenuString(kMenuFile, MF_BYPOSITION), QStringLiteral("File"));
    EXPECT_TRUE(MenuChecked(menu, ID_L_CHINESE + kLanguageEnglish));
    EXPECT_FALSE(MenuChecked(menu, ID_L_CHINESE));
    // MCA is off: no cephalometric analysis item.
    EXPECT_FALSE(MenuHas(menu.GetSubMenu(kMenuOptions), ID_CEPH_ANALYSIS));
    EXPECT_TRUE(MenuHas(menu.GetSubMenu(kMenuFile), ID_APP_EXIT));
    // Help > Manual has nothing behind it: greyed; the other help items are not.
    EXPECT_NE(menu.GetMenuState(32829, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(menu.GetMenuState(32830, MF_BYCOMMAND) & MF_GRAYED, 0u);

    // Switching tabs by hand shows the film page.
    window.ShowTabPage(1);
    EXPECT_TRUE(window.GetFilmPage()->isVisible());
    EXPECT_FALSE(window.GetCtPage()->isVisible());
    window.ShowTabPage(0);
    EXPECT_TRUE(window.GetCtPage()->isVisible());

    log_.quitAnswer = kQuitDiscard;
    window.close();
  });
}

// Cards of 2 GiB and more: the limit is computed in 64 bits and does not wrap.
TEST_F(MainWindowTest, VolumeMapperMemoryLimitFromDisplayMemory) {
  struct {
    int megabytes;
    vtkIdType bytes;
  } cases[] = {{128, 134217728}, {2047, 2146435072}, {2048, 2147483648LL}, {8192, 8589934592LL}};
  for (auto c : cases) {
    StudyInfo.Settings.DISPLAY_MEMORY = c.megabytes;
    StudyInfo.Settings.DISPLAY_MEMORY_RADIO = 0.5f;
    CTolvaneDlg window(RecordingServices(log_, ConfigFile()));
    EXPECT_EQ(window.GetSmartMapper()->GetMaxMemoryInBytes(), c.bytes) << c.megabytes;
    EXPECT_EQ(window.GetGpuMapper()->GetMaxMemoryInBytes(), c.bytes) << c.megabytes;
    EXPECT_FLOAT_EQ(window.GetSmartMapper()->GetMaxMemoryFraction(), 0.5f);
  }
}

// The 3D view's mapper is our own, its GPU quality the level-of-detail setting.
TEST_F(MainWindowTest, VolumeMapperTakesTheLevelOfDetail) {
  for (int level : {0, 1, 2}) {
    StudyInfo.Settings.LOD_LEVEL = level;
    CTolvaneDlg window(RecordingServices(log_, ConfigFile()));
    vtkZeSmartVolumeMapper* mapper = window.GetSmartMapper();
    ASSERT_NE(mapper, nullptr);
    EXPECT_EQ(mapper->GetGPURenderRes(), level);
    EXPECT_EQ(mapper->GetRequestedRenderMode(), vtkZeSmartVolumeMapper::DefaultRenderMode);
    EXPECT_EQ(mapper->GetInterpolationMode(), 1);
  }
}

TEST_F(MainWindowTest, EnterAndEscapeNeverCloseTheWindow) {
  CTolvaneDlg window(RecordingServices(log_, ConfigFile()));
  RunModal(window, [&] {
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      QTest::keyClick(&window, key);
      PumpEventsFor(20);
      EXPECT_TRUE(window.isVisible()) << key;
    }
    window.WindowProc(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    window.WindowProc(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(log_.calls.empty()) << "no quit question for keys";
    log_.quitAnswer = kQuitDiscard;
    window.close();
  });
}

// Each answer of the quit dialog, asked through the close box and through File > Exit.
TEST_F(MainWindowTest, QuitDialogAnswers) {
  struct Case {
    int answer;
    bool closes;
    std::vector<std::string> calls;
  } cases[] = {
      {kQuitSave, true, {"ask", "save", "write"}},
      {kQuitDiscard, true, {"ask"}},
      {kQuitStay, false, {"ask"}},
  };
  for (bool byMenu : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "answer " << c.answer << (byMenu ? " menu" : " close"));
      std::filesystem::remove(ConfigFile());
      ServiceLog log;
      log.quitAnswer = c.answer;
      CTolvaneDlg window(RecordingServices(log, ConfigFile()));
      const int result = RunModal(window, [&] {
        if (byMenu)
          window.WindowProc(WM_COMMAND, MAKEWPARAM(ID_APP_EXIT, 0), 0);
        else
          window.close();
        PumpEventsFor(20);
        EXPECT_EQ(log.calls, c.calls);
        EXPECT_EQ(std::filesystem::exists(ConfigFile()), c.answer == kQuitSave);
        EXPECT_EQ(window.isVisible(), !c.closes);
        if (!c.closes) {
          log.quitAnswer = kQuitDiscard;
          window.close();
        }
      });
      EXPECT_EQ(result, IDCANCEL);
    }
  }
}

// Without a replacement the close box asks the real quit dialog (252).
TEST_F(MainWindowTest, CloseBoxAsksTheQuitDialog) {
  MainWindowServices services = RecordingServices(log_, ConfigFile());
  services.askQuit = MainWindowServices::Default().askQuit;
  CTolvaneDlg window(std::move(services));
  UINT askedDialog = 0;
  const int result = RunModal(window, [&] {
    plat::test::ModalAnswerer answerer([&](QWidget* modal) {
      auto* quit = dynamic_cast<CCQuitDlg*>(modal);
      if (!quit) return false;
      askedDialog = quit->GetIDD();
      auto* discard = qobject_cast<QAbstractButton*>(quit->GetDlgItem(CCQuitDlg::kDiscardButton));
      if (!discard) return false;
      discard->click();
      return true;
    });
    window.close();
    EXPECT_TRUE(answerer.Finished());
  });
  EXPECT_EQ(askedDialog, CCQuitDlg::IDD);
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
}

// File > Save saves the project and leaves the window open; only the quit dialog writes the
// settings.
TEST_F(MainWindowTest, FileSaveSavesTheProjectWithoutQuitting) {
  CTolvaneDlg window(RecordingServices(log_, ConfigFile()));
  RunModal(window, [&] {
    QAction* save = MenuAction(window, ID_SAVE_IMPLANTS);
    ASSERT_NE(save, nullptr);
    save->trigger();
    EXPECT_TRUE(WaitUntil([&] { return !log_.calls.empty(); }));
    EXPECT_EQ(log_.calls, std::vector<std::string>{"save"});
    EXPECT_TRUE(window.isVisible());
    log_.quitAnswer = kQuitDiscard;
    window.close();
  });
  EXPECT_FALSE(std::filesystem::exists(ConfigFile()));
}

TEST_F(MainWindowTest, SettingsWrittenOnSaveAndQuitReachTheFile) {
  log_.quitAnswer = kQuitSave;
  StudyInfo.Settings.SHOW_3D_MODEL = 1;
  CTolvaneDlg window(RecordingServices(log_, ConfigFile()));
  RunModal(window, [&] { window.close(); });
  CfgFile config(ConfigFile().wstring());
  int show3D = -1;
  config.ReadInt(L"CT3DView", L"SHOW_3D_MODEL", show3D);
  EXPECT_EQ(show3D, 1);
}

TEST_F(MainWindowTest, FirstTimerTickStartsOneReadOfTheDataFolder) {
  DataFolderPath = scratch_.Path().wstring();
  CurrentWindowLevel = {40, 400};
  CTolvaneDlg window(RecordingServices(log_, ConfigFile()));
  RunModal(window, [&] {
    ASSERT_TRUE(WaitUntil([&] { return log_.reads.load() == 1; }));
    EXPECT_EQ(log_.readFolder, DataFolderPath);
    EXPECT_EQ(log_.readReceiver, window.GetSafeHwnd());
    EXPECT_EQ(window.GetReadJob().ReadFolderPath, DataFolderPath);
    EXPECT_EQ(CurrentWindowLevel.Center, -1);
    EXPECT_EQ(CurrentWindowLevel.Width, -1);
    // Further ticks of the start timer (the timer itself is gone) start no second read.
    plat::PostMessage(window.GetSafeHwnd(), WM_TIMER, CTolvaneDlg::kStartTimerId, 0);
    window.WindowProc(WM_TIMER, CTolvaneDlg::kStartTimerId, 0);
    PumpEventsFor(700);
    EXPECT_EQ(log_.reads.load(), 1);
    log_.quitAnswer = kQuitDiscard;
    window.close();
  });
}

TEST_F(MainWindowTest, TheReadBeginsWhenTheStartTimerIsDueThoughTheUiThreadIsBusy) {
  DataFolderPath = scratch_.Path().wstring();
  std::atomic<std::int64_t> readAfterMs{-1};
  const auto made = std::chrono::steady_clock::now();
  log_.onRead = [&readAfterMs, made](zect::zd::DataReadJob&) {
    readAfterMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - made)
                      .count();
  };
  CTolvaneDlg window(RecordingServices(log_, ConfigFile()));
  RunModal(window, [&] {
    // The UI thread serves no event here: the start timer's tick cannot come.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (log_.reads.load() == 0 && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(log_.reads.load(), 1);
    EXPECT_GE(readAfterMs.load(), static_cast<std::int64_t>(CTolvaneDlg::kStartTimerMs));
    // The tick, late, is handled (it asks the adapter) and starts no second read.
    ASSERT_TRUE(WaitUntil([&] { return log_.adapterQueries.load() == 1; }));
    EXPECT_EQ(log_.reads.load(), 1);
    log_.quitAnswer = kQuitDiscard;
    window.close();
  });
}

TEST_F(MainWindowTest, EmptyDataFolderStartsNothing) {
  CTolvaneDlg window(RecordingServices(log_, ConfigFile()));
  RunModal(window, [&] {
    PumpEventsFor(700);
    EXPECT_EQ(log_.reads.load(), 0);
    EXPECT_TRUE(window.GetCtPage()->isVisible());
    EXPECT_FALSE(window.GetProgressCtrl()->isVisible());
    log_.quitAnswer = kQuitDiscard;
    window.close();
  });
}

// A 3D view control that records where the actors were built.
class Recording3DView final : public I3DViewControl {
 public:
  std::atomic<int> initCalls{0};
  std::thread::id initThread;
  int renders = 0;
  vtkNew<vtkRenderer> renderer;
  void Init3DActor() override {
    initThread = std::this_thread::get_id();
    ++initCalls;
  }
  void SetupVoiBox() override {}
  vtkRenderer* Renderer() override { return renderer; }
  void Render() override { ++renders; }
};

/// Values rise from -1000 to 5000: the loads read their range (the window/level slider), so
/// they must be set, and wide enough to hold the tests' windows.
vtkSmartPointer<vtkImageData> SmallVolume() {
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(8, 6, 4);
  image->SetSpacing(0.5, 0.5, 1.0);
  image->AllocateScalars(VTK_SHORT, 1);
  auto* p = static_cast<short*>(image->GetScalarPointer());
  const vtkIdType count = image->GetNumberOfPoints();
  for (vtkIdType i = 0; i < count; ++i) p[i] = static_cast<short>(-1000 + 6000 * i / (count - 1));
  return image;
}

void FillStudy(int dataKind) {
  StudyInfo.DataKind = dataKind;
  StudyInfo.PatientName = L"DOE^JANE";
  StudyInfo.PatientID = L"P123";
  StudyInfo.SeriesDate = L"20240102";
}

TEST_F(MainWindowTest, LoadedCtVolumeIsCentredAndBuildsTheActorsOnTheRenderThread) {
  FillStudy(kDataKindCT);
  CTolvaneDlg window(RecordingServices(log_, ConfigFile()));
  auto view3D = std::make_unique<Recording3DView>();
  Recording3DView* view = view3D.get();
  ASSERT_TRUE(window.Set3DViewControl(std::move(view3D)));
  int filmKind = -1;
  vtkSmartPointer<vtkImageData> pageVolume;
  RunModal(window, [&] {
    window.GetFilmPage()->MapMessage(UM_FILM_DATA_KIND, [&](WPARAM w, LPARAM) {
      filmKind = static_cast<int>(w);
      return LRESULT{0};
    });
    window.GetCtPage()->MapMessage(UM_DATA_LOADED, [&](WPARAM w, LPARAM) {
      pageVolume = zect::zd::VolumeFromMessageParam(w);
      return LRESULT{0};
    });
    // The render thread runs with the control it started with: a replacement is refused, so
    // the thread never works on a destroyed one.
    EXPECT_FALSE(window.Set3DViewControl(std::make_unique<Recording3DView>()));
    auto volume = SmallVolume();
    ASSERT_TRUE(plat::PostMessage(window.GetSafeHwnd(), UM_DATA_LOADED,
                                  zect::zd::VolumeToMessageParam(volume), 0));
    ASSERT_TRUE(WaitUntil([&] { return window.GetVolume() != nullptr; }));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tolvane - DOE^JANE__P123__20240102"));
    double bounds[6];
    window.GetVolume()->GetBounds(bounds);
    EXPECT_DOUBLE_EQ(bounds[0] + bounds[1], 0.0);
    EXPECT_DOUBLE_EQ(bounds[2] + bounds[3], 0.0);
    EXPECT_DOUBLE_EQ(bounds[4] + bounds[5], 0.0);
    EXPECT_EQ(filmKind, kDataKindCT);
    EXPECT_EQ(pageVolume.Get(), window.GetVolume());

    // UM_RENDER_INIT_3D reached the render thread; its UM_3D_ACTORS_READY added the volume.
    ASSERT_TRUE(WaitUntil([&] { return view->renderer->GetViewProps()->GetNumberOfItems() == 1; }));
    EXPECT_EQ(view->initCalls.load(), 1);
    EXPECT_NE(view->initThread, std::this_thread::get_id());
    EXPECT_EQ(view->renders, 1);

    plat::Menu menu = window.GetMenu();
    EXPECT_FALSE(MenuHas(menu, ID_PRINT_CEPH_REALSIZE));
    EXPECT_FALSE(MenuHas(menu, ID_PRINT_PAN_REALSIZE));
    EXPECT_TRUE(MenuHas(menu, ID_SHOW_RULER));
    EXPECT_TRUE(window.GetCtPage()->isVisible());
    log_.quitAnswer = kQuitDiscard;
    window.close();
  });
}

// Each CT load starts the thresholds worker on the window's volume once the page shows its first
// slices (not before: they would share the cores with it); the window joins it at quit, so a
// close right after the load neither crashes nor leaves it running.
TEST_F(MainWindowTest, LoadedCtVolumeGetsItsThresholds) {
  FillStudy(kDataKindCT);
  SoftTissueThreshold.store(0);
  BoneThreshold.store(0);
  CTolvaneDlg window(RecordingServices(log_, ConfigFile()));
  RunModal(window, [&] {
    auto volume = SmallVolume();
    auto* p = static_cast<short*>(volume->GetScalarPointer());
    const vtkIdType count = volume->GetNumberOfPoints();
    for (vtkIdType i = 0; i < count; ++i) p[i] = i % 3 == 0 ? 1000 : (i % 3 == 1 ? 300 : -1000);
    ASSERT_TRUE(plat::PostMessage(window.GetSafeHwnd(), UM_DATA_LOADED,
                                  zect::zd::VolumeToMessageParam(volume), 0));
    volume = nullptr;  // the window and the worker hold their own references
    ASSERT_TRUE(WaitUntil([&] { return window.GetVolume() != nullptr; }));
    EXPECT_EQ(BoneThreshold.load(), 0.0f);
    plat::SendMessage(window.GetSafeHwnd(), UM_LOAD_SOLUTION, 0, 0);
    ASSERT_TRUE(WaitUntil([&] { return BoneThreshold.load() != 0; }));
    EXPECT_GT(BoneThreshold.load(), SoftTissueThreshold.load());
    EXPECT_GE(SoftTissueThreshold.load(), -1000.0f);
    EXPECT_LE(BoneThreshold.load(), 1000.0f);
    log_.quitAnswer = kQuitDiscard;
    window.close();
  });
}

TEST_F(MainWindowTest, Loaded2DImageShowsThe2DPageAndKeepsThe1To1PrintItems) {
  FillStudy(kDataKindPanoramic);
  AppSettings& settings = StudyInfo.Settings;
  settings.PRINT_SHOW_RULER_2D = false;
  settings.PRINT_REVERSE_BG_2D = true;
  settings.PRINT_CEPH_REALSIZE = false;
  settings.PRINT_PAN_REALSIZE = true;
  CurrentWindowLevel = {1200.7, 3000.9};
  CTolvaneDlg window(RecordingServices(log_, ConfigFile()));
  WPARAM levelWidth = 0;
  LPARAM levelCentre = 0;
  RunModal(window, [&] {
    window.Get2DPage()->MapMessage(UM_2D_WINDOW_LEVEL, [&](WPARAM w, LPARAM l) {
      levelWidth = w;
      levelCentre = l;
      return LRESULT{0};
    });
    plat::PostMessage(window.GetSafeHwnd(), UM_DATA_LOADED,
                      zect::zd::VolumeToMessageParam(SmallVolume()), 0);
    ASSERT_TRUE(WaitUntil([&] { return window.GetVolume() != nullptr; }));
    EXPECT_TRUE(window.Get2DPage()->isVisible());
    EXPECT_FALSE(window.GetCtPage()->isVisible());
    EXPECT_EQ(levelWidth, 3000u);
    EXPECT_EQ(levelCentre, 1200);
    plat::Menu menu = window.GetMenu();
    EXPECT_FALSE(MenuChecked(menu, ID_SHOW_RULER));
    EXPECT_TRUE(MenuChecked(menu, ID_PRINT_REVERSE_BG));
    EXPECT_FALSE(MenuChecked(menu, ID_PRINT_CEPH_REALSIZE));
    EXPECT_TRUE(MenuChecked(menu, ID_PRINT_PAN_REALSIZE));
    log_.quitAnswer = kQuitDiscard;
    window.close();
  });
}

// The crash handler learns the project archive of the data set when the data set arrives and
// again before each project load and save (a plan that crashes them is set aside), and that
// there is none once the window is gone.
TEST_F(MainWindowTest, ProjectArchiveIsToldWithTheDataSetAndBeforeEachLoadAndSave) {
  FillStudy(kDataKindCT);
  StudyInfo.SeriesInstanceUID = L"1.2.840.99";
  const std::string told = "archive " + (std::filesystem::path(plat::InstallRoot()) / "CT-DATA" /
                                         "solution" / "1.2.840.99DOE^JANE Implant Project.IMPdata")
                                            .string();
  std::vector<std::string> events;
  MainWindowServices services = RecordingServices(log_, ConfigFile());
  services.projectArchive = [&events](const std::filesystem::path& archive) {
    events.push_back("archive " + archive.string());
  };
  services.loadSolution = [&events] { events.push_back("load"); };
  services.saveSolution = [&events] { events.push_back("save"); };
  {
    CTolvaneDlg window(std::move(services));
    RunModal(window, [&] {
      EXPECT_TRUE(events.empty());  // no data set yet
      ASSERT_TRUE(plat::PostMessage(window.GetSafeHwnd(), UM_DATA_LOADED,
                                    zect::zd::VolumeToMessageParam(SmallVolume()), 0));
      ASSERT_TRUE(WaitUntil([&] { return window.GetVolume() != nullptr; }));
      EXPECT_EQ(events, std::vector<std::string>{told});
      plat::SendMessage(window.GetSafeHwnd(), UM_LOAD_SOLUTION, 0, 0);
      QAction* save = MenuAction(window, ID_SAVE_IMPLANTS);
      ASSERT_NE(save, nullptr);
      save->trigger();
      EXPECT_TRUE(WaitUntil([&] { return events.size() == 5; }));
      log_.quitAnswer = kQuitSave;
      window.close();
    });
  }
  EXPECT_EQ(events,
            (std::vector<std::string>{told, told, "load", told, "save", told, "save", "archive "}));
}

TEST_F(MainWindowTest, CtSceneIsBuiltOnceTheFirstSlicesAreShown) {
  // The build takes every core for seconds: it waits for the CT page's first slices (its
  // UM_LOAD_SOLUTION). A page that never shows them is covered by the test above (the timer).
  FillStudy(kDataKindCT);
  CTolvaneDlg window(RecordingServices(log_, ConfigFile()));
  auto view3D = std::make_unique<Recording3DView>();
  Recording3DView* view = view3D.get();
  ASSERT_TRUE(window.Set3DViewControl(std::move(view3D)));
  RunModal(window, [&] {
    window.GetCtPage()->MapMessage(UM_DATA_LOADED, [](WPARAM w, LPARAM) {
      zect::zd::VolumeFromMessageParam(w);  // taken over, no slices
      return LRESULT{0};
    });
    auto volume = SmallVolume();
    plat::SendMessage(window.GetSafeHwnd(), UM_DATA_LOADED, zect::zd::VolumeToMessageParam(volume),
                      0);
    EXPECT_TRUE(window.Is3DSceneWaiting());
    EXPECT_TRUE(window.Is3DSceneReady());  // nothing asked of the render thread yet
    EXPECT_EQ(view->initCalls.load(), 0);

    plat::SendMessage(window.GetSafeHwnd(), UM_LOAD_SOLUTION, 0, 0);
    EXPECT_FALSE(window.Is3DSceneWaiting());
    ASSERT_TRUE(WaitUntil([&] { return view->initCalls.load() == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return window.Is3DSceneReady(); }));
    // Once only: neither the timer nor a later page message builds it again.
    plat::SendMessage(window.GetSafeHwnd(), UM_LOAD_SOLUTION, 0, 0);
    plat::test::PumpEventsFor(50);
    EXPECT_EQ(view->initCalls.load(), 1);

    // A 2D image that comes while a CT scene waits: no scene is built for it.
    window.Get2DPage()->MapMessage(UM_DATA_LOADED, [](WPARAM w, LPARAM) {
      zect::zd::VolumeFromMessageParam(w);
      return LRESULT{0};
    });
    plat::SendMessage(window.GetSafeHwnd(), UM_DATA_LOADED, zect::zd::VolumeToMessageParam(volume),
                      0);
    EXPECT_TRUE(window.Is3DSceneWaiting());
    FillStudy(kDataKindPanoramic);
    plat::SendMessage(window.GetSafeHwnd(), UM_DATA_LOADED, zect::zd::VolumeToMessageParam(volume),
                      0);
    EXPECT_FALSE(window.Is3DSceneWaiting());
    plat::SendMessage(window.GetSafeHwnd(), UM_LOAD_SOLUTION, 0, 0);
    plat::test::PumpEventsFor(50);
    EXPECT_EQ(view->initCalls.load(), 1);
    log_.quitAnswer = kQuitDiscard;
    window.close();
  });
}

TEST_F(MainWindowTest, ProgressBarFollowsLoadProgressAndProgressSteps) {
  CTolvaneDlg window(RecordingServices(log_, ConfigFile()));
  RunModal(window, [&] {
    CTextProgressCtrl* bar = window.GetProgressCtrl();
    const HWND hwnd = window.GetSafeHwnd();
    EXPECT_EQ(plat::SendMessage(hwnd, UM_LOAD_PROGRESS, 5, 10), 1);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->GetPos(), 5);
    plat::SendMessage(hwnd, UM_LOAD_PROGRESS, 10, 10);
    EXPECT_FALSE(bar->isVisible());

    plat::SendMessage(hwnd, UM_PROGRESS, 0, 4);
    EXPECT_TRUE(bar->isVisible());
    int lower = 0, upper = 0;
    bar->GetRange(lower, upper);
    EXPECT_EQ(lower, 1);
    EXPECT_EQ(upper, 4);
    plat::SendMessage(hwnd, UM_PROGRESS, 1, 3);
    EXPECT_TRUE(bar->isVisible());
    plat::SendMessage(hwnd, UM_PROGRESS, 1, 4);
    EXPECT_FALSE(bar->isVisible());

    plat::SendMessage(hwnd, UM_PROGRESS_WAIT_TEXT, 0, 0);
    EXPECT_EQ(bar->GetText(), QStringLiteral("Please waiting ..."));
    log_.quitAnswer = kQuitDiscard;
    window.close();
  });
}

TEST_F(MainWindowTest, HistoryRemoveMessage) {
  CTolvaneDlg window(RecordingServices(log_, ConfigFile()));
  RunModal(window, [&] {
    const HWND hwnd = window.GetSafeHwnd();
    HistoryList& nerves = window.GetHistoryList(CTolvaneDlg::kHistoryNerves);
    nerves.Add(0, L"a");
    nerves.Add(1, L"b");
    EXPECT_EQ(plat::SendMessage(hwnd, UM_HISTORY_REMOVE, CTolvaneDlg::kHistoryNerves, -1), 0);
    EXPECT_EQ(plat::SendMessage(hwnd, UM_HISTORY_REMOVE, 2, 0), 1);  // no such list
    EXPECT_EQ(plat::SendMessage(hwnd, UM_HISTORY_REMOVE, CTolvaneDlg::kHistoryNerves, 5), 1);
    EXPECT_EQ(nerves.Count(), 2);
    EXPECT_EQ(plat::SendMessage(hwnd, UM_HISTORY_REMOVE, CTolvaneDlg::kHistoryNerves, 0), 1);
    EXPECT_EQ(nerves.Count(), 1);
    EXPECT_EQ(nerves.Entry(0), L"b");
    log_.quitAnswer = kQuitDiscard;
    window.close();
  });
}

// Quitting while the reader still works (its splash calls queued to the UI thread) ends both
// workers before the window is gone.
TEST_F(MainWindowTest, QuitWithWorkersRunningLeavesNoThreadBehind) {
  DataFolderPath = scratch_.Path().wstring();
  std::atomic<bool> readerFinished{false};
  log_.onRead = [&](zect::zd::DataReadJob& job) {
    job.Splash->Create();
    job.Splash->SetText(L"Reading data, please waiting ...");
    // Still reading when the window goes: its end cancels the read.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!job.Cancelled.load() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    job.Splash->Destroy();
    readerFinished = true;
  };
  ThreadId renderThread = 0;
  {
    CTolvaneDlg window(RecordingServices(log_, ConfigFile()));
    RunModal(window, [&] {
      renderThread = window.GetRenderThreadId();
      ASSERT_TRUE(WaitUntil([&] { return log_.reads.load() == 1; }));
      log_.quitAnswer = kQuitDiscard;
      window.close();
    });
    EXPECT_FALSE(readerFinished.load()) << "the reader should still be running at the quit";
  }
  EXPECT_TRUE(readerFinished.load());
  EXPECT_NE(renderThread, 0u);
  EXPECT_FALSE(plat::PostThreadMessage(renderThread, UM_RENDER_INIT_3D, 0, 0));
}

// Quitting during a long read cancels it: the reader sees the request and ends at its next
// file instead of keeping the process (and its single-instance lock) until the series is read.
TEST_F(MainWindowTest, QuitDuringALongReadCancelsTheRead) {
  DataFolderPath = scratch_.Path().wstring();
  std::atomic<bool> sawCancel{false};
  log_.onRead = [&](zect::zd::DataReadJob& job) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!job.Cancelled.load() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    sawCancel = job.Cancelled.load();
  };
  {
    CTolvaneDlg window(RecordingServices(log_, ConfigFile()));
    RunModal(window, [&] {
      ASSERT_TRUE(WaitUntil([&] { return log_.reads.load() == 1; }));
      log_.quitAnswer = kQuitDiscard;
      window.close();
    });
  }
  // Without the request the reader would have read on to its end before the window could go.
  EXPECT_TRUE(sawCancel.load());
}

// The controls stand in the client area below the menu bar: the tab strip is whole, the
// restore button sits in its row, the progress bar at the bottom, and no page covers the tabs.
TEST_F(MainWindowTest, ControlsAreLaidOutBelowTheMenuBar) {
  CTolvaneDlg window(RecordingServices(log_, ConfigFile()));
  RunModal(window, [&] {
    auto* menuBar = window.findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return menuBar->isVisible() && menuBar->height() > 0; }));
    PumpEventsFor(50);

    const QRect client = window.GetClientRect();
    EXPECT_EQ(client.top(), menuBar->geometry().bottom() + 1);
    EXPECT_EQ(client.bottom(), window.rect().bottom());

    CTabCtrl* tabs = window.GetTabControl();
    EXPECT_EQ(tabs->geometry(),
              QRect(client.left(), client.top(), client.width() - 168, client.height() - 30));
    auto* tabBar = tabs->findChild<QTabBar*>();
    ASSERT_NE(tabBar, nullptr);
    const QRect strip(tabBar->mapTo(&window, QPoint(0, 0)), tabBar->size());
    EXPECT_GE(strip.top(), menuBar->geometry().bottom() + 1);
    EXPECT_GE(strip.height(), tabBar->sizeHint().height());
    EXPECT_EQ(window.childAt(tabBar->tabRect(0).center() + strip.topLeft()), tabBar);

    QWidget* restore = window.GetDlgItem(CTolvaneDlg::kRestoreButtonId);
    ASSERT_NE(restore, nullptr);
    EXPECT_EQ(restore->geometry(),
              QRect(client.left() + tabs->width() - 83, client.top() + 6, 60, 24));
    EXPECT_EQ(window.GetProgressCtrl()->geometry(),
              QRect(client.left(), client.top() + client.height() - 25, client.width(), 20));

    for (TabPageDialog* page : {window.GetCtPage(), window.Get2DPage(), window.GetFilmPage()})
      EXPECT_GE(page->geometry().top(), tabBar->geometry().bottom() + 1) << page->GetIDD();

    log_.quitAnswer = kQuitDiscard;
    window.close();
  });
}

}  // namespace
