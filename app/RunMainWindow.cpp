#include "app/RunMainWindow.h"

#include "app/CTolvaneApp.h"
#include "app/MeasureToolsPort.h"
#include "app/OptionsPlugin.h"
#include "app/mainwindow/CTolvaneDlg.h"
#include "app/mainwindow/ContrastEnhancement.h"
#include "app/mainwindow/MainWindowContrastLinks.h"
#include "app/mainwindow/ProjectSolution.h"
#include "app/ports/TabPageDialog.h"
#include "app/mainwindow/View3DControl.h"
#include "app/core/LanguageText.h"
#include "app/core/AppGlobals.h"
#include "app/core/StudyInfo.h"
#include "implant/StlObjectList.h"
#include "implant/VolumeSegmenter.h"
#include "implant/ui/OcclusionTest.h"
#include "implant/ui/SurfaceDialogs.h"

#include <vtkVolume.h>
#include "views/ui/ChildWnd.h"
#include "platform/ui/MessageBox.h"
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
  plat::QtMessageBus bus(&workerBus);
  plat::MessageBus* previousBus = plat::CurrentMessageBus();
  plat::InstallMessageBus(&bus);
  {
    MainWindowServices services = MainWindowServices::Default();
    services.writeConfig = [] {
      if (CTolvaneApp* app = CTolvaneApp::Get()) app->WriteConfig();
    };
    const auto plainPages = services.makePage;
    // The main window's measurement tools, made with the window below, before its pages.
    MeasureToolsPort* measureTools = nullptr;
    services.makePage = [plainPages, &measureTools](UINT idd, plat::WindowBase* tabControl) {
      std::unique_ptr<TabPageDialog> page = MakeWorkspacePage(idd, tabControl);
      // The CT page shows, blinks and re-projects the measurements of the main window's list.
      if (auto* ct = dynamic_cast<C3DDialog*>(page.get()); ct && measureTools) {
        ct->SetToolPorts(&measureTools->Manager(), nullptr, nullptr);
        ct->SetMeasurementList(&measureTools->Manager());
      }
      return page ? std::move(page) : plainPages(idd, tabControl);
    };
    // The project runs on the window, which exists only below.
    CTolvaneDlg* projectWindow = nullptr;
    services.loadSolution = [&projectWindow] {
      if (projectWindow) LoadProjectSolution(*projectWindow);
    };
    services.saveSolution = [&projectWindow] {
      if (projectWindow) SaveProjectSolution(*projectWindow);
    };
    WorkspaceToolFactory toolWindows;
    SetPaneToolFactory(&toolWindows);
    CTolvaneDlg mainWindow(std::move(services));
    projectWindow = &mainWindow;
    auto measure = std::make_unique<MeasureToolsPort>(mainWindow);
    measureTools = measure.get();
    mainWindow.SetMeasureTools(std::move(measure));
    mainWindow.SetRole(plat::WindowRole::Main);
    mainWindow.Plugins().options = MakeOptionsPlugin();
    auto dialogs = std::make_unique<MainDialogs>(mainWindow);
    dialogs->Surfaces().SetCtImageProp(
        [&mainWindow]() -> vtkProp* { return mainWindow.GetSmartVolume(); });
    mainWindow.Plugins().dialogs = std::move(dialogs);
    mainWindow.Plugins().viewTools = MakeViewTools(mainWindow);
    mainWindow.Plugins().stlObjects = std::make_unique<StlObjectList>();
    OcclusionTest::Links occlusion;
    occlusion.main = &mainWindow;
    occlusion.setPaneKind = [](int kind) {
      vtkMFCWindowZE* view = View3DWindow.data();
      auto* pane = view ? dynamic_cast<ChildWnd*>(view->GetParentWindow()) : nullptr;
      if (pane) pane->SetPaneKind(kind);
    };
    occlusion.boneThreshold = [] { return BoneThreshold.load(); };
    occlusion.vrRampStart = [] { return StudyInfo.Settings.MODEL_POSITION_VR_3D[0]; };
    occlusion.renderMode = [&mainWindow] { return mainWindow.GetCurrent3DRenderType(); };
    mainWindow.Plugins().occlusion = std::make_unique<OcclusionTest>(std::move(occlusion));
    mainWindow.Plugins().makeAirwaySegmenter = [](vtkImageData* volume) {
      return std::make_unique<VolumeSegmenter>(volume);
    };
    mainWindow.SetContrastEnhancement(
        std::make_unique<ContrastEnhancement>(MainWindowContrastLinks(mainWindow)));
    View3DControl::Links view3D;
    view3D.window = &mainWindow;
    view3D.view = [] { return View3DWindow.data(); };
    view3D.configFile = MainWindowServices::Default().configFilePath;
    view3D.showMessage = [&mainWindow](const wchar_t* key) {
      plat::MessageBox(mainWindow.GetSafeHwnd(), LoadLangString(key),
                       LoadLangString(L"IDD102_Title"), MB_OK);
    };
    mainWindow.Set3DViewControl(std::make_unique<View3DControl>(view3D));
    mainWindow.DoModal();
    SetPaneToolFactory(nullptr);
  }
  plat::InstallMessageBus(previousBus);
}
