#pragma once
// What the main window asks of its surroundings. The program fills it from the
// application object (RunMainWindow); tests replace each part.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/WinTypes.h"

class TabPageDialog;
namespace plat {
class WindowBase;
}
namespace zect::zd {
struct DataReadJob;
}

struct MainWindowServices {
  /// The quit question; returns kQuitSave, kQuitDiscard or kQuitStay (CCQuitDlg.h).
  /// Default: the quit dialog 252, modal on owner.
  std::function<int(plat::WindowBase* owner)> askQuit;
  /// Writes the settings to the configuration file (CTolvaneApp::WriteConfig); empty:
  /// nothing is written.
  std::function<void()> writeConfig;
  /// Saves the implant project of the loaded data set; empty while no project model exists.
  std::function<void()> saveSolution;
  /// Loads the implant project of the loaded data set (UM_LOAD_SOLUTION); empty: nothing.
  std::function<void()> loadSolution;
  /// Told the local project archive of the loaded data set whenever it is known: with a new
  /// data set and before each project load or save; an empty path once the window ends. The
  /// program tells the crash handler, which sets that archive aside. Empty: nobody is told.
  std::function<void(const std::filesystem::path& archive)> projectArchive;
  /// The configuration file that the graphics-memory failure turns SHOW_3D_MODEL off in.
  /// Default: the install root's "Config/Tolvane.cfg".
  std::function<std::wstring()> configFilePath;
  /// Starts the graphics memory query, which then runs beside the data read
  /// (CTolvaneApp::StartDisplayCardQuery); empty: nothing is asked.
  std::function<void()> startDisplayCardQuery;
  /// Waits for that query and fills DISPLAY_MEMORY (CTolvaneApp::QueryDisplayCardInfo); empty:
  /// the setting stays as read.
  std::function<void()> queryDisplayCard;
  /// Starts loading the GL driver beside the rest of the start; called once the main window's
  /// own thread runs (a driver load holds the loader's lock, and a thread started meanwhile
  /// waits for it). Empty: the first GL window loads it.
  std::function<void()> startGlDriverLoad;
  /// Reads the data folder on the calling (reading) thread. Default: ReadDataInThread.
  std::function<void(zect::zd::DataReadJob& job)> readData;
  /// Makes the tab page of a dialog number (135 CT, 134 2D, 207 film) inside the tab
  /// control. Default: a plain page; the program puts the workspace pages' factory in front.
  std::function<std::unique_ptr<TabPageDialog>(UINT idd, plat::WindowBase* tabControl)> makePage;
  /// Ends the process with the code after a fatal message. Default: immediate exit.
  std::function<void(int exitCode)> exitProcess;

  /// The services of the real program (writeConfig and saveSolution stay empty).
  static MainWindowServices Default();
};
