#pragma once
// Runs the main window modally in a GUI test: a script runs once the window is shown;
// services record what the window asked of its surroundings.
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "basics/AppConfig.h"
#include "basics/StudyInfo.h"
#include "app/mainwindow/CTolvaneDlg.h"
#include "app/ui/CCQuitDlg.h"
#include "data/DataReadJob.h"
#include "platform/ui/GuiTestApp.h"

struct ServiceLog {
  int quitAnswer = kQuitStay;
  std::vector<std::string> calls;  ///< "ask", "save", "write" in order
  std::atomic<int> reads{0};
  std::atomic<int> adapterQueries{0};  ///< the start timer's tick asks the adapter once
  std::wstring readFolder;
  HWND readReceiver = 0;
  std::vector<int> exitCodes;
  /// Runs on the reading thread after the call is counted.
  std::function<void(zect::zd::DataReadJob&)> onRead;
};

/// Services that record into log; writeConfig writes the settings to configFile.
inline MainWindowServices RecordingServices(ServiceLog& log, std::filesystem::path configFile) {
  MainWindowServices services;
  services.askQuit = [&log](plat::WindowBase*) {
    log.calls.push_back("ask");
    return log.quitAnswer;
  };
  services.saveSolution = [&log] { log.calls.push_back("save"); };
  services.writeConfig = [&log, configFile] {
    log.calls.push_back("write");
    WriteAppConfig(configFile.wstring(), StudyInfo);
  };
  services.configFilePath = [configFile] { return configFile.wstring(); };
  services.readData = [&log](zect::zd::DataReadJob& job) {
    log.readFolder = job.ReadFolderPath;
    log.readReceiver = job.MainWindow;
    ++log.reads;
    if (log.onRead) log.onRead(job);
  };
  services.exitProcess = [&log](int code) { log.exitCodes.push_back(code); };
  services.startDisplayCardQuery = [&log] { ++log.adapterQueries; };
  return services;
}

/// Runs window modally; script runs once the window is visible. A script that leaves the
/// window open fails the test and the run is ended. Returns DoModal's result.
inline int RunModal(CTolvaneDlg& window, const std::function<void()>& script) {
  // The script starts inside the modal loop, after the whole initialisation.
  QTimer starter;
  starter.setInterval(10);
  QObject::connect(&starter, &QTimer::timeout, [&window, &script, &starter] {
    if (!window.IsModalRunning()) return;
    starter.stop();
    EXPECT_TRUE(plat::test::WaitUntil([&window] { return window.isVisible(); }));
    script();
    if (window.isVisible()) {
      ADD_FAILURE() << "the script left the window open";
      window.done(-99);
    }
  });
  starter.start();
  return window.DoModal();
}
