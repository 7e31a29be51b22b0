#include "app/RunMainWindow.h"

#include "app/CTolvaneApp.h"
#include "app/mainwindow/CTolvaneDlg.h"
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
    CTolvaneDlg mainWindow(std::move(services));
    mainWindow.SetRole(plat::WindowRole::Main);
    mainWindow.DoModal();
  }
  plat::InstallMessageBus(previousBus);
}
