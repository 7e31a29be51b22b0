/*
 * Assembles the main window, attaches its tools and dialogs, runs it modally and then takes back
 * the process-wide registrations. The services are filled first, because the window takes them
 * over in its constructor. Their callbacks need objects that exist only later, so they capture
 * local pointers by reference and test them for null on each call. The plug-ins follow between
 * construction and DoModal, mostly as small lambdas that ask the window for its current state when
 * called.
 */
#include "app/RunMainWindow.h"

#include <ctime>
#include <optional>

#include "app/CTolvaneApp.h"
#include "app/CaptureCommands.h"
#include "app/MeasureToolsPort.h"
#include "app/crash/CrashHandler.h"
#include "app/OptionsPlugin.h"
#include "app/mainwindow/CTolvaneDlg.h"
#include "app/mainwindow/ContrastEnhancement.h"
#include "app/mainwindow/MainWindowContrastLinks.h"
#include "app/mainwindow/ProjectSolution.h"
#include "ports/TabPageDialog.h"
#include "app/mainwindow/View3DControl.h"
#include "basics/LanguageText.h"
#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "implant/StlObjectList.h"
#include "implant/VolumeSegmenter.h"
#include "implant/ui/OcclusionTest.h"
#include "implant/ui/SurfaceDialogs.h"

#include <vtkVolume.h>
#include "views/ui/ChildWnd.h"
#include "platform/ui/GlDriverWarmUp.h"
#include "platform/ui/MessageBox.h"
#include "print/compose/FilmComposer.h"
#include "print/compose/ScreenCaptureCommands.h"
#include "print/compose/ShareImage.h"
#include "basics/AppPaths.h"
#include "print/ui/CFilmPrintDialog.h"
#include "app/mainwindow/MainMenu.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/ct/ui/View3DWindow.h"
#include "workspaces/ui/WorkspacePages.h"
#include "workspaces/ui/MainDialogs.h"
#include "workspaces/ui/ViewTools.h"
#include "workspaces/ui/WorkspaceToolFactory.h"
#include "platform/core/ThreadMessageBus.h"
#include "platform/ui/QtMessageBus.h"

void RunMainWindow() {
  // Window messages travel on the Qt event loop; thread messages to the worker loops.
  plat::ThreadMessageBus workerBus;
  // Holds a pointer to workerBus, so it is declared after it and destroyed before it.
  plat::QtMessageBus bus(&workerBus);
  plat::MessageBus* previousBus = plat::CurrentMessageBus();
  plat::InstallMessageBus(&bus);
  {
    // This inner block ends before the previous bus is put back, so the window and its plug-ins
    // are destroyed while the new bus is still installed.
    MainWindowServices services = MainWindowServices::Default();
    // The application object is looked up at each call; without one the three application
    // callbacks do nothing.
    services.writeConfig = [] {
      if (CTolvaneApp* app = CTolvaneApp::Get()) app->WriteConfig();
    };
    services.startDisplayCardQuery = [] {
      if (CTolvaneApp* app = CTolvaneApp::Get()) app->StartDisplayCardQuery();
    };
    services.queryDisplayCard = [] {
      if (CTolvaneApp* app = CTolvaneApp::Get()) app->QueryDisplayCardInfo();
    };
    // Copied before makePage is replaced below: the new callback falls back on this one and would
    // otherwise call itself.
    const auto plainPages = services.makePage;
    // The main window's measurement tools, made with the window below, before its pages.
    MeasureToolsPort* measureTools = nullptr;
    // The project runs on the window, which exists only below.
    CTolvaneDlg* projectWindow = nullptr;
    // Both pointers are captured by reference, since they are still null here and get their values
    // after the window is constructed. They are declared before the window and so outlive the
    // callback it holds.
    services.makePage = [plainPages, &measureTools, &projectWindow](UINT idd,
                                                                     plat::WindowBase* tabControl) {
      if (idd == TabPageDialog::IDD_FILM_PAGE) {
        auto film = std::make_unique<CFilmPrintDialog>(&StudyInfo.Settings.FilmPrint, tabControl);
        // The path is fetched when the page asks for it, so it follows the read job of that
        // moment; without a window it is empty.
        film->SetStudyFileSource([&projectWindow] {
          return projectWindow ? projectWindow->GetReadJob().FirstSeriesFilePath : std::wstring();
        });
        return std::unique_ptr<TabPageDialog>(std::move(film));
      }
      std::unique_ptr<TabPageDialog> page = MakeWorkspacePage(idd, tabControl);
      // The CT page shows, blinks and re-projects the measurements of the main window's list.
      if (auto* ct = dynamic_cast<C3DDialog*>(page.get()); ct && measureTools) {
        ct->SetToolPorts(&measureTools->Manager(), nullptr, nullptr);
        ct->SetMeasurementList(&measureTools->Manager());
      }
      // The workspace factory is asked first; a null result means it has no page for this id, and
      // the default factory makes it.
      return page ? std::move(page) : plainPages(idd, tabControl);
    };
    services.loadSolution = [&projectWindow] {
      if (projectWindow) LoadProjectSolution(*projectWindow);
    };
    services.saveSolution = [&projectWindow] {
      if (projectWindow) SaveProjectSolution(*projectWindow);
    };
    services.projectArchive = [](const std::filesystem::path& archive) {
      CrashHandler::SetSolutionArchivePath(archive.string());
    };
    // Outlives the main window: the driver it loaded stays loaded for the views' GL windows.
    std::optional<plat::GlDriverWarmUp> glDriver;
    services.startGlDriverLoad = [&glDriver] {
      // Only the first call creates the object; repeated calls leave it as it is.
      if (!glDriver) glDriver.emplace();
    };
    WorkspaceToolFactory toolWindows;
    // Registered by address, so the factory is declared before the window and is unregistered
    // below while it still exists.
    SetPaneToolFactory(&toolWindows);
    // The services are moved from here on; code further down that needs a default value has to
    // call MainWindowServices::Default() again.
    CTolvaneDlg mainWindow(std::move(services));
    // From here the project and film callbacks find the window; before this assignment they do
    // nothing or return an empty path.
    projectWindow = &mainWindow;
    auto measure = std::make_unique<MeasureToolsPort>(mainWindow);
    // The raw pointer is kept because ownership passes to the window on the next line. It must be
    // set before the CT page is made, as makePage leaves out the measurement links while it is
    // null.
    measureTools = measure.get();
    mainWindow.SetMeasureTools(std::move(measure));
    mainWindow.SetRole(plat::WindowRole::Main);
    mainWindow.Plugins().options = MakeOptionsPlugin();
    auto dialogs = std::make_unique<MainDialogs>(mainWindow);
    // The volume is looked up at each call instead of being captured, so the dialogs do not hold
    // on to an earlier one.
    dialogs->Surfaces().SetCtImageProp(
        [&mainWindow]() -> vtkProp* { return mainWindow.GetSmartVolume(); });
    mainWindow.Plugins().dialogs = std::move(dialogs);
    mainWindow.Plugins().viewTools = MakeViewTools(mainWindow);
    mainWindow.Plugins().stlObjects = std::make_unique<StlObjectList>();
    OcclusionTest::Links occlusion;
    occlusion.main = &mainWindow;
    // The pane is the parent of the 3D view; with no 3D window, or a parent that is not a
    // ChildWnd, the call has no effect.
    occlusion.setPaneKind = [](int kind) {
      vtkMFCWindowZE* view = View3DWindow.data();
      auto* pane = view ? dynamic_cast<ChildWnd*>(view->GetParentWindow()) : nullptr;
      if (pane) pane->SetPaneKind(kind);
    };
    // This link and the next two read the live values at each call, so a changed threshold,
    // setting or render type reaches the test without a new setup.
    occlusion.boneThreshold = [] { return BoneThreshold.load(); };
    occlusion.vrRampStart = [] { return StudyInfo.Settings.MODEL_POSITION_VR_3D[0]; };
    occlusion.renderMode = [&mainWindow] { return mainWindow.GetCurrent3DRenderType(); };
    mainWindow.Plugins().occlusion = std::make_unique<OcclusionTest>(std::move(occlusion));
    mainWindow.Plugins().makeAirwaySegmenter = [](vtkImageData* volume) {
      return std::make_unique<VolumeSegmenter>(volume);
    };
    MapCaptureCommands(mainWindow, [&mainWindow] { OnScreenCapture(mainWindow.GetSafeHwnd()); });
    // The links are given by position: their order has to match FilmComposerLinks, and callbacks
    // of the same signature could be swapped without a compile error.
    mainWindow.Plugins().viewExport = std::make_unique<FilmComposer>(FilmComposerLinks{
        [&mainWindow] { return mainWindow.FilmPage(); },
        [&mainWindow] { return mainWindow.CtPage(); },
        [&mainWindow]() -> vtkRenderer* {
          // The 3D view control is attached only further down, so a null control is answered with
          // a null renderer.
          I3DViewControl* view = mainWindow.Get3DViewControl();
          return view ? view->Renderer() : nullptr;
        },
        [measureTools]() -> const MeasureToolManager* { return &measureTools->Manager(); },
        [&mainWindow] { mainWindow.ShowTabPage(1); },
        [&mainWindow] {
          plat::Menu print = mainWindow.GetMenu().GetSubMenu(kMenuPrint);
          // A missing print menu is treated like a missing item. That value is ruled out before
          // the bit test, because it may itself contain the MF_CHECKED bit and would then read as
          // a ruler switched on.
          const UINT state =
              print.IsNull() ? MENU_ITEM_NOT_FOUND : print.GetMenuState(ID_SHOW_RULER, MF_BYCOMMAND);
          return state != MENU_ITEM_NOT_FOUND && (state & MF_CHECKED) != 0;
        },
        [&mainWindow](const wchar_t* key) {
          plat::MessageBox(mainWindow.GetSafeHwnd(), LoadLangString(key), std::wstring(), MB_OK);
        },
        [&mainWindow](const std::int16_t* pixels, int columns, int rows, const std::wstring& label,
                      bool is3D, std::wstring* why) {
          // The context is built anew for each shared image, so series file, data class and time
          // belong to that moment. localtime_r writes straight into the context and uses no shared
          // static buffer.
          ShareContext context;
          context.seriesFile = mainWindow.GetReadJob().FirstSeriesFilePath;
          context.dataClass = mainWindow.GetReadJob().DataClassText;
          context.dataFolder = AppPaths::GetDataPath();
          context.settings = &StudyInfo.Settings;
          const std::time_t now = std::time(nullptr);
          localtime_r(&now, &context.now);
          return ShareImageToDatabase({pixels, columns, rows, label, is3D}, context, why);
        },
        [&mainWindow] { return mainWindow.Page2D(); },
        [&mainWindow](const std::wstring& text) {
          // Shows the text as it comes, while the message link above takes a language key and
          // looks its text up.
          plat::MessageBox(mainWindow.GetSafeHwnd(), text, std::wstring(), MB_OK);
        }});
    mainWindow.SetContrastEnhancement(
        std::make_unique<ContrastEnhancement>(MainWindowContrastLinks(mainWindow)));
    View3DControl::Links view3D;
    view3D.window = &mainWindow;
    view3D.view = [] { return View3DWindow.data(); };
    // Taken from a fresh default set, since the local services were moved into the window.
    view3D.configFile = MainWindowServices::Default().configFilePath;
    view3D.showMessage = [&mainWindow](const wchar_t* key) {
      plat::MessageBox(mainWindow.GetSafeHwnd(), LoadLangString(key),
                       LoadLangString(L"IDD102_Title"), MB_OK);
    };
    mainWindow.Set3DViewControl(std::make_unique<View3DControl>(view3D));
    // Blocks until the window closes, so whatever the window needs while running has to be
    // attached above.
    mainWindow.DoModal();
    SetPaneToolFactory(nullptr);
  }
  // Both buses are locals of this function; the earlier one must be current again before they are
  // destroyed, or the installed pointer would dangle.
  plat::InstallMessageBus(previousBus);
}
