#pragma once
// What the implant dialog tests share: a recording main window with an implant manager and a
// tool panel, the demo library in a scratch install root, and an answerer of message boxes.
#include <QAbstractButton>
#include <QMessageBox>

#include <filesystem>
#include <string>
#include <vector>

#include "basics/AppGlobals.h"
#include "ports/CtPagePort.h"
#include "ports/MainWindowPlugins.h"
#include "ports/MainWindowPort.h"
#include "ports/View3DPort.h"
#include "implant/ImplantManager.h"
#include "implant/ImplantTestScene.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/ModalAnswerer.h"
#include "platform/ui/Window.h"
#include "support/ScratchFolder.h"
#include "tools/DemoImplantLibrary.h"

/// Records the buttons shown pressed.
struct RecordingToolPanel : IToolPanel {
  std::vector<std::pair<int, bool>> pressed;
  void InitToolBar() override {}
  void InitGroups() override {}
  void ShowPanelGroups(int) override {}
  void ResetMeasureButtons() override {}
  void EnablePanelControls() override {}
  void InitWindowLevelSlider() override {}
  void SetButtonPressed(int id, bool on) override { pressed.emplace_back(id, on); }
};

/// The main window as the dialogs reach it: records UM_IMPLANT_CHOSEN, UM_IMPLANTS_CHANGED, the
/// commands it receives and list refreshes.
class RecordingMainWindow : public plat::Window, public IMainWindow {
 public:
  RecordingMainWindow() {
    SetRole(plat::WindowRole::Main);
    MapMessage(UM_IMPLANT_CHOSEN, [this](WPARAM, LPARAM) {
      ++chosen;
      return LRESULT(1);
    });
    MapMessage(UM_IMPLANTS_CHANGED, [this](WPARAM, LPARAM) {
      ++implantsChanged;
      return LRESULT(1);
    });
  }
  plat::WindowBase* Window() override { return this; }
  ICtPage* CtPage() const override { return nullptr; }
  vtkImageData* GetVolume() const override { return volume; }
  I3DViewControl* Get3DViewControl() const override { return nullptr; }
  IToolPanel* GetToolPanel() const override { return const_cast<RecordingToolPanel*>(&panel); }
  MainWindowPlugins& Plugins() override { return plugins; }
  ImplantManager* GetImplantManager() const override { return const_cast<ImplantManager*>(&implants); }
  void RefreshImplantList() override { ++listRefreshes; }

  int chosen = 0, implantsChanged = 0, listRefreshes = 0;
  std::vector<UINT> commands;
  vtkImageData* volume = nullptr;
  RecordingToolPanel panel;
  MainWindowPlugins plugins;
  RecordingImplantHost host;
  ImplantManager implants{host};

 protected:
  bool OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return true;
  }
};

/// A scratch install root: "Implant/" (the demo library when asked) and "Config/Tolvane.cfg".
struct ScratchInstall {
  explicit ScratchInstall(bool demo = true) {
    std::filesystem::create_directories(folder.Path() / "Config");
    std::string error;
    if (demo) EXPECT_TRUE(WriteImplantLibrary(folder.Path() / "Implant", true, error)) << error;
  }
  std::wstring Root() const { return folder.Path().wstring(); }
  std::wstring Config() const { return (folder.Path() / "Config" / "Tolvane.cfg").wstring(); }
  ScratchFolder folder{"tolvane-implantdlg"};
};

using plat::test::BoxAnswerer;
