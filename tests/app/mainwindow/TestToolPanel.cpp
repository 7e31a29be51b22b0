// The tool panel and the commands of the main window, driven through the real window
// with recording pages and plug-ins.
#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <vtkActor.h>
#include <vtkImageData.h>
#include <vtkNew.h>

#include <array>
#include "views/volume/vtkZeSmartVolumeMapper.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>

#include "MainWindowHarness.h"
#include "MainWindowTestEnv.h"
#include "basics/AppGlobals.h"
#include "basics/AppPaths.h"
#include "platform/core/Paths.h"
#include "basics/LanguageText.h"
#include "app/mainwindow/CTabCtrl.h"
#include "app/mainwindow/MainCommands.h"
#include "app/mainwindow/MainMenu.h"
#include "ports/CtPagePort.h"
#include "ports/FilmPort.h"
#include "ports/MainDialogsPort.h"
#include "ports/MainWindowPlugins.h"
#include "ports/MainWindowPort.h"
#include "ports/MeasurePort.h"
#include "ports/SurfacePorts.h"
#include "ports/View3DPort.h"
#include "ports/XrayPagePort.h"
#include "app/mainwindow/PanelMath.h"
#include "ports/TabPageDialog.h"
#include "app/mainwindow/ToolPanel.h"
#include "basics/ui/CGroup.h"
#include "implant/ui/CImplantLibDlg.h"
#include "implant/ui/ImplantDialogs.h"
#include "data/CurrentVolume.h"
#include "views/ViewPickInfo.h"
#include "platform/core/MessageBus.h"
#include "platform/core/MessageThread.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CRangeSlider.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/ModalAnswerer.h"
#include "platform/ui/QtTranslation.h"
#include "support/QtTranslations.h"
#include "support/ScratchFolder.h"
#include "views/ViewMouseMode.h"

namespace {

using Calls = std::vector<std::string>;

// Stands in for the CT page and writes what reaches it into the call list of the rig. All
// recorders share that one list, so a test can compare the order of calls across pages and
// plug-ins. Direct calls are noted by a short name, while messages are noted as "page", the name
// and both parameters, for example "page window level 400 200".
class RecordingCtPage final : public TabPageDialog, public ICtPage {
 public:
  RecordingCtPage(UINT idd, plat::WindowBase* tab, Calls& calls)
      : TabPageDialog(idd, tab), calls_(calls) {
    for (auto [message, name] : {std::pair{UM_PAN_DRAW_START, "pan draw start"},
                                 {UM_PAN_DRAW_STOP, "pan draw stop"},
                                 {UM_PAN_ADJUST, "pan adjust"},
                                 {UM_PAN_DELETE, "pan delete"},
                                 {UM_3D_SLICE_PLANES, "slice planes"},
                                 {UM_WINDOW_LEVEL, "window level"}}) {
      // The handler outlives this loop and needs its own copy of the text; before C++20 a lambda
      // cannot capture a structured binding such as name anyway.
      const std::string text = name;
      MapMessage(message, [this, text](WPARAM w, LPARAM l) {
        // Both parameters are printed as signed numbers, so a centre of -500 reads "-500" and not
        // as a huge unsigned value.
        calls_.push_back("page " + text + " " + std::to_string(static_cast<long long>(w)) + " " +
                         std::to_string(static_cast<long long>(l)));
        return LRESULT(0);
      });
    }
  }
  void SetCursorWidgetEnabled(bool) override {}
  void UpdatePanCurveWidget() override {}
  void Attach3DView() override {}
  void RenderViews() override { calls_.push_back("render views"); }
  void SetInteractionMode(int mode) override {
    calls_.push_back("ct mode " + std::to_string(mode));
  }
  void SetInverseVideo(bool inverse) override {
    calls_.push_back(inverse ? "ct inverse" : "ct normal");
  }
  bool IsCrossMarkerEnabled(int view) const override { return markers[view]; }
  void SetCrossMarkerEnabled(int view, bool enabled) override { markers[view] = enabled; }
  void StopCurveDrawing() override { calls_.push_back("stop curve drawing"); }
  void StartCurveDrawing() override { calls_.push_back("start curve drawing"); }
  ThreadId SliceThreadId(int view) const override { return threads[view]; }
  void ResetViews() override { calls_.push_back("reset views"); }
  void UpdateViewMeasurements(int viewId) override {
    calls_.push_back("measurements " + std::to_string(viewId));
  }
  void AutoDetectArchCurve() override { calls_.push_back("arch"); }
  void LeaveObliqueLayout() override { calls_.push_back("leave oblique"); }
  void SetShareButton(bool shown) override {
    calls_.push_back(shown ? "ct share on" : "ct share off");
  }
  void UpdateButtonTips() override { calls_.push_back("ct tips"); }
  // The pointers are only compared by the tests; the page does not take a reference on the props.
  void AddSliceViewProp(vtkProp* prop) override { sliceProps.push_back(prop); }
  std::vector<vtkProp*> sliceProps;

  bool markers[3] = {true, true, true};
  // These stay 0 until a test stores the ids of its own message threads, as the window/level test
  // does.
  ThreadId threads[3] = {0, 0, 0};

 private:
  Calls& calls_;
};

// The 2D counterpart of the CT recorder, with entries that start with "2d". The window asks it for
// LensMode and IsPseudoColorOn, so a test steers the window's behaviour through the two public
// fields.
class Recording2DPage final : public TabPageDialog, public I2DPage {
 public:
  Recording2DPage(UINT idd, plat::WindowBase* tab, Calls& calls)
      : TabPageDialog(idd, tab), calls_(calls) {
    MapMessage(UM_LENS_HOVER, [this](WPARAM, LPARAM) {
      calls_.push_back("2d lens hover");
      return LRESULT(0);
    });
    MapMessage(UM_PSEUDO_COLOR, [this](WPARAM w, LPARAM) {
      calls_.push_back("2d pseudo colour " + std::to_string(w));
      return LRESULT(0);
    });
  }
  void RenderViews() override {}
  void SetInteractionMode(int mode) override {
    calls_.push_back("2d mode " + std::to_string(mode));
  }
  void SetInvert(bool inverse) override { calls_.push_back(inverse ? "2d invert" : "2d normal"); }
  void ResetCamera() override { calls_.push_back("2d reset camera"); }
  void SetWindowLevel(double width, double centre) override {
    // The casts drop the fraction, so this entry cannot show whether the page received a
    // fractional width or centre.
    calls_.push_back("2d window " + std::to_string(int(width)) + " " + std::to_string(int(centre)));
  }
  int LensMode() const override { return lensMode; }
  bool IsPseudoColorOn() const override { return pseudoColour; }
  void ApplyLensLanguage() override { calls_.push_back("2d lens language"); }
  void UpdateButtonTips() override { calls_.push_back("2d tips"); }
  void SetShareButton(bool shown) override {
    calls_.push_back(shown ? "2d share on" : "2d share off");
  }
  int lensMode = 0;
  bool pseudoColour = false;

 private:
  Calls& calls_;
};

class RecordingFilmPage final : public TabPageDialog, public IFilmPage {
 public:
  RecordingFilmPage(UINT idd, plat::WindowBase* tab, Calls& calls)
      : TabPageDialog(idd, tab), calls_(calls) {}
  void SetInvertedBackground(bool on) override {
    calls_.push_back(on ? "film inverted" : "film normal");
  }
  void ApplyLanguage() override { calls_.push_back("film language"); }

 private:
  Calls& calls_;
};

class RecordingMeasure final : public IMeasureTools {
 public:
  explicit RecordingMeasure(Calls& calls) : calls_(calls) {}
  void CancelTool() override { calls_.push_back("measure cancel"); }
  void Undo() override { calls_.push_back("measure undo"); }
  void Redo() override { calls_.push_back("measure redo"); }
  void RemoveAll() override { calls_.push_back("measure remove all"); }
  void Create3DDistance() override { calls_.push_back("3D distance"); }
  void Create3DAngle() override { calls_.push_back("3D angle"); }

 private:
  Calls& calls_;
};

class Recording3DView final : public I3DViewControl {
 public:
  explicit Recording3DView(Calls& calls) : calls_(calls) {}
  void Init3DActor() override {}
  void SetupVoiBox() override {}
  // There is no renderer behind this double, so commands and transfer function rebuilds are
  // recorded without drawing anything.
  vtkRenderer* Renderer() override { return nullptr; }
  void Render() override { calls_.push_back("3d render"); }
  void OnCommand(UINT id) override { calls_.push_back("3d command " + std::to_string(id)); }
  void Rebuild3DTransferFunctions() override { calls_.push_back("3d transfer"); }

 private:
  Calls& calls_;
};

class RecordingOptions final : public IOptionsDialog {
 public:
  explicit RecordingOptions(Calls& calls) : calls_(calls) {}
  int DoModal(plat::WindowBase*) override {
    calls_.push_back("options");
    // The switch flips while the dialog is open, as a user's choice would. The result is 1 in both
    // cases, so a caller can tell a change only by comparing the setting before and after.
    if (flipShare) StudyInfo.Settings.ENABLE_SHARE_DATA = !StudyInfo.Settings.ENABLE_SHARE_DATA;
    return 1;
  }
  bool flipShare = false;

 private:
  Calls& calls_;
};

class RecordingOcclusion final : public IOcclusionTest {
 public:
  explicit RecordingOcclusion(Calls& calls) : calls_(calls) {}
  void StartJawSeparation(plat::WindowBase*) override {
    calls_.push_back("jaw separation");
    // The separation counts as done at once. JawsSeparated answers true from here on, which is
    // what the slice test command depends on: before it the command shows a message, after it the
    // test starts.
    separated = true;
  }
  bool JawsSeparated() const override { return separated; }
  void StartSliceTest() override { calls_.push_back("slice test on"); }
  void StopSliceTest() override { calls_.push_back("slice test off"); }
  void ComputeDistanceMap() override { calls_.push_back("distance map"); }
  int PickIndex() const override { return pickIndex; }
  vtkProp* PickSurface() const override { return surface; }
  void SetPickedPoint(int index, const double p[3]) override {
    // The index is stored in front of the point, so index 1 with (1, 2, 3) is kept as {1, 1, 2,
    // 3}.
    picked = {double(index), p[0], p[1], p[2]};
  }
  bool separated = false;
  int pickIndex = -1;
  vtkNew<vtkActor> surface;
  std::array<double, 4> picked{};

 private:
  Calls& calls_;
};

class RecordingViewTools final : public IViewTools {
 public:
  explicit RecordingViewTools(Calls& calls) : calls_(calls) {}
  void EndMagnifier() override { calls_.push_back("end magnifier"); }
  void ToggleAirway() override { calls_.push_back("airway"); }
  void OnToothOutline(bool pressed) override {
    calls_.push_back(pressed ? "tooth outline on" : "tooth outline off");
  }

 private:
  Calls& calls_;
};

class RecordingDialogs final : public IMainDialogs {
 public:
  explicit RecordingDialogs(Calls& calls) : calls_(calls) {}
  void ShowPanCurveList(plat::WindowBase*) override { calls_.push_back("pan list"); }
  void ShowNerveList(plat::WindowBase*) override { calls_.push_back("nerve list"); }

 private:
  Calls& calls_;
};

// The main window with recording pages and plug-ins; the script runs inside its modal loop.
class PanelRig {
 public:
  // Resets the study and stores the data kind before the window is built, then replaces the
  // measure tools, the 3D view and the plug-ins with recorders. The window owns these doubles; the
  // rig keeps plain pointers to the ones that tests steer, and they are valid only as long as the
  // window lives.
  explicit PanelRig(int dataKind = kDataKindCT) {
    ResetStudy();
    UseSourceLanguageFile();
    CurrentTool.store(0);
    StudyInfo.DataKind = dataKind;
    MainWindowServices services = RecordingServices(log_, scratch.Path() / "Tolvane.cfg");
    // Called by the window when it wants a page, so ctPage and page2D are null until then. Any id
    // other than the CT and 2D page gets the film recorder.
    services.makePage = [this](UINT idd, plat::WindowBase* tab) -> std::unique_ptr<TabPageDialog> {
      if (idd == TabPageDialog::IDD_CT_PAGE) {
        auto page = std::make_unique<RecordingCtPage>(idd, tab, calls);
        ctPage = page.get();
        return page;
      }
      if (idd == TabPageDialog::IDD_2D_PAGE) {
        auto page = std::make_unique<Recording2DPage>(idd, tab, calls);
        page2D = page.get();
        return page;
      }
      auto page = std::make_unique<RecordingFilmPage>(idd, tab, calls);
      return page;
    };
    window = std::make_unique<CTolvaneDlg>(std::move(services));
    window->SetMeasureTools(std::make_unique<RecordingMeasure>(calls));
    window->Set3DViewControl(std::make_unique<Recording3DView>(calls));
    auto options = std::make_unique<RecordingOptions>(calls);
    optionsDialog = options.get();
    window->Plugins().options = std::move(options);
    auto occlusion = std::make_unique<RecordingOcclusion>(calls);
    occlusionTest = occlusion.get();
    window->Plugins().occlusion = std::move(occlusion);
    window->Plugins().viewTools = std::make_unique<RecordingViewTools>(calls);
    window->Plugins().dialogs = std::make_unique<RecordingDialogs>(calls);
    // The window hands out the interface; the tests need the concrete panel for its buttons,
    // sliders and groups. Run checks the cast before it uses the result.
    panel = dynamic_cast<ToolPanel*>(window->GetToolPanel());
  }
  ~PanelRig() {
    // The window has to go first. Its services refer to log_, which is declared after the window
    // and would otherwise be destroyed before it, and the globals reset below should not change
    // under a living window.
    window.reset();
    ResetStudy();
    // A language switch gave Qt's own texts its language too.
    plat::UseQtTranslation(QString());
    CurrentTool.store(0);
  }

  void Run(const std::function<void()>& script) {
    ASSERT_NE(panel, nullptr);
    RunModal(*window, [&] {
      // Installed at the start of every run, so a test that wants its own showMessage has to set
      // it inside the script; one set earlier would be replaced here.
      panel->Commands().services.showMessage =
          [this](const std::wstring& text, const std::wstring&) { messages.push_back(text); };
      script();
      // The answer is set before closing so that the quit question does not hold up the modal
      // loop. A failed ASSERT in the script returns from the script alone, so the window still
      // closes and Run comes back.
      log_.quitAnswer = kQuitDiscard;
      window->close();
    });
  }

  /// A menu command, a click on a button (which toggles a check box first), or a toggle: the
  /// click of a check box that is disabled until data is shown.
  void Do(const std::string& step) {
    // The number is whatever follows the first space: "click 1022" gives 1022. A step without a
    // number makes stoi throw. Words other than "toggle" and "click" are treated as a menu
    // command.
    const UINT id = static_cast<UINT>(std::stoi(step.substr(step.find(' ') + 1)));
    if (step.rfind("toggle", 0) == 0) {
      // QAbstractButton::click does nothing on a disabled button, so the new check state is set by
      // hand and the command is sent directly.
      panel->SetPressed(static_cast<int>(id), !panel->IsPressed(static_cast<int>(id)));
      plat::SendMessage(window->GetSafeHwnd(), WM_COMMAND, id, 0);
    } else if (step.rfind("click", 0) == 0) {
      auto* button = dynamic_cast<QAbstractButton*>(window->GetDlgItem(static_cast<int>(id)));
      ASSERT_NE(button, nullptr) << step;
      button->click();
    } else {
      plat::SendMessage(window->GetSafeHwnd(), WM_COMMAND, id, 0);
    }
    plat::test::PumpEventsFor(5);
  }

  bool Ticked(int buttonId, UINT item) const {
    plat::Menu menu = buttonId ? panel->Button(buttonId)->GetMenu() : window->GetMenu();
    const UINT state = menu.GetMenuState(item, MF_BYCOMMAND);
    // An item that is not in the menu counts as not ticked. A check for an unticked item therefore
    // does not prove that the item exists.
    return state != MENU_ITEM_NOT_FOUND && (state & MF_CHECKED);
  }

  /// An implant chosen to plant, as the library or a tooth outline chooses one: the implant
  /// tool's button then takes the tool.
  void ChooseImplant() {
    window->GetImplantDialogs()->Library().SetGenericImplant(4, 4, 10, RGB(255, 0, 0), true);
    plat::SendMessage(window->GetSafeHwnd(), UM_IMPLANT_CHOSEN, 0, 0);
  }

  bool Has(const std::string& call) const {
    return std::find(calls.begin(), calls.end(), call) != calls.end();
  }

  ScratchFolder scratch{"tolvane-toolpanel"};
  Calls calls;
  std::vector<std::wstring> messages;
  std::unique_ptr<CTolvaneDlg> window;
  ToolPanel* panel = nullptr;
  RecordingCtPage* ctPage = nullptr;
  Recording2DPage* page2D = nullptr;
  RecordingOptions* optionsDialog = nullptr;
  RecordingOcclusion* occlusionTest = nullptr;

 private:
  ServiceLog log_;
};

TEST(ToolPanel, LayoutAndCollapsingABoxMovesTheBoxesBelow) {
  PanelRig rig;
  rig.Run([&] {
    ToolPanel& panel = *rig.panel;
    const QRect client = rig.window->GetClientRect();
    const std::map<int, QRect> expected = ComputePanelLayout(client.width(), client.height());
    // The computed rectangles start at the client area's origin, so they are moved by its top left
    // corner before they are compared with the widgets' positions.
    for (const auto& [id, rect] : expected)
      EXPECT_EQ(rig.window->GetDlgItem(id)->geometry(), rect.translated(client.topLeft())) << id;
    EXPECT_EQ(panel.Group(1015)->headerColour, 0x765831u);
    EXPECT_EQ(panel.Group(1015)->textColour, 0xF0F0F0u);
    EXPECT_FALSE(panel.Button(1022)->GetShownBitmap().isNull());
    EXPECT_EQ(rig.ctPage->sliceProps, std::vector<vtkProp*>{rig.window->GetSliceViewText()});
    // InitToolBar leaves the planning buttons disabled, the arch detection enabled.
    for (int id : {1052, 1054, 1055, 1178, 1179, 1057, 1056, 1068, 1069, 1070, 1071})
      EXPECT_FALSE(panel.Button(id)->isEnabled()) << id;
    EXPECT_TRUE(panel.Button(1456)->isEnabled());
    EXPECT_TRUE(panel.Button(1053)->isEnabled());

    CGroup* browse = panel.Group(1015);
    // The arrow buttons are not there at once, so the test waits for them. The member counts and
    // the clicks below depend on the boxes being complete.
    ASSERT_TRUE(plat::test::WaitUntil([&] { return browse->ArrowButton() != nullptr; }));
    ASSERT_TRUE(plat::test::WaitUntil([&] { return panel.Group(1080)->ArrowButton() != nullptr; }));
    EXPECT_EQ(browse->Members().size(), 8u);
    EXPECT_EQ(panel.Group(1080)->Members().size(), 7u);

    // A collapsed box keeps a strip of 25 pixels, so everything below it moves up by the rest of
    // its height. For a box of 122 pixels that is 97.
    const int shift = browse->height() - 25;
    // Holds the boxes below the browse box and one or two controls out of several of them, to show
    // that a box takes its members along when it moves.
    std::map<int, int> before;
    for (int id : {1016, 1017, 1047, 1046, 1067, 1080, 1031, 1048, 1089, 1399})
      before[id] = rig.window->GetDlgItem(id)->y();
    QTest::mouseClick(browse->ArrowButton(), Qt::LeftButton);
    EXPECT_TRUE(browse->IsCollapsed());
    for (auto [id, y] : before) EXPECT_EQ(rig.window->GetDlgItem(id)->y(), y - shift) << id;
    EXPECT_TRUE(panel.Button(1022)->isHidden());
    EXPECT_TRUE(panel.Button(1470)->isHidden());
    EXPECT_EQ(rig.window->GetDlgItem(1065)->y(), client.top() + 35);  // outside the boxes

    // ShowPanelGroups honours the collapsed box.
    rig.panel->ShowPanelGroups(0);
    EXPECT_TRUE(panel.Button(1022)->isHidden());
    EXPECT_FALSE(panel.Group(1015)->isHidden());

    // Opening the box again must bring back the exact positions; an error in the shift would
    // otherwise add up with each click.
    QTest::mouseClick(browse->ArrowButton(), Qt::LeftButton);
    for (auto [id, y] : before) EXPECT_EQ(rig.window->GetDlgItem(id)->y(), y) << id;
    EXPECT_FALSE(panel.Button(1022)->isHidden());
  });
}

// The ids whose visibility and enabled state the panel governs: seven boxes, 42 buttons, the four
// sliders and button 1109, 54 in all.
std::set<int> AllPanelIds() {
  std::set<int> ids = {1065, 1109, 1015, 1016, 1017, 1047, 1046, 1067, 1080, 1088, 1089, 1090};
  for (int id :
       {1022, 1023, 1024, 1025, 1034, 1027, 1335, 1470, 1031, 1028, 1032, 1029, 1033, 1151,
        1030, 1396, 1035, 1036, 1037, 1038, 1039, 1048, 1049, 1050, 1051, 1456, 1052, 1053,
        1054, 1055, 1178, 1179, 1056, 1057, 1068, 1069, 1070, 1071, 1345, 1398, 1404, 1399})
    ids.insert(id);
  return ids;
}

// Mode 0 shows all controls except the members of a collapsed box, whose frame stays visible. Mode
// 1 shows a fixed subset, and mode 2 shows none. The test goes over every id for each mode, so a
// control that is shown by mistake is found as well as one that is missing.
TEST(ToolPanel, ShowPanelGroupsByModeAndCollapsedBoxes) {
  PanelRig rig;
  rig.Run([&] {
    ToolPanel& panel = *rig.panel;
    ASSERT_TRUE(plat::test::WaitUntil([&] { return panel.Group(1016)->ArrowButton() != nullptr; }));
    const std::set<int> all = AllPanelIds();
    std::set<int> ctHidden16 = {1031, 1028, 1032, 1029, 1033, 1151, 1030, 1396};
    std::set<int> mode1Shown = {1065, 1109, 1015, 1022, 1023, 1024, 1025, 1034, 1016, 1031,
                                1028, 1032, 1029, 1030, 1396, 1047, 1052, 1053, 1054, 1055};
    struct Case {
      int mode;
      std::vector<int> collapse;
      std::set<int> shown;
    };
    std::set<int> ctAll = all;
    std::set<int> ctCollapsed16;
    for (int id : all)
      if (!ctHidden16.count(id)) ctCollapsed16.insert(id);
    std::set<int> mode1Collapsed47 = mode1Shown;  // the implant box shows whatever its state
    const Case cases[] = {
        {0, {}, ctAll},      {0, {1016}, ctCollapsed16},
        {1, {}, mode1Shown}, {1, {1047}, mode1Collapsed47},
        {2, {}, {}},
    };
    for (const Case& c : cases) {
      for (int box : c.collapse) QTest::mouseClick(panel.Group(box)->ArrowButton(), Qt::LeftButton);
      panel.ShowPanelGroups(c.mode);
      for (int id : all)
        EXPECT_EQ(!rig.window->GetDlgItem(id)->isHidden(), c.shown.count(id) == 1)
            << "mode " << c.mode << " control " << id;
      // The second click opens the box again and mode 0 shows everything, so each case starts from
      // the same panel.
      for (int box : c.collapse) QTest::mouseClick(panel.Group(box)->ArrowButton(), Qt::LeftButton);
      panel.ShowPanelGroups(0);
    }
  });
}

TEST(ToolPanel, EnablePanelControlsByTabAndDataKind) {
  PanelRig rig;
  rig.Run([&] {
    ToolPanel& panel = *rig.panel;
    // These follow the tab for CT data. Coming back to the first tab enables all of them,
    // including buttons such as 1052 and 1056 that the tool bar's setup had left disabled. A
    // planning button outside the set, such as 1068, keeps its disabled state.
    const std::set<int> ctByTab = {1109, 1065, 1022, 1023, 1024, 1025, 1034, 1027, 1335, 1470,
                                   1031, 1028, 1032, 1033, 1029, 1151, 1030, 1396, 1178,
                                   1071, 1052, 1054, 1055, 1057, 1056};
    // With a 2D image these are off on both tabs, while the remaining controls are on only on the
    // first tab. The data kind is read at each call, so changing StudyInfo is enough to switch the
    // rules.
    const std::set<int> alwaysOff2D = {1027, 1335, 1470, 1033, 1151, 1178, 1179, 1056, 1057};
    const auto enabled = [&](int id) { return rig.window->GetDlgItem(id)->isEnabled(); };

    // CT on the print tab: the tab's controls off, the others as InitToolBar left them.
    rig.window->GetTabControl()->SetCurSel(1);
    panel.EnablePanelControls();
    for (int id : ctByTab) EXPECT_FALSE(enabled(id)) << id;
    EXPECT_TRUE(enabled(1036));
    EXPECT_FALSE(enabled(1068));  // a planning button stays disabled
    rig.window->GetTabControl()->SetCurSel(0);
    panel.EnablePanelControls();
    for (int id : ctByTab) EXPECT_TRUE(enabled(id)) << id;

    StudyInfo.DataKind = kDataKindPanoramic;
    for (int tab : {0, 1}) {
      rig.window->GetTabControl()->SetCurSel(tab);
      panel.EnablePanelControls();
      for (int id : AllPanelIds()) {
        if (id == 1015 || id == 1016) continue;  // these boxes keep their state
        if (alwaysOff2D.count(id))
          EXPECT_FALSE(enabled(id)) << id;
        else
          EXPECT_EQ(enabled(id), tab == 0) << "tab " << tab << " control " << id;
      }
    }
    rig.window->GetTabControl()->SetCurSel(0);
    // Put back before the script ends, because the window built for CT data is still open and
    // closes after it.
    StudyInfo.DataKind = kDataKindCT;
  });
}

// Each case plays a list of steps on a new window, then checks the tool, the ticks, the pressed
// buttons and the recorded calls. Mostly it concerns what one tool does to another that is still
// active.
TEST(ToolPanel, CommandSequences) {
  struct Case {
    const char* name;
    std::vector<std::string> setup;  // pressed buttons before the steps ("press 1179")
    std::vector<std::string> steps;
    // The value expected in CurrentTool: 0 for none, otherwise mostly the id of the command that
    // started the tool. It turns negative while a tool is suspended.
    int tool;
    std::vector<std::pair<int, UINT>> ticked;  // (menu button or 0 for the menu bar, item)
    std::vector<std::pair<int, UINT>> unticked;
    std::vector<int> pressed, released;
    // These look only for the presence of an entry, not for its place or number. Tests that need
    // the exact sequence compare the whole list instead.
    std::vector<std::string> called, notCalled;
  };
  // Choosing a tool ends the one before it, and choosing the same one again ends it. The magnifier
  // and pan are special: with the magnifier on, pan sets the tool to -1335 and both buttons stay
  // pressed; releasing pan restores 1335. The other way round, the magnifier replaces pan and the
  // CT page gets mode 3076, then 3075. Drawing a pan curve does end the magnifier, leaving tool 0.
  const Case cases[] = {
      {"polyline once", {}, {"menu 32797"}, 32797, {{1028, 32797}}, {}, {}, {}, {}, {}},
      {"polyline twice", {}, {"menu 32797", "menu 32797"}, 0, {}, {{1028, 32797}}, {}, {}, {}, {}},
      {"polygon while polyline",
       {},
       {"menu 32797", "menu 32795"},
       32795,
       {{1029, 32795}},
       {{1028, 32797}},
       {},
       {},
       {},
       {}},
      {"note after distance",
       {},
       {"click 1031", "menu 32901"},
       32901,
       {{1034, 32901}},
       {},
       {},
       {1031},
       {},
       {}},
      {"distance while pan",
       {},
       {"click 1022", "click 1031"},
       1031,
       {},
       {},
       {1031},
       {1022},
       {"ct mode 3076", "ct mode 3075"},
       {}},
      {"distance released", {}, {"click 1031", "click 1031"}, 0, {}, {}, {}, {1031}, {}, {}},
      {"histogram released",
       {},
       {"click 1033", "click 1033"},
       0,
       {},
       {},
       {},
       {1033},
       {"measure cancel", "render views"},
       {}},
      {"pan while magnifier",
       {},
       {"click 1335", "click 1022"},
       -1335,
       {},
       {},
       {1022, 1335},
       {},
       {},
       {}},
      {"magnifier while pan",
       {},
       {"click 1022", "click 1335"},
       1335,
       {},
       {},
       {1335},
       {1022},
       {"ct mode 3076", "ct mode 3075"},
       {}},
      {"pan released restores magnifier",
       {},
       {"click 1335", "click 1022", "click 1022"},
       1335,
       {},
       {},
       {1335},
       {1022},
       {},
       {}},
      {"pan curve while magnifier",
       {},
       {"click 1335", "click 1048"},
       0,
       {},
       {},
       {1048},
       {1335},
       {"end magnifier", "start curve drawing"},
       {}},
      {"pan curve released",
       {},
       {"click 1048", "click 1048"},
       0,
       {},
       {},
       {},
       {1048},
       {"page pan draw stop 0 0"},
       {}},
      {"3D distance twice",
       {},
       {"menu 32859", "menu 32859"},
       0,
       {},
       {{1151, 32859}},
       {},
       {},
       {"3D distance"},
       {}},
      {"adjust with 1179",
       {"press 1179"},
       {"click 1050"},
       0,
       {},
       {},
       {},
       {},
       {},
       {"page pan adjust 0 0"}},
      {"adjust",
       {},
       {"click 1050", "click 1049"},
       0,
       {},
       {},
       {},
       {},
       {"page pan adjust 0 0", "page pan delete 0 0"},
       {}},
      {"slice test first",
       {},
       {"menu 32919"},
       0,
       {},
       {{0, ID_SLICE_TEST}},
       {},
       {},
       {},
       {"slice test on"}},
      {"jaw separation then slice test",
       {},
       {"menu 32918", "menu 32919"},
       0,
       {{0, ID_SLICE_TEST}},
       {},
       {},
       {},
       {"jaw separation", "slice test on"},
       {}},
      {"slice test off",
       {},
       {"menu 32918", "menu 32919", "menu 32919"},
       0,
       {},
       {{0, ID_SLICE_TEST}},
       {},
       {},
       {"slice test off"},
       {}},
      {"options unchanged",
       {},
       {"menu 32828"},
       0,
       {},
       {},
       {},
       {},
       {"options"},
       {"ct share on", "2d share on"}},
      {"cross marker", {}, {"menu 32792"}, 0, {{1027, 32792}}, {}, {}, {}, {}, {}},
      {"cross marker twice",
       {},
       {"menu 32791", "menu 32791"},
       0,
       {},
       {{1027, 32791}},
       {},
       {},
       {},
       {}},
      {"measurement control",
       {},
       {"menu 32797", "menu 32867", "menu 32868", "menu 32869"},
       0,
       {},
       {{1028, 32797}},
       {},
       {},
       {"measure remove all", "measure undo", "measure redo"},
       {}},
      {"3D commands pass on",
       {},
       {"click 1036", "menu 32883", "click 1345"},
       0,
       {},
       {},
       {},
       {},
       {"3d command 1036", "3d command 32883", "3d command 1345"},
       {}},
      {"restore",
       {},
       {"click 1109"},
       0,
       {},
       {},
       {},
       {},
       {"reset views", "measurements 3048", "measurements 3050", "page slice planes 0 0"},
       {}},
      // The button is a check box: pressed first, then its command.
      {"oblique slice tool",
       {"press 1178"},
       {"click 1022", "menu 1178"},
       2374,
       {},
       {},
       {1178},
       {1022},
       {"ct mode 3076", "ct mode 3075"},
       {"leave oblique"}},
      {"oblique slice tool released",
       {},
       {"menu 1178"},
       0,
       {},
       {},
       {},
       {1178},
       {"leave oblique"},
       {}},
      {"tooth outline after distance",
       {},
       {"click 1031", "toggle 1056"},
       0,
       {},
       {},
       {1056},
       {1031},
       {"tooth outline on"},
       {"tooth outline off"}},
      {"tooth outline released",
       {},
       {"toggle 1056", "toggle 1056"},
       0,
       {},
       {},
       {},
       {1056},
       {"tooth outline on", "tooth outline off"},
       {}},
      {"implant tool after tooth outline",
       {},
       {"toggle 1056", "toggle 1052"},
       kToolImplantPlace,
       {},
       {},
       {1052},
       {1056},
       {"tooth outline off"},
       {}},
      {"arch and airway",
       {},
       {"click 1456", "menu 32920"},
       0,
       {},
       {},
       {},
       {},
       {"arch", "airway"},
       {}},
      {"curve and nerve lists",
       {},
       {"menu 1051", "menu 1071"},
       0,
       {},
       {},
       {},
       {},
       {"pan list", "nerve list"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PanelRig rig;
    rig.Run([&] {
      // Every case has an implant chosen beforehand, so toggling 1052 has something to plant and
      // the tool becomes kToolImplantPlace.
      rig.ChooseImplant();
      // "press " has six characters, so the id starts at position 6. The button is only set as
      // pressed and no command runs, which gives a state such as 1179 being active when 1050 is
      // clicked; in that case no adjust message may reach the page.
      for (const std::string& step : c.setup)
        rig.panel->SetPressed(std::stoi(step.substr(6)), true);
      for (const std::string& step : c.steps) rig.Do(step);
      // Some results travel as posted messages, so the loop runs once more before the state is
      // read. Without it a call that must not happen could arrive after the check.
      plat::test::PumpEventsFor(20);  // posted messages
      EXPECT_EQ(CurrentTool.load(), c.tool);
      for (auto [button, item] : c.ticked) EXPECT_TRUE(rig.Ticked(button, item)) << item;
      for (auto [button, item] : c.unticked) EXPECT_FALSE(rig.Ticked(button, item)) << item;
      for (int id : c.pressed) EXPECT_TRUE(rig.panel->IsPressed(id)) << id;
      for (int id : c.released) EXPECT_FALSE(rig.panel->IsPressed(id)) << id;
      for (const std::string& call : c.called) EXPECT_TRUE(rig.Has(call)) << call;
      for (const std::string& call : c.notCalled) EXPECT_FALSE(rig.Has(call)) << call;
    });
    // Only this case is expected to show a message. The texts are kept in the rig, so they can
    // still be read after the window has closed.
    if (std::string(c.name) == "slice test first")
      EXPECT_EQ(rig.messages, std::vector<std::wstring>{L"Please do the jaw separation first!"});
  }
}

TEST(ToolPanel, MenuToolFlagsAndCounts) {
  PanelRig rig;
  rig.Run([&] {
    rig.Do("menu 32859");
    rig.Do("menu 32859");
    // The second choice of the same item switches the tool off and must not create another
    // distance, so the count stays at one.
    EXPECT_EQ(std::count(rig.calls.begin(), rig.calls.end(), "3D distance"), 1);
    EXPECT_FALSE(rig.panel->MenuToolFlag(32859));

    // The pan mode sequence the page sees: the mode, then none when a tool takes over.
    rig.calls.clear();
    rig.Do("click 1022");
    EXPECT_EQ(rig.panel->ViewMode(), VIEW_MODE_PAN);
    rig.Do("menu 32797");
    EXPECT_EQ(rig.panel->ViewMode(), VIEW_MODE_NONE);
    // The whole list is compared, so a repeated mode change or an additional call to the page
    // fails here.
    EXPECT_EQ(rig.calls, (Calls{"ct mode 3076", "ct mode 3075"}));
    EXPECT_TRUE(rig.panel->MenuToolFlag(32797));
  });
}

TEST(ToolPanel, OptionsThatChangeSharingRelayTheShareButtons) {
  PanelRig rig;
  rig.Run([&] {
    rig.optionsDialog->flipShare = true;
    // Starts from a known value: the dialog flips it to true, and the share buttons of both pages
    // must then be told "on". The case "options unchanged" covers the opposite, where neither page
    // is called.
    StudyInfo.Settings.ENABLE_SHARE_DATA = false;
    rig.Do("menu 32828");
    EXPECT_EQ(rig.calls, (Calls{"options", "ct share on", "2d share on"}));
  });
}

TEST(ToolPanel, InverseVideoAndPrintTogglesFollowTheDataKind) {
  {
    // The two data kinds run in separate scopes, because the rig's destructor resets the global
    // study. The first rig has to be gone before the second one stores its data kind.
    PanelRig rig;
    rig.Run([&] {
      vtkZeSmartVolumeMapper* mapper = rig.window->GetSmartMapper();
      // Inverse video on the volume is a change of sign of the final colour window, so 0.8 becomes
      // -0.8 and a second click returns to 0.8. The size of the window must survive both.
      mapper->SetFinalColorWindow(0.8);
      rig.Do("click 1025");
      EXPECT_TRUE(rig.Has("ct inverse"));
      EXPECT_NEAR(mapper->GetFinalColorWindow(), -0.8, 1e-6);
      rig.Do("click 1025");
      EXPECT_TRUE(rig.Has("ct normal"));
      EXPECT_NEAR(mapper->GetFinalColorWindow(), 0.8, 1e-6);

      // The menu item starts ticked, so the setting is made to agree with it; the command then
      // switches it off.
      StudyInfo.Settings.PRINT_SHOW_RULER = true;
      rig.Do("menu 32890");  // ticked at start
      EXPECT_FALSE(StudyInfo.Settings.PRINT_SHOW_RULER);
      rig.Do("menu 32903");
      EXPECT_TRUE(StudyInfo.Settings.PRINT_REVERSE_BG);
      // Print background inversion is kept separately for CT and 2D data. Each half of this test
      // checks that the setting of the other kind remains untouched.
      EXPECT_FALSE(StudyInfo.Settings.PRINT_REVERSE_BG_2D);
      EXPECT_TRUE(rig.Has("film inverted"));
      rig.Do("menu 32914");
      EXPECT_FALSE(StudyInfo.Settings.PRINT_PAN_REALSIZE);
    });
  }
  {
    PanelRig rig(kDataKindPanoramic);
    rig.Run([&] {
      rig.Do("click 1025");
      EXPECT_EQ(rig.calls.back(), "2d invert");
      rig.Do("click 1109");
      EXPECT_EQ(rig.calls.back(), "2d reset camera");
      rig.Do("menu 32903");
      EXPECT_TRUE(StudyInfo.Settings.PRINT_REVERSE_BG_2D);
      EXPECT_FALSE(StudyInfo.Settings.PRINT_REVERSE_BG);
      rig.Do("click 1022");
      EXPECT_EQ(rig.calls.back(), "2d mode 3076");
    });
  }
}

// Collects what three message threads receive. They append at the same time as the test reads, so
// every access to the entries takes the mutex.
struct ThreadLog {
  std::mutex mutex;
  std::vector<std::string> entries;
};

TEST(ToolPanel, WindowLevelSliderPostsToTheSliceThreadsThenThePage) {
  // Declared before the threads because their handlers hold a reference to it; it must live until
  // the threads are stopped at the end of the test.
  ThreadLog threadLog;
  plat::MessageThread threads[3] = {plat::MessageThread("axial"), plat::MessageThread("sagittal"),
                                    plat::MessageThread("coronal")};
  PanelRig rig;
  ThreadId ids[3];
  for (int i = 0; i < 3; ++i) {
    ids[i] = threads[i].Start([&threadLog, i](const plat::ThreadMessage& m) {
      // Other messages can arrive on the same thread. Ignoring them keeps the count at exactly one
      // entry per thread for each slider change.
      if (m.message != UM_WINDOW_LEVEL) return;
      std::lock_guard<std::mutex> lock(threadLog.mutex);
      threadLog.entries.push_back(std::to_string(i) + " " + std::to_string(m.wParam) + " " +
                                  std::to_string(static_cast<long long>(m.lParam)));
    });
  }
  rig.Run([&] {
    // The page exists by now, and from here on the window gets real thread ids from SliceThreadId
    // instead of the zeros set at the start.
    for (int i = 0; i < 3; ++i) rig.ctPage->threads[i] = ids[i];
    plat::CRangeSlider* slider = rig.panel->Slider(1065);
    const UINT changed = plat::CRangeSlider::RangeChangedMessage();
    struct {
      double lower, upper;
      const char* posted;
    } cases[] = {{0, 400, "400 200"}, {-1000.5, 0, "1000 -500"}};
    for (auto c : cases) {
      rig.calls.clear();
      {
        std::lock_guard<std::mutex> lock(threadLog.mutex);
        threadLog.entries.clear();
      }
      slider->SetRange(c.lower, c.upper);
      plat::SendMessage(rig.window->GetSafeHwnd(), changed, 0, slider->GetSafeHwnd());
      // The three threads and the page receive the change independently, so the test waits until
      // all four have reported.
      ASSERT_TRUE(plat::test::WaitUntil([&] {
        std::lock_guard<std::mutex> lock(threadLog.mutex);
        return threadLog.entries.size() == 3 && !rig.calls.empty();
      }));
      std::vector<std::string> entries;
      {
        std::lock_guard<std::mutex> lock(threadLog.mutex);
        entries = threadLog.entries;
      }
      // The threads finish in no fixed order. Sorting by the leading thread number makes the
      // comparison independent of it.
      std::sort(entries.begin(), entries.end());
      const std::string p = c.posted;
      EXPECT_EQ(entries, (std::vector<std::string>{"0 " + p, "1 " + p, "2 " + p}));
      EXPECT_EQ(rig.calls, Calls{"page window level " + p});
      // The global level keeps the exact width, 1000.5 in the second case, although the message
      // carries only 1000.
      EXPECT_DOUBLE_EQ(CurrentWindowLevel.Width, c.upper - c.lower);
    }

    // Another slider's handle, or none, is not the window/level slider.
    rig.calls.clear();
    plat::SendMessage(rig.window->GetSafeHwnd(), changed, 0, 0);
    // Slider 1090 sends the same message but leads to a rebuild of the 3D transfer functions. The
    // handle in the last parameter decides which slider is meant, and a zero handle leads to
    // nothing, so one entry is expected for the two messages.
    plat::SendMessage(rig.window->GetSafeHwnd(), changed, 0,
                      rig.panel->Slider(1090)->GetSafeHwnd());
    plat::test::PumpEventsFor(20);
    EXPECT_EQ(rig.calls, Calls{"3d transfer"});

    // A real drag of the upper thumb reaches the page through the kit's message.
    rig.calls.clear();
    slider->SetRange(-1024, 3072);
    // ValueToPixel gives the start of the thumb; half its size more aims at the middle, so the
    // press grabs the upper thumb and not the track beside it. Values grow downward, so the drag
    // of 100 pixels up lowers the upper end.
    const int upperY = slider->ValueToPixel(3072) + plat::CRangeSlider::kThumb / 2;
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(8, upperY));
    // The move is built by hand so that it carries the held left button, which makes it a drag and
    // not a hover.
    QMouseEvent move(QEvent::MouseMove, QPoint(8, upperY - 100), Qt::LeftButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &move);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(8, upperY - 100));
    ASSERT_TRUE(plat::test::WaitUntil([&] { return !rig.calls.empty(); }));
    double lower = 0, upper = 0;
    slider->GetRange(lower, upper);
    EXPECT_LT(upper, 3072);
    EXPECT_DOUBLE_EQ(CurrentWindowLevel.Width, upper - lower);

    // An arrow key moves the interval and reaches the page the same way.
    rig.calls.clear();
    slider->SetRange(-1000, 1000);
    QTest::keyClick(slider, Qt::Key_Down);
    ASSERT_TRUE(plat::test::WaitUntil([&] { return !rig.calls.empty(); }));
    slider->GetRange(lower, upper);
    // The down key raises the values, in line with the slider's direction, and the global centre
    // must follow the moved interval.
    EXPECT_GT(lower, -1000);
    EXPECT_DOUBLE_EQ(CurrentWindowLevel.Center, (upper + lower) / 2);
  });
  // Stopped only after the window has closed, and before the log goes out of scope, so no handler
  // can write into a destroyed log.
  for (auto& thread : threads) thread.Stop();
}

TEST(ToolPanel, ALoadedVolumeSetsTheWindowLevelSlider) {
  PanelRig rig;
  rig.Run([&] {
    auto volume = vtkSmartPointer<vtkImageData>::New();
    volume->SetDimensions(4, 4, 4);
    volume->AllocateScalars(VTK_SHORT, 1);
    auto* voxels = static_cast<short*>(volume->GetScalarPointer());
    // AllocateScalars does not clear the memory, so all 64 voxels are written before the two
    // extremes are set. Otherwise the scalar range would depend on leftover bytes.
    std::fill(voxels, voxels + 64, short(0));
    voxels[0] = -1000;
    voxels[63] = 3000;
    // Set before the message is posted, since the slider's interval comes from this window: 40 -
    // 200 = -160 and 40 + 200 = 240. Both lie inside the volume's range of -1000..3000, so nothing
    // is cut and the level stays as it was.
    CurrentWindowLevel = WindowLevel{40, 400};
    plat::PostMessage(rig.window->GetSafeHwnd(), UM_DATA_LOADED,
                      zect::zd::VolumeToMessageParam(volume), 0);
    plat::CRangeSlider* slider = rig.panel->Slider(1065);
    double lower = 0, upper = 0, low = 0, high = 0;
    ASSERT_TRUE(plat::test::WaitUntil([&] {
      slider->GetRange(lower, upper);
      return lower == -160;
    }));
    EXPECT_DOUBLE_EQ(upper, 240);
    slider->GetMinMax(low, high);
    // The slider reaches a sixth of the range, about 667, beyond the volume's lowest and highest
    // value, as ComputeWindowLevelSlider has it.
    EXPECT_NEAR(low, -1000 - 4000.0 / 6, 1e-9);
    EXPECT_NEAR(high, 3000 + 4000.0 / 6, 1e-9);
    EXPECT_DOUBLE_EQ(CurrentWindowLevel.Width, 400);
    EXPECT_DOUBLE_EQ(CurrentWindowLevel.Center, 40);
  });
}

TEST(ToolPanel, Sliders3DStorePositionsOfTheRenderMode) {
  PanelRig rig;
  rig.Run([&] {
    // The positions are stored separately for each render mode. Mode 1 writes the MIP array, and
    // the VR array must keep its zeros.
    StudyInfo.Settings.CurrentRenderType3D = 1;
    rig.panel->Slider(1088)->SetRange(0, 1000);
    // This is the inner slider's full range, so the inner pair of positions equals the outer pair,
    // 0 and 1000.
    rig.panel->Slider(1089)->SetRange(-1024, 4096);
    plat::SendMessage(rig.window->GetSafeHwnd(), plat::CRangeSlider::RangeChangedMessage(), 0,
                      rig.panel->Slider(1089)->GetSafeHwnd());
    const float* mip = StudyInfo.Settings.MODEL_POSITION_MIP_3D;
    EXPECT_FLOAT_EQ(mip[0], 0);
    EXPECT_FLOAT_EQ(mip[1], 1000);
    EXPECT_NEAR(mip[2], mip[0], 1e-3);
    EXPECT_NEAR(mip[3], mip[1], 1e-3);
    EXPECT_EQ(StudyInfo.Settings.MODEL_POSITION_VR_3D[1], 0.0f);

    rig.panel->Slider(1090)->SetRange(0.25, 0.75);
    plat::SendMessage(rig.window->GetSafeHwnd(), plat::CRangeSlider::RangeChangedMessage(), 0,
                      rig.panel->Slider(1090)->GetSafeHwnd());
    EXPECT_FLOAT_EQ(StudyInfo.Settings.MODEL_OPACITY_3D[1], 0.25f);
    EXPECT_FLOAT_EQ(StudyInfo.Settings.MODEL_OPACITY_3D[2], 0.75f);
    // Three SetRange calls and two messages give two rebuilds: setting a slider from code does not
    // announce a change by itself.
    EXPECT_EQ(std::count(rig.calls.begin(), rig.calls.end(), "3d transfer"), 2);
  });
}

TEST(ToolPanel, AppearanceChangeRaisesOpacityThreeAndSetsTheOpacitySlider) {
  PanelRig rig;
  rig.Run([&] {
    float* opacity = StudyInfo.Settings.MODEL_OPACITY_3D;
    // The pair is deliberately out of order. The later opacity is raised to the earlier one, 0.6,
    // instead of the earlier being lowered, and the slider then shows the empty interval 0.6..0.6.
    opacity[1] = 0.6f;
    opacity[2] = 0.4f;
    plat::SendMessage(rig.window->GetSafeHwnd(), UM_3D_APPEARANCE_CHANGED, 0, 0);
    EXPECT_FLOAT_EQ(opacity[2], 0.6f);
    double lower = 0, upper = 0;
    rig.panel->Slider(1090)->GetRange(lower, upper);
    // The slider works in double and the settings in float; the cast avoids a mismatch that comes
    // only from 0.6 having no exact value in either.
    EXPECT_FLOAT_EQ(static_cast<float>(lower), 0.6f);
    EXPECT_FLOAT_EQ(static_cast<float>(upper), 0.6f);
    EXPECT_EQ(std::count(rig.calls.begin(), rig.calls.end(), "3d transfer"), 1);
  });
}

TEST(ToolPanel, AFinishedCurveReleasesItsButton) {
  PanelRig rig;
  rig.Run([&] {
    // Only the button's state is set, so no start command runs. The calls recorded so far are
    // counted, and just those caused by the finished curve are examined.
    rig.panel->SetPressed(1048, true);
    const size_t callsBefore = rig.calls.size();
    plat::SendMessage(rig.window->GetSafeHwnd(), UM_PAN_DRAW_DONE, 0, 0);
    EXPECT_FALSE(rig.panel->IsPressed(1048));
    // The tool ends (the curve tool's end stops a drawing the page has stopped already), but
    // its command, which would ask the page to stop and keep the curve, does not run.
    for (size_t i = callsBefore; i < rig.calls.size(); ++i)
      EXPECT_EQ(rig.calls[i].find("page pan"), std::string::npos) << rig.calls[i];
  });
}

TEST(ToolPanel, WindowLevelSliderOnA2DImageSetsThePage) {
  PanelRig rig(kDataKindPanoramic);
  rig.Run([&] {
    plat::CRangeSlider* slider = rig.panel->Slider(1065);
    slider->SetRange(100, 300);
    plat::SendMessage(rig.window->GetSafeHwnd(), plat::CRangeSlider::RangeChangedMessage(), 0,
                      slider->GetSafeHwnd());
    // Nothing has to be pumped here: the message is sent and the page is called directly. The
    // interval 100..300 gives width 200 and centre 200.
    EXPECT_EQ(rig.calls, Calls{"2d window 200 200"});

    // With pseudo colour on, the page also redraws its colours (posted).
    rig.calls.clear();
    rig.page2D->pseudoColour = true;
    slider->SetRange(-100, 300);
    plat::SendMessage(rig.window->GetSafeHwnd(), plat::CRangeSlider::RangeChangedMessage(), 0,
                      slider->GetSafeHwnd());
    // The window level arrives at once and the colour redraw later, as a posted message, so the
    // test waits for the second entry before comparing the order.
    ASSERT_TRUE(plat::test::WaitUntil([&] { return rig.calls.size() == 2; }));
    EXPECT_EQ(rig.calls, (Calls{"2d window 400 100", "2d pseudo colour 1"}));
    EXPECT_DOUBLE_EQ(CurrentWindowLevel.Center, 100);
  });
}

// The four language files of a temporary installation; the English one lacks a key.
void WriteLanguageFiles(const std::filesystem::path& root) {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  const std::filesystem::path from =
      std::filesystem::path(source ? source : ".") / "res/Config/Language";
  const std::filesystem::path to = root / "Config/Language";
  std::filesystem::create_directories(to);
  for (const char* name : {"Tolvane_cn.ini", "Tolvane_jp.ini", "Tolvane_tw.ini"})
    std::filesystem::copy_file(from / name, to / name);
  std::ifstream in(from / "Tolvane_en.ini");
  std::ofstream out(to / "Tolvane_en.ini");
  // Only the line that begins with the exact key and its equals sign is left out; a longer key
  // with the same beginning is kept. The missing text later shows as "Not found".
  for (std::string line; std::getline(in, line);)
    if (line.rfind("ID_MPR_AXIAL=", 0) != 0) out << line << "\n";
}

// The button faces are the installed icons (read as XPM, without asking Qt's image plug-ins);
// a missing icon leaves a blank face. An installation under a folder whose name is not UTF-8
// (Latin-1 "café") has its icons and its texts too.
TEST(ToolPanel, ButtonFacesAreTheInstalledIcons) {
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  if (!source) GTEST_SKIP() << "TOLVANE_SOURCE_DIR not set";
  const std::filesystem::path icon = std::filesystem::path(source) / "res/Resource/ToolIcons/161.xpm";
  // The second name ends in the single byte E9, which is not valid UTF-8. A path that passes
  // through a UTF-8 conversion on its way would lose it, and neither icon nor text would be found.
  for (const char* rootName : {"Programme", "Programme caf\xe9"}) {
    SCOPED_TRACE(rootName);
    PanelRig rig;
    const std::filesystem::path root = rig.scratch.Path() / rootName;
    const std::filesystem::path folder = root / "Resource/ToolIcons";
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(icon, folder / "161.xpm");  // button 1022's; 162 (1023) is missing
    WriteLanguageFiles(root);
    // Set after the rig is built but before it runs. The faces checked below come from this
    // folder, so the icons are read when the window starts running and not in its constructor.
    AppPaths::SetInstallRoot(plat::WidePath(root.string()));
    rig.Run([&] {
      // Counts the pixels that are not fully transparent, so it can tell a drawn glyph from a
      // blank face of any size.
      const auto visiblePixels = [](const QImage& face) {
        int visible = 0;
        for (int y = 0; y < face.height(); ++y)
          for (int x = 0; x < face.width(); ++x) visible += qAlpha(face.pixel(x, y)) != 0;
        return visible;
      };
      const QImage installed = rig.panel->Button(1022)->GetShownBitmap();
      EXPECT_EQ(installed.size(), QSize(24, 24));
      EXPECT_GT(visiblePixels(installed), 20) << "the icon's glyph";
      EXPECT_EQ(visiblePixels(rig.panel->Button(1023)->GetShownBitmap()), 0) << "a blank face";
      rig.Do("menu 32817");  // Simplified Chinese, from the installation's file
      EXPECT_EQ(rig.panel->Button(1022)->toolTip(), QString::fromUtf8("平移"));
      EXPECT_EQ(rig.window->GetMenu().GetMenuString(32828, MF_BYCOMMAND),
                QString::fromUtf8("设置..."));
    });
    // The installation root is global. Resetting it keeps the next pass and later tests from
    // reading out of a scratch folder that has been removed.
    AppPaths::SetInstallRoot(L"");
  }
}

TEST(ToolPanel, LanguageSwitchReappliesEveryText) {
  PanelRig rig;
  WriteLanguageFiles(rig.scratch.Path());
  AppPaths::SetInstallRoot(rig.scratch.Path().wstring());
  rig.Run([&] {
    plat::Menu menuBar = rig.window->GetMenu();
    // An item removed before the switch tests that the menu texts are set anew on the existing
    // menu. Rebuilding the menu would bring the item back, which the last check rules out.
    menuBar.DeleteMenu(ID_CEPH_ANALYSIS, MF_BYCOMMAND);

    rig.calls.clear();
    rig.Do("menu 32817");  // Simplified Chinese
    EXPECT_EQ(StudyInfo.LANGUAGE, 0);
    EXPECT_TRUE(rig.Ticked(0, 32817));
    EXPECT_FALSE(rig.Ticked(0, 32818));
    EXPECT_EQ(rig.window->GetTabControl()->GetItemText(0),
              QString::fromStdWString(LoadLangString(L"ID_TABITEM_VIEW")));
    EXPECT_EQ(rig.panel->Group(1015)->GetWindowText(), QString::fromUtf8("浏览"));
    EXPECT_EQ(rig.panel->Button(1022)->toolTip(), QString::fromUtf8("平移"));
    EXPECT_EQ(rig.panel->Button(1027)->GetMenu().GetMenuString(32791, MF_BYCOMMAND),
              QString::fromUtf8("轴向"));
    EXPECT_EQ(menuBar.GetMenuString(32828, MF_BYCOMMAND), QString::fromUtf8("设置..."));
    EXPECT_EQ(rig.calls, (Calls{"film language", "ct tips", "2d tips", "2d lens language"}));

    // The same language again changes nothing, not even the checks.
    rig.calls.clear();
    // The tick is taken away by hand. If choosing the current language still did its work, the
    // tick would return, so its absence shows that the command stopped early.
    menuBar.CheckMenuItem(32817, MF_BYCOMMAND | MF_UNCHECKED);
    rig.Do("menu 32817");
    EXPECT_TRUE(rig.calls.empty());
    EXPECT_FALSE(rig.Ticked(0, 32817));

    rig.Do("menu 32818");  // English, whose file lacks one key
    EXPECT_EQ(StudyInfo.LANGUAGE, 1);
    EXPECT_TRUE(rig.Ticked(0, 32818));
    EXPECT_FALSE(rig.Ticked(0, 32817));
    EXPECT_EQ(rig.panel->Group(1015)->GetWindowText(), QStringLiteral("Browse"));
    EXPECT_EQ(rig.panel->Button(1022)->toolTip(), QStringLiteral("Pan"));
    EXPECT_EQ(rig.window->GetTabControl()->GetItemText(1), QStringLiteral("Print"));
    // The key left out by WriteLanguageFiles gives a visible placeholder, while the other texts of
    // the same file are applied as usual.
    EXPECT_EQ(rig.panel->Button(1027)->GetMenu().GetMenuString(32791, MF_BYCOMMAND),
              QStringLiteral("Not found"));
    EXPECT_EQ(rig.panel->Button(1034)->GetMenu().GetMenuString(32923, MF_BYCOMMAND),
              QStringLiteral("Curve"));
    EXPECT_TRUE(rig.window->GetWindowText().startsWith(QStringLiteral("\"Tolvane - \"")) ||
                rig.window->GetWindowText().startsWith(QStringLiteral("Tolvane - ")));
    // The removed cephalometric item stays removed.
    EXPECT_EQ(menuBar.GetMenuState(ID_CEPH_ANALYSIS, MF_BYCOMMAND), MENU_ITEM_NOT_FOUND);
  });
  AppPaths::SetInstallRoot(L"");
}

// The Language menu is one choice: each language shows its check box, and only the current
// one is ticked, from the start on and after each switch.
TEST(ToolPanel, TheLanguageMenuTicksTheCurrentLanguageOnly) {
  PanelRig rig;
  WriteLanguageFiles(rig.scratch.Path());
  AppPaths::SetInstallRoot(rig.scratch.Path().wstring());
  rig.Run([&] {
    const auto expectTicked = [&](int current) {
      QMenu* menu = rig.window->GetMenu().GetSubMenu(kMenuLanguage).GetQMenu();
      ASSERT_NE(menu, nullptr);
      // A failed ASSERT leaves only this lambda, not the test, but it does protect the indexing
      // below. The position of an item in the menu is taken as its language number.
      ASSERT_EQ(menu->actions().size(), 4);
      for (int language = 0; language < 4; ++language) {
        const QAction* item = menu->actions().at(language);
        EXPECT_TRUE(item->isCheckable()) << "no check box beside language " << language;
        EXPECT_EQ(item->isChecked(), language == current) << "language " << language;
      }
    };
    expectTicked(kLanguageEnglish);
    // Every step moves to a different language, as choosing the current one does nothing; the
    // panel starts in English, number 1. The four commands are consecutive, so the id is
    // ID_L_CHINESE plus the language number.
    for (int language : {0, 2, 3, 1, 0}) {
      SCOPED_TRACE(language);
      rig.Do("menu " + std::to_string(ID_L_CHINESE + language));
      EXPECT_EQ(StudyInfo.LANGUAGE, language);
      expectTicked(language);
    }
  });
  AppPaths::SetInstallRoot(L"");
}

// Qt's own texts, the standard buttons of every message box among them, speak the language
// chosen in the Language menu; English again after a switch to English, and back.
TEST(ToolPanel, TheLanguageSwitchTranslatesTheStandardButtons) {
  if (!testsupport::QtTranslationsInstalled()) GTEST_SKIP() << testsupport::kNoQtTranslations;
  PanelRig rig;
  WriteLanguageFiles(rig.scratch.Path());
  AppPaths::SetInstallRoot(rig.scratch.Path().wstring());
  rig.Run([&] {
    const struct {
      UINT command;
      const char* ok;
      const char* cancel;
    } steps[] = {{32817, "确定", "取消"},  {32819, "OK", "キャンセル"},  // Japanese keeps "OK"
                 {32820, "確定", "取消"},  {32818, "OK", "Cancel"},
                 {32817, "确定", "取消"}};
    for (const auto& step : steps) {
      SCOPED_TRACE(step.command);
      rig.Do("menu " + std::to_string(step.command));
      // Has to exist before the box opens, because MessageBox returns only after an answer. A new
      // one for each step means its list holds the buttons of a single box, with OK before Cancel.
      plat::test::BoxAnswerer boxes(QMessageBox::Cancel);
      EXPECT_EQ(plat::MessageBox(rig.window->GetSafeHwnd(), QStringLiteral("text"), QString(),
                                 MB_OKCANCEL),
                IDCANCEL);
      const std::vector<std::wstring> shown = {QString::fromUtf8(step.ok).toStdWString(),
                                               QString::fromUtf8(step.cancel).toStdWString()};
      EXPECT_EQ(boxes.buttons, std::vector<std::vector<std::wstring>>{shown});
    }
  });
  AppPaths::SetInstallRoot(L"");
}

TEST(ToolPanel, MouseMoveTakesFocusAndTellsTheLens) {
  PanelRig rig(kDataKindPanoramic);
  rig.Run([&] {
    rig.page2D->lensMode = 1;
    QMouseEvent move(QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(rig.window.get(), &move);
    // The hover message is posted, hence the wait. For the second move, where nothing may arrive,
    // the loop is pumped for a fixed time instead, since an absence cannot be waited for.
    ASSERT_TRUE(plat::test::WaitUntil([&] { return rig.Has("2d lens hover"); }));
    rig.page2D->lensMode = 0;
    rig.calls.clear();
    QCoreApplication::sendEvent(rig.window.get(), &move);
    plat::test::PumpEventsFor(20);
    EXPECT_FALSE(rig.Has("2d lens hover"));
  });
}

// A stand-in for the cephalometric analysis program: records its arguments.
std::filesystem::path WriteFakeBrevane(const std::filesystem::path& root) {
  const std::filesystem::path bin = root / "Bin";
  std::filesystem::create_directories(bin);
  const std::filesystem::path program = bin / "Brevane.exe";
  // Writes its arguments, one a line, beside itself; complete once renamed.
  std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done "
                            "> \"$0.args.tmp\" && mv \"$0.args.tmp\" \"$0.args\"\n";
  // Without the execute right the script could not be started. The stream above was a temporary
  // that closed at the end of its statement, so the script is completely written by now.
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
  return program;
}

TEST(ToolPanel, CephalometricAnalysisCopiesTheImageAndStartsTheProgram) {
  PanelRig rig;
  // Blanks, both kinds of quotes and a shell substitution in the path: the program starts only if
  // its path is handed over as it is, without a shell interpreting it.
  const std::filesystem::path root = rig.scratch.Path() / "it's a \"root\" $(x)";
  std::filesystem::create_directories(root);
  WriteFakeBrevane(root);
  AppPaths::SetInstallRoot(root.wstring());
  const std::filesystem::path image = rig.scratch.Path() / "ceph.dcm";
  std::ofstream(image) << "ceph image";
  rig.Run([&] {
    rig.Do("menu 32905");  // no image loaded: the message, nothing started
    ASSERT_EQ(rig.messages.size(), 1u);
    EXPECT_EQ(rig.messages[0], LoadLangString(L"ID_MSG_CEPH_ANALYSIS_START_FAIL"));
    EXPECT_NE(rig.messages[0], L"Not found");
    // Gives a program started by mistake the time to write its argument file before the test looks
    // for it.
    plat::test::PumpEventsFor(100);
    EXPECT_FALSE(std::filesystem::exists(root / "Bin" / "Brevane.exe.args"));

    // As the reading thread leaves it after a cephalometric image.
    const_cast<zect::zd::DataReadJob&>(rig.window->GetReadJob()).CephImageFilePath =
        image.wstring();
    rig.Do("menu 32905");
    EXPECT_EQ(rig.messages.size(), 1u);
    // The image is copied to a fixed name without an extension. The test makes only the Bin folder
    // itself, so CT-DATA has to come from the application.
    std::ifstream copied(root / "CT-DATA" / "Brevane");
    std::string text;
    std::getline(copied, text);
    EXPECT_EQ(text, "ceph image");
    // The program runs as a process of its own. Its argument file appears through a rename, so
    // once it exists it can be read in full.
    ASSERT_TRUE(plat::test::WaitUntil(
        [&] { return std::filesystem::exists(root / "Bin" / "Brevane.exe.args"); }));
    std::ifstream args(root / "Bin" / "Brevane.exe.args");
    std::vector<std::string> lines;
    for (std::string line; std::getline(args, line);) lines.push_back(line);
    EXPECT_EQ(lines, std::vector<std::string>{"-import"});
  });
  AppPaths::SetInstallRoot(L"");
}

TEST(ToolPanel, ContactPageGoesToTheDesktopOpenerOrShowsItsAddress) {
  for (bool opens : {true, false}) {
    SCOPED_TRACE(opens ? "opened" : "no opener");
    PanelRig rig;
    rig.Run([&] {
      std::vector<std::wstring> opened;
      std::vector<std::wstring> shown;
      MainCommands& commands = rig.panel->Commands();
      commands.services.openUrl = [&](const std::wstring& url) {
        opened.push_back(url);
        // The return value plays the desktop's answer. On false the command has to show a message
        // that contains the address, so the user can still reach the page; on true it must stay
        // silent.
        return opens;
      };
      commands.services.showMessage = [&](const std::wstring& text, const std::wstring&) {
        shown.push_back(text);
      };
      rig.Do("menu 32830");
      EXPECT_EQ(opened, std::vector<std::wstring>{MainCommands::kContactUrl});
      ASSERT_EQ(shown.size(), opens ? 0u : 1u);
      if (!opens) EXPECT_NE(shown[0].find(MainCommands::kContactUrl), std::wstring::npos);
    });
  }
}

TEST(ToolPanel, HelpAboutRunsTheAboutBox) {
  PanelRig rig;
  rig.Run([&] {
    int shown = 0;
    // Replaced so that no modal box opens, which would block the script until somebody closed it.
    rig.panel->Commands().services.showAbout = [&] { ++shown; };
    rig.Do("menu 32831");
    EXPECT_EQ(shown, 1);
  });
}

}  // namespace

// CAD has no transfer functions: its sliders and appearance buttons are off until VR or MIP.
TEST(ToolPanel, RenderControlsFollowThe3DRenderMode) {
  PanelRig rig;
  rig.Run([&] {
    IToolPanel* panel = rig.window->GetToolPanel();
    const auto enabled = [&](int id) { return rig.window->GetDlgItem(id)->isEnabled(); };
    // Mode 2 comes before each of the other two, so enabling is tested from the disabled state
    // both times and not merely found as it was.
    for (int mode : {2, 0, 2, 1}) {
      panel->Update3DRenderControls(mode);
      for (int id : {1088, 1089, 1090, 1345, 1398, 1404, 1399})
        EXPECT_EQ(enabled(id), mode != 2) << mode << " " << id;
    }
  });
}

// The 3D view reaches the occlusion wizard's picks through the main window.
TEST(ToolPanel, OcclusionPicksGoThroughTheMainWindowToThePlugin) {
  PanelRig rig;
  // The calls go through the interface the views use, and the window passes them straight to the
  // plug-in, so this test needs no modal loop.
  IViewMainWindow& views = *rig.window;
  EXPECT_EQ(views.GetOcclusionPickIndex(), -1);
  rig.occlusionTest->pickIndex = 1;
  EXPECT_EQ(views.GetOcclusionPickIndex(), 1);
  EXPECT_EQ(views.GetOcclusionSurfaceActor(), rig.occlusionTest->surface.Get());
  views.SetOcclusionPickedPoint(1, {1, 2, 3});
  EXPECT_EQ(rig.occlusionTest->picked, (std::array<double, 4>{1, 1, 2, 3}));
  // Without the plug-in the window answers -1 and null itself. The last call has no check of its
  // own; it only has to return without a plug-in to receive the point.
  rig.window->Plugins().occlusion.reset();
  EXPECT_EQ(views.GetOcclusionPickIndex(), -1);
  EXPECT_EQ(views.GetOcclusionSurfaceActor(), nullptr);
  views.SetOcclusionPickedPoint(0, {1, 2, 3});
}
