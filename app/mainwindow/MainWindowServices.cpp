/*
 * Fills in the services that need no application object. The rest stay empty functions, and since
 * calling an empty std::function throws, callers must test those first.
 */
#include "app/mainwindow/MainWindowServices.h"

#include <cstdio>
#include <cstdlib>

#include "basics/AppPaths.h"
#include "ports/TabPageDialog.h"
#include "app/ui/CCQuitDlg.h"
#include "data/DataReadJob.h"
#include "data/ReadDataInThread.h"

MainWindowServices MainWindowServices::Default() {
  MainWindowServices services;
  services.askQuit = [](plat::WindowBase* owner) {
    CCQuitDlg quit(owner);
    quit.DoModal();
    return quit.GetAnswer();
  };
  services.configFilePath = [] { return AppPaths::GetConfigFilePath(); };
  services.readData = [](zect::zd::DataReadJob& job) { (void)zect::zd::ReadDataInThread(job); };
  services.makePage = [](UINT idd, plat::WindowBase* tabControl) -> std::unique_ptr<TabPageDialog> {
    return std::make_unique<TabPageDialog>(idd, tabControl);
  };
  // _Exit runs no destructors or exit handlers and need not flush streams, so fflush(nullptr)
  // writes out pending output first.
  services.exitProcess = [](int exitCode) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
  };
  return services;
}
