#pragma once
// Recording services whose pages are the real workspace pages (CT, X-ray), for tests of a
// page inside the main window.
#include <filesystem>
#include <memory>

#include "app/mainwindow/MainWindowHarness.h"
#include "workspaces/ui/WorkspacePages.h"

inline MainWindowServices WorkspacePageServices(ServiceLog& log,
                                                const std::filesystem::path& configFile) {
  MainWindowServices services = RecordingServices(log, configFile);
  services.makePage = [](UINT idd, plat::WindowBase* tab) {
    std::unique_ptr<TabPageDialog> page = MakeWorkspacePage(idd, tab);
    return page ? std::move(page) : std::make_unique<TabPageDialog>(idd, tab);
  };
  return services;
}
