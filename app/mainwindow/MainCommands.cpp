/*
 * Turns the command ids of the main window's buttons and menus into actions. MapCommands binds the
 * ids to Run, which passes the 3D ids to the 3D view control and sends the others to a method or
 * straight to a page, dialog or plugin. The tool methods share one pattern: read whether the
 * button or menu flag is on, then either take the tool from the others and start it, or let it go
 * through the panel. What is pressed or armed is kept by the panel and the tool table, and a few
 * commands take a menu tick as their state.
 */
#include "app/mainwindow/MainCommands.h"

#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include <cmath>
#include <filesystem>

#include <vtkCamera.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkRenderer.h>
#include "views/volume/vtkZeSmartVolumeMapper.h"

#include "basics/AppGlobals.h"
#include "basics/AppPaths.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "basics/ViewToolIds.h"
#include "app/mainwindow/CTabCtrl.h"
#include "app/ui/CAboutDlg.h"
#include "app/mainwindow/CTolvaneDlg.h"
#include "app/mainwindow/MainMenu.h"
#include "ports/TabPageDialog.h"
#include "app/mainwindow/ToolPanel.h"
#include "implant/ui/ImplantDialogs.h"
#include "implant/ImplantManager.h"
#include "panorama/NerveManager.h"
#include "widgets/ToolTable.h"
#include "widgets/vtkZeSectionHandleWidget.h"
#include "platform/core/MessageBus.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/Process.h"
#include "platform/core/Trace.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/MessageBox.h"
#include "views/ViewMouseMode.h"
#include "views/ViewPickInfo.h"

namespace {

// Commands of the 3D view control (its own part), passed on by id.
constexpr UINT k3DCommands[] = {1036,  1037,  1039,  1345,  1398,  1404,  32805,
                                32806, 32807, 32808, 32809, 32810, 32882, 32883,
                                32884, 32885, 32886, 32887, 32908, 32909};

// Supplies the callbacks through which commands show messages, start programs and open pages. The
// message box looks up its owner at each call and goes without one when there is no main window.
CommandServices DefaultServices() {
  CommandServices services;
  services.showMessage = [](const std::wstring& text, const std::wstring& caption) {
    HWND owner = 0;
    if (plat::WindowBase* main = plat::WindowBase::GetAppMainWindow()) owner = main->GetSafeHwnd();
    plat::MessageBox(owner, text, caption, MB_OK);
  };
  // Reports only whether the program started, not how it ended.
  services.startProgram = [](const std::wstring& program,
                             const std::vector<std::wstring>& arguments) {
    return plat::RunProcess(program, arguments, {}, 0).started;
  };
  services.openUrl = [](const std::wstring& url) {
    return QDesktopServices::openUrl(QUrl(QString::fromStdWString(url)));
  };
  services.showAbout = [] {
    CAboutDlg about;
    (void)about.DoModal();
  };
  return services;
}

}  // namespace

MainCommands::MainCommands(ToolPanel& panel) : services(DefaultServices()), panel_(panel) {}

// An id reaches Run from the window only if it is bound here, and does something only if Run knows
// it, so a new command needs an entry in both places.
void MainCommands::MapCommands() {
  CTolvaneDlg& window = panel_.Window();
  // The id is copied into the handler, because the loop variable is gone by the time the command
  // arrives.
  const auto bind = [&window, this](UINT id) { window.MapCommand(id, [this, id] { Run(id); }); };
  for (UINT id : {1022u,  1023u,  1024u,  1025u,  32791u, 32792u, 32793u, 1335u,  1470u,  1031u,
                  1032u,  1033u,  32797u, 32798u, 32795u, 32796u, 32900u, 32901u, 32902u, 32923u,
                  32859u, 32860u, 32867u, 32868u, 32869u, 1396u,  1048u,  1049u,  1050u,  1051u,
                  1068u,  1070u,  1071u,  1179u,  1456u,  1178u,  1056u,  1109u,  32828u, 32878u,
                  32890u, 32903u, 32913u, 32914u, 32910u, 32912u, 32918u, 32919u, 32921u, 32920u,
                  32905u, 32830u, 32831u, 1052u,  1054u,  1055u,  1057u,  1053u,  1069u})
    bind(id);
  for (UINT id : k3DCommands) bind(id);
}

// Returns true for a known id even when the page, dialog or plugin it needs is absent and nothing
// happens; false means the id is unknown.
bool MainCommands::Run(UINT commandId) {
  CTolvaneDlg& window = panel_.Window();
  IMeasureTools* measure = window.GetMeasureTools();
  MainWindowPlugins& plugins = window.Plugins();
  // Checked ahead of the switch, so a case below for one of these ids would not be reached.
  for (UINT id : k3DCommands) {
    if (id != commandId) continue;
    if (I3DViewControl* view = window.Get3DViewControl()) view->OnCommand(commandId);
    return true;
  }
  switch (commandId) {
    case 1022: ModeButton(1022, VIEW_MODE_PAN); break;
    case 1023: ModeButton(1023, VIEW_MODE_SPIN); break;
    case 1024: ModeButton(1024, VIEW_MODE_ZOOM); break;
    case 1025: InverseVideo(); break;
    case 32791: CrossMarker(32791, 0); break;
    case 32792: CrossMarker(32792, 1); break;
    case 32793: CrossMarker(32793, 2); break;
    case 1335: Magnifier(); break;
    case 1470:
      if (measure) measure->ShowViewPositionList(&window);
      break;
    case 1031:
    case 1032:
    case 1033: ToolToggleButton(static_cast<int>(commandId)); break;
    // The second argument is the button whose drop-down menu holds the item, needed to set its
    // tick.
    case 32797:
    case 32798: ToolToggleMenu(commandId, 1028); break;
    case 32795:
    case 32796: ToolToggleMenu(commandId, 1029); break;
    case 32900:
    case 32901:
    case 32902:
    case 32923: ToolToggleMenu(commandId, 1034); break;
    case 32859:
    case 32860: Measure3DToggle(commandId); break;
    // Removes the measurements and lifts their buttons. The buttons are reset and a redraw is
    // posted even when there are no measuring tools.
    case 32867:
      if (measure) measure->HideBoneDensityWindow();
      panel_.ResetMeasureButtons();
      if (measure) measure->RemoveAll();
      PostRenderAll();
      break;
    case 32868:
      if (measure) measure->Undo();
      PostRenderAll();
      break;
    case 32869:
      if (measure) measure->Redo();
      PostRenderAll();
      break;
    case 1396:
      if (measure) measure->ShowMeasureList(&window);
      break;
    case 1048: PanDrawing(); break;
    case 1049: PostToCtPage(UM_PAN_DELETE); break;
    case 1050: PanAdjust(); break;
    case 1178: ObliqueTool(); break;
    case 1068: NerveDrawing(); break;
    case 1070: NerveEditing(); break;
    case 1179: AlignedViews(); break;
    case 1051:
      if (plugins.dialogs) plugins.dialogs->ShowPanCurveList(&window);
      break;
    case 1071:
      if (plugins.dialogs) plugins.dialogs->ShowNerveList(&window);
      break;
    case 1456:
      if (ICtPage* page = window.CtPage()) page->AutoDetectArchCurve();
      break;
    case 1052: ImplantTool(); break;
    case 1053: DeleteImplant(); break;
    case 1069: DeleteNerve(); break;
    case 1055:
      if (ImplantDialogs* dialogs = window.GetImplantDialogs()) dialogs->ShowLibrary();
      break;
    case 1054:
      if (ImplantDialogs* dialogs = window.GetImplantDialogs()) dialogs->ShowList();
      break;
    case 1057:
      if (ImplantDialogs* dialogs = window.GetImplantDialogs()) dialogs->ShowBoneDensity();
      break;
    case 1056: ToothOutline(); break;
    case 1109: Restore(); break;
    case 32828: Options(); break;
    case 32878:
      if (plugins.dialogs) plugins.dialogs->ShowLightBox(&window);
      break;
    case 32890:
    case 32903:
    case 32913:
    case 32914: PrintToggle(commandId); break;
    case 32910:
      if (plugins.dialogs) plugins.dialogs->ShowStlDialog(&window);
      break;
    case 32912:
      if (plugins.dialogs) plugins.dialogs->ShowRegistration(&window);
      break;
    case 32918: JawSeparation(); break;
    case 32919: SliceTest(); break;
    case 32921: DistanceTest(); break;
    // Choosing it again while it is in use skips TakeTool and only toggles the airway tool.
    case kToolAirwaySeed:
      // Armed, the seed takes the presses alone.
      if (!tooltable::ShownInUse(kToolAirwaySeed)) panel_.TakeTool(kToolAirwaySeed);
      if (plugins.viewTools) plugins.viewTools->ToggleAirway();
      break;
    case 32905: CephAnalysis(); break;
    case 32830: ContactPage(); break;
    case 32831:
      if (services.showAbout) services.showAbout();
      break;
    default: return false;
  }
  return true;
}

// Posted, so the redraw runs after the current command has finished its changes instead of in the
// middle of them.
void MainCommands::PostRenderAll() {
  plat::PostMessage(panel_.Window().GetSafeHwnd(), UM_RENDER_ALL_VIEWS, 0, 0);
}

// Does nothing without a CT page. The page handles the message later, so callers can't count on
// its effect on return.
void MainCommands::PostToCtPage(UINT message) {
  if (TabPageDialog* page = panel_.Window().GetCtPage())
    plat::PostMessage(page->GetSafeHwnd(), message, 0, 0);
}

// The pressed state read here is the one after the click: down means the mode was just chosen, up
// means it was just left.
void MainCommands::ModeButton(int buttonId, int viewMode) {
  if (panel_.IsPressed(buttonId)) {
    // The other modes end; every tool in use, a measurement half drawn too, waits for the
    // button.
    panel_.EndTools(tooltable::kModeButton, buttonId);
    // Before the view mode changes, so that no armed tool takes the presses meant for the camera.
    tooltable::HoldArmed();
    panel_.SetViewMode(viewMode);
  } else {
    panel_.LetGoByOwnButton(buttonId);
  }
}

// Takes the tool from the others first and arms it last, so that ending the others cannot disarm
// the one just chosen.
void MainCommands::ToolToggleButton(int buttonId) {
  if (panel_.IsPressed(buttonId)) {
    panel_.TakeTool(buttonId);
    // Set again after TakeTool, so the button is down whatever TakeTool has released.
    panel_.SetPressed(buttonId, true);
    tooltable::ArmTool(buttonId);
    return;
  }
  // A measurement left half drawn goes with its tool.
  panel_.LetGoByOwnButton(buttonId);
}

// A menu item has no pressed state, so the panel's flag stands in for it. With 32797 off, choosing
// it sets the flag, takes the tool, ticks the item and arms it; choosing it again clears the flag
// and lets the tool go.
void MainCommands::ToolToggleMenu(UINT command, int menuButtonId) {
  const bool wasOn = panel_.MenuToolFlag(command);
  panel_.SetMenuToolFlag(command, !wasOn);
  plat::CButtonST* button = panel_.Button(menuButtonId);
  const plat::Menu menu = button ? button->GetMenu() : plat::Menu();
  if (wasOn) {
    panel_.LetGoByOwnButton(static_cast<int>(command));
    return;
  }
  panel_.TakeTool(static_cast<int>(command));
  // Repeated after TakeTool, so the flag is on whatever TakeTool has cleared.
  panel_.SetMenuToolFlag(command, true);
  // The button may be missing or have no menu; the tool is armed all the same.
  if (!menu.IsNull()) plat::Menu(menu).CheckMenuItem(command, MF_BYCOMMAND | MF_CHECKED);
  tooltable::ArmTool(static_cast<int>(command));
}

// Works like ToolToggleMenu for the menu of button 1151, but starts the measurement directly
// through the measuring tools instead of arming an entry of the tool table.
void MainCommands::Measure3DToggle(UINT command) {
  const bool wasOn = panel_.MenuToolFlag(command);
  panel_.SetMenuToolFlag(command, !wasOn);
  plat::CButtonST* button = panel_.Button(1151);
  plat::Menu menu = button ? button->GetMenu() : plat::Menu();
  if (wasOn) {
    panel_.LetGoByOwnButton(static_cast<int>(command));
    return;
  }
  // One tool at a time, as for the 2D measurements: a view tool or the curve being drawn left
  // on would keep the presses the measurement needs.
  panel_.TakeTool(static_cast<int>(command));
  if (IMeasureTools* measure = panel_.Window().GetMeasureTools()) {
    // Run passes only 32859 and 32860, so the other branch stands for 32860.
    if (command == 32859)
      measure->Create3DDistance();
    else
      measure->Create3DAngle();
  }
  menu.CheckMenuItem(command, MF_BYCOMMAND | MF_CHECKED);
  panel_.SetMenuToolFlag(command, true);
}

// For a 2D image only its page is inverted. For CT the slices and the 3D scene must follow the
// same button, so both are changed here.
void MainCommands::InverseVideo() {
  CTolvaneDlg& window = panel_.Window();
  const bool inverse = panel_.IsPressed(1025);
  if (StudyInfo.DataKind != kDataKindCT) {
    if (I2DPage* page = window.Page2D()) page->SetInvert(inverse);
    return;
  }
  if (ICtPage* page = window.CtPage()) page->SetInverseVideo(inverse);
  // The choice is captured by value, so the scene change uses the button's state at this press.
  window.Change3DScene(CTolvaneDlg::kScene3DInverse, [&window, inverse] {
    // SafeDownCast yields null for a null pointer or another type, so an absent mapper is simply
    // skipped.
    for (vtkVolumeMapper* mapper : {static_cast<vtkVolumeMapper*>(window.GetSmartMapper()),
                                    static_cast<vtkVolumeMapper*>(window.GetGpuMapper())}) {
      if (auto* smart = vtkZeSmartVolumeMapper::SafeDownCast(mapper)) {
        // A negative window reverses the ramp. Taking the absolute value first makes the step
        // repeatable: 400 becomes -400 when inverted, stays -400 if inverted again, and returns to
        // 400.
        const double w = std::abs(smart->GetFinalColorWindow());
        smart->SetFinalColorWindow(inverse ? -w : w);
      } else if (auto* gpu = vtkGPUVolumeRayCastMapper::SafeDownCast(mapper)) {
        const double w = std::abs(gpu->GetFinalColorWindow());
        gpu->SetFinalColorWindow(inverse ? -w : w);
      }
    }
    if (I3DViewControl* view = window.Get3DViewControl()) view->Render();
  });
}

// Decides by the page's own state and not by the tick, which SetSliceMenuCheck can change as well.
// Without a CT page neither changes.
void MainCommands::CrossMarker(UINT command, int view) {
  plat::CButtonST* button = panel_.Button(1027);
  plat::Menu menu = button ? button->GetMenu() : plat::Menu();
  ICtPage* page = panel_.Window().CtPage();
  if (!page) return;
  // A ticked item always means a hidden marker.
  if (page->IsCrossMarkerEnabled(view)) {
    page->SetCrossMarkerEnabled(view, false);
    menu.CheckMenuItem(command, MF_BYCOMMAND | MF_CHECKED);
  } else {
    page->SetCrossMarkerEnabled(view, true);
    menu.CheckMenuItem(command, MF_BYCOMMAND | MF_UNCHECKED);
  }
}

// Works on the first tab only; on another tab the command is ignored.
void MainCommands::Magnifier() {
  CTolvaneDlg& window = panel_.Window();
  if (!window.GetTabControl() || window.GetTabControl()->GetCurSel() != 0) return;
  if (panel_.IsPressed(kToolMagnifier)) {
    // The magnifier takes the left button: a camera mode left pressed would pan under it.
    panel_.TakeTool(kToolMagnifier);
    tooltable::ArmTool(kToolMagnifier);
    return;
  }
  // The redraw follows the release, so the views are drawn with the magnifier already let go.
  panel_.LetGoByOwnButton(kToolMagnifier);
  PostRenderAll();
}

void MainCommands::PanDrawing() {
  if (!panel_.IsPressed(1048)) {
    // The page keeps the curve drawn when it is complete; then the tool ends as every tool
    // does (Adjust nerve, held meanwhile, goes on).
    if (TabPageDialog* page = panel_.Window().GetCtPage())
      plat::SendMessage(page->GetSafeHwnd(), UM_PAN_DRAW_STOP, 0, 0);
    // The stop above is sent, not posted, so the page has dealt with the curve before the tool
    // ends here.
    panel_.LetGoByOwnButton(tooltable::kCurveDrawButton);
    return;
  }
  // Before the drawing starts, so that ending the other tools cannot stop the new curve.
  panel_.TakeTool(tooltable::kCurveDrawButton);
  // Not posted: a posted start that ran after another tool's choice stopped the drawing would
  // hold the presses with the button up.
  if (ICtPage* page = panel_.Window().CtPage()) page->StartCurveDrawing();
}

// After a point is picked, OnToolFinished disarms the tool but the button stays down with its
// layout. Lifting the button is therefore what leaves the oblique layout.
void MainCommands::ObliqueTool() {
  if (panel_.IsPressed(1178)) {
    panel_.TakeTool(tooltable::kObliquePointButton);
    tooltable::ArmTool(kToolObliquePoint);
    return;
  }
  panel_.LetGoByOwnButton(tooltable::kObliquePointButton);
  if (ICtPage* page = panel_.Window().CtPage()) page->LeaveObliqueLayout();
}

void MainCommands::ImplantTool() {
  if (panel_.IsPressed(1052)) {
    // With nothing to plant a click in a view would plant nothing: the button says so and
    // lets go, leaving the tools in use as they were.
    const ImplantManager* implants = panel_.Window().GetImplantManager();
    // A missing implant manager counts as having nothing to plant.
    if (!implants || !implants->HasImplantToPlant()) {
      // Done before the message, so the button is already up while the user reads it.
      panel_.LetGoByOwnButton(tooltable::kImplantPlaceButton);
      services.showMessage(LoadLangString(L"ID_MSG_CHOOSE_IMPLANT_FIRST"), L"");
      return;
    }
    panel_.TakeTool(tooltable::kImplantPlaceButton);
    tooltable::ArmTool(kToolImplantPlace);
    return;
  }
  panel_.LetGoByOwnButton(tooltable::kImplantPlaceButton);
}

// With the gate closed nothing changes. A finished outline arrives in PlantToothOutline, which
// lifts button 1056 itself.
void MainCommands::ToothOutline() {
  if (!panel_.ToothOutlineGate()) return;
  IViewTools* tools = panel_.Window().Plugins().viewTools.get();
  if (!panel_.IsPressed(1056)) {
    panel_.LetGoByOwnButton(tooltable::kToothOutlineButton);
    return;
  }
  // The other tools let go, so a click in the view only draws the outline.
  panel_.TakeTool(tooltable::kToothOutlineButton);
  // Only after the other tools have been ended, since they could otherwise still take the press
  // that starts the outline.
  if (tools) tools->OnToothOutline(true);
}

// Pressing takes the tool from the others and then arms the nerve point; no redraw is needed until
// it is let go.
void MainCommands::NerveDrawing() {
  if (!panel_.IsPressed(1068)) {
    // Adjust nerve, held meanwhile, shows its handles again.
    panel_.LetGoByOwnButton(tooltable::kNerveDrawButton);
    PostRenderAll();
    return;
  }
  panel_.TakeTool(tooltable::kNerveDrawButton);
  tooltable::ArmTool(kToolNervePoint);
}

void MainCommands::NerveEditing() {
  CTolvaneDlg& window = panel_.Window();
  if (panel_.IsPressed(tooltable::kNerveAdjustButton)) {
    panel_.TakeTool(tooltable::kNerveAdjustButton);
    tooltable::ArmTool(kToolNerveEditing);
    // Posted after arming, so the handler finds nerve editing already in force.
    plat::PostMessage(window.GetSafeHwnd(), UM_NERVE_HANDLES_CHANGED, 0, 0);
    return;
  }
  // The current nerve's handles go with the button.
  panel_.LetGoByOwnButton(tooltable::kNerveAdjustButton);
}

// Enters or leaves the layout according to button 1179. Tools tied to a layout end in both
// directions, before the page rearranges its views.
void MainCommands::AlignedViews() {
  CTolvaneDlg& window = panel_.Window();
  ICtPage* page = window.CtPage();
  // Another layout: the tools bound to the one left end.
  panel_.EndTools(tooltable::kLayout);
  if (panel_.IsPressed(1179)) {
    if (page) page->EnterObliqueLayout();
    // Posted once the page has entered the layout, so the implants are refreshed for the views now
    // shown.
    plat::PostMessage(window.GetSafeHwnd(), UM_IMPLANTS_CHANGED, 0, 0);
    return;
  }
  if (page) page->LeaveObliqueLayout();
  ImplantManager* implants = window.GetImplantManager();
  // A VTK widget without an interactor cannot be switched on or off, so it is left alone.
  if (implants && implants->SectionWidget && implants->SectionWidget->GetInteractor())
    implants->SectionWidget->SetEnabled(0);
}

// Ignored while the oblique tool or the aligned views are pressed.
void MainCommands::PanAdjust() {
  if (panel_.IsPressed(1178) || panel_.IsPressed(1179)) return;
  PostToCtPage(UM_PAN_ADJUST);
}

// For a 2D image only the camera is reset. For CT the slice views go first, then the 3D camera;
// each part is skipped when it is absent.
void MainCommands::Restore() {
  CTolvaneDlg& window = panel_.Window();
  if (StudyInfo.DataKind != kDataKindCT) {
    if (I2DPage* page = window.Page2D()) page->ResetCamera();
    return;
  }
  if (ICtPage* page = window.CtPage()) {
    page->ResetViews();
    // After the reset, because the measurements have to match the new view positions.
    for (int viewId : {3048, 3049, 3050}) page->UpdateViewMeasurements(viewId);
  }
  I3DViewControl* view = window.Get3DViewControl();
  if (vtkRenderer* renderer = view ? view->Renderer() : nullptr) {
    renderer->ResetCamera();
    // Must follow ResetCamera, which sets a parallel scale of its own and would overwrite this
    // one.
    renderer->GetActiveCamera()->SetParallelScale(StudyInfo.CameraScale2D);
  }
  if (TabPageDialog* page = window.GetCtPage())
    plat::PostMessage(page->GetSafeHwnd(), UM_3D_SLICE_PLANES, 0, 0);
  if (view) view->Render();
}

// Compares the sharing setting before and after the dialog instead of using its result, so the
// buttons follow the setting however the dialog was closed.
void MainCommands::Options() {
  CTolvaneDlg& window = panel_.Window();
  IOptionsDialog* options = window.Plugins().options.get();
  if (!options) return;
  const bool shareBefore = StudyInfo.Settings.ENABLE_SHARE_DATA;
  (void)options->DoModal(&window);
  const bool share = StudyInfo.Settings.ENABLE_SHARE_DATA;
  if (share == shareBefore) return;
  // Whichever of the two pages exists gets the new state.
  if (ICtPage* page = window.CtPage()) page->SetShareButton(share);
  if (I2DPage* page = window.Page2D()) page->SetShareButton(share);
}

// The menu tick is the state: the command flips it and writes the result into the settings. An
// item missing from the menu changes neither.
void MainCommands::PrintToggle(UINT command) {
  CTolvaneDlg& window = panel_.Window();
  plat::Menu menu = window.GetMenu();
  if (menu.IsNull()) return;
  const UINT state = menu.GetMenuState(command, MF_BYCOMMAND);
  if (state == MENU_ITEM_NOT_FOUND) return;
  // True is the new state: an unticked item becomes ticked and its setting true.
  const bool ticked = !(state & MF_CHECKED);
  menu.CheckMenuItem(command, MF_BYCOMMAND | (ticked ? MF_CHECKED : MF_UNCHECKED));
  AppSettings& settings = StudyInfo.Settings;
  // The ruler and the reversed background are kept separately for CT and 2D images; the two
  // real-size settings have one value each.
  const bool is2D = StudyInfo.DataKind != kDataKindCT;
  switch (command) {
    case ID_SHOW_RULER:
      (is2D ? settings.PRINT_SHOW_RULER_2D : settings.PRINT_SHOW_RULER) = ticked;
      break;
    case ID_PRINT_REVERSE_BG:
      (is2D ? settings.PRINT_REVERSE_BG_2D : settings.PRINT_REVERSE_BG) = ticked;
      // The film page is told at once; the other settings are only stored here.
      if (IFilmPage* film = window.FilmPage()) film->SetInvertedBackground(ticked);
      break;
    case ID_PRINT_CEPH_REALSIZE: settings.PRINT_CEPH_REALSIZE = ticked; break;
    case ID_PRINT_PAN_REALSIZE: settings.PRINT_PAN_REALSIZE = ticked; break;
    default: break;
  }
}

void MainCommands::JawSeparation() {
  CTolvaneDlg& window = panel_.Window();
  if (IOcclusionTest* occlusion = window.Plugins().occlusion.get())
    occlusion->StartJawSeparation(&window);
  // A render type other than 0 is put back to 0: first the label, then the mode by a sent message,
  // so the change is done on return.
  if (StudyInfo.Settings.CurrentRenderType3D != 0) {
    if (I3DViewControl* view = window.Get3DViewControl()) view->ResetRenderModeLabel();
    plat::SendMessage(window.GetSafeHwnd(), UM_3D_RENDER_MODE, 0, 0);
  }
}

// Needs the jaws separated first. After that the menu tick says whether the test is running, and
// the command stops or starts it accordingly.
void MainCommands::SliceTest() {
  CTolvaneDlg& window = panel_.Window();
  IOcclusionTest* occlusion = window.Plugins().occlusion.get();
  if (!occlusion || !occlusion->JawsSeparated()) {
    services.showMessage(kJawSeparationFirst, L"");
    return;
  }
  plat::Menu menu = window.GetMenu();
  const UINT state = menu.GetMenuState(ID_SLICE_TEST, MF_BYCOMMAND);
  // The not-found value is ruled out first, because it is not a set of flags and must not be
  // tested for MF_CHECKED.
  if (state != MENU_ITEM_NOT_FOUND && (state & MF_CHECKED)) {
    menu.CheckMenuItem(ID_SLICE_TEST, MF_BYCOMMAND | MF_UNCHECKED);
    occlusion->StopSliceTest();
    return;
  }
  menu.CheckMenuItem(ID_SLICE_TEST, MF_BYCOMMAND | MF_CHECKED);
  occlusion->StartSliceTest();
}

void MainCommands::DistanceTest() {
  IOcclusionTest* occlusion = panel_.Window().Plugins().occlusion.get();
  if (!occlusion || !occlusion->JawsSeparated()) {
    services.showMessage(kJawSeparationFirst, L"");
    return;
  }
  // Qt stacks override cursors, so this call needs its matching restore after the computation; a
  // return added in between would leave the wait cursor on.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  occlusion->ComputeDistanceMap();
  QGuiApplication::restoreOverrideCursor();
}

// Hands the loaded image to a separate program by copying it under a fixed name into the data
// folder, then starting that program with an import argument. The copy must succeed first, or the
// program would find no image or an earlier one.
void MainCommands::CephAnalysis() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path dataFolder = plat::NativePath(AppPaths::GetDataPath());
  // With an error code it does not throw; a folder that could not be made shows up as a failed
  // copy below.
  fs::create_directories(dataFolder, error);
  const std::wstring failText = LoadLangString(L"ID_MSG_CEPH_ANALYSIS_START_FAIL");
  const std::wstring& image = panel_.Window().GetReadJob().CephImageFilePath;
  bool copied = false;
  // An empty path, a missing file and a folder all leave copied false and end in the same message.
  if (!image.empty() && fs::is_regular_file(plat::NativePath(image), error)) {
    copied = fs::copy_file(plat::NativePath(image), dataFolder / "Brevane",
                           fs::copy_options::overwrite_existing, error);
  }
  if (!copied) {
    // The path goes to the debug output only; the user sees the general text.
    plat::OutputDebugStringW(L"Cephalometric image not copied: " + image);
    services.showMessage(failText, L"");
    return;
  }
  // An argument vector, never a shell: the path may hold any character.
  if (!services.startProgram(AppPaths::GetBinPath() + L"Brevane.exe", {L"-import"}))
    services.showMessage(failText, L"");
}

void MainCommands::ContactPage() {
  // Without a desktop opener (no browser) the user still learns where the page is.
  if (!services.openUrl(kContactUrl))
    services.showMessage(L"The contact page cannot be opened here. Its address is " +
                             std::wstring(kContactUrl),
                         std::wstring());
}
