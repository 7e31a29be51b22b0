/*
 * Creates and places the tool panel's controls, keeps track of which tools are shown in use, and
 * turns slider moves into display settings. The constructor hooks the panel into the tool table,
 * which calls back to ask whether a tool is in use, to end one or to resume a handle tool.
 * InitToolBar has to come before the work on the controls, because it fills the id maps that the
 * lookups read. Ending a tool means letting it go first and then giving a handle tool still shown
 * in use its turn again. Slider moves arrive as one window message and go on to the settings, the
 * 3D view or the page of the data kind.
 */
#include "app/mainwindow/ToolPanel.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cmath>
#include <cstdio>

#include <vtkImageData.h>

#include "basics/AppGlobals.h"
#include "basics/AppPaths.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "panorama/NerveManager.h"
#include "app/mainwindow/CTabCtrl.h"
#include "app/mainwindow/CTolvaneDlg.h"
#include "app/mainwindow/MainCommands.h"
#include "app/mainwindow/PanelMath.h"
#include "ports/TabPageDialog.h"
#include "app/mainwindow/ToolMenus.h"
#include "basics/ui/CGroup.h"
#include "platform/core/FileBytes.h"
#include "platform/core/MessageBus.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CRangeSlider.h"
#include "views/ViewMouseMode.h"

namespace {

// Magenta reads the same in red-green-blue and blue-green-red order, so this value equals the
// QColor(255, 0, 255) that fills a blank icon, and such a face is masked out as a whole.
constexpr COLORREF kTransparent = 0xFF00FF;

// The bitmap number is also the icon's file name, check makes the button stay down when clicked,
// and menu is a resource number registered by RegisterToolMenus.
struct ButtonEntry {
  int id;
  int bitmap;
  bool check;
  UINT menu;  // 0: none
};

// Read {1034, 165, false, 223} as: button 1034 shows 165.xpm, does not latch, and drops menu 223.
// A menu number used here must also be registered in ToolMenus.cpp.
constexpr ButtonEntry kButtons[] = {
    {1022, 161, true, 0},    {1023, 162, true, 0},    {1024, 163, true, 0},
    {1025, 164, true, 0},    {1034, 165, false, 223}, {1027, 466, false, 142},
    {1335, 569, true, 0},    {1470, 255, false, 0},   {1031, 467, true, 0},
    {1028, 568, false, 140}, {1032, 169, true, 0},    {1029, 172, false, 141},
    {1033, 170, true, 0},    {1151, 178, false, 149}, {1030, 173, false, 468},
    {1396, 571, false, 0},   {1035, 176, false, 212}, {1036, 177, true, 0},
    {1037, 175, true, 0},    {1038, 179, false, 143}, {1039, 174, false, 0},
    {1048, 106, true, 0},    {1049, 107, false, 0},   {1050, 109, false, 0},
    {1051, 108, false, 0},   {1456, 250, false, 0},   {1052, 142, true, 0},
    {1053, 139, false, 0},   {1054, 145, false, 0},   {1055, 144, false, 0},
    {1178, 186, true, 0},    {1179, 187, true, 0},    {1056, 198, true, 0},
    {1057, 197, false, 0},   {1068, 141, true, 0},    {1069, 138, false, 0},
    {1070, 143, true, 0},    {1071, 140, false, 0},   {1345, 572, false, 0},
    {1398, 573, false, 0},   {1404, 575, false, 0},   {1399, 574, false, 229},
};

struct GroupEntry {
  int id;
  const wchar_t* caption;  // built-in; the language file replaces it
};

constexpr GroupEntry kGroups[] = {
    {1015, L"浏览"}, {1016, L"测量"},     {1017, L"三维观察"}, {1047, L"种植"},
    {1046, L"全景"}, {1067, L"神经标记"}, {1080, L"3D渲染"},
};

// Always returns a usable image: the icon, or a 24 by 24 blank one when the file cannot be read or
// decoded.
QImage LoadToolIcon(int bitmap) {
  const std::wstring path =
      AppPaths::GetInstallRoot() + L"/Resource/ToolIcons/" + std::to_wstring(bitmap) + L".xpm";
  // Read here: Qt takes file names as text and loses the bytes of a folder name that is not
  // UTF-8. XPM only: Qt reads it itself, while guessing would load every image plug-in first
  // (and wait for the GL driver's load, which holds the loader's lock at start).
  const std::optional<std::string> bytes = plat::ReadFileBytes(plat::NativePath(path));
  // A failed read becomes an empty array, which the reader cannot decode, so both kinds of failure
  // meet in the null check below.
  QByteArray data =
      bytes ? QByteArray(bytes->data(), static_cast<int>(bytes->size())) : QByteArray();
  // The buffer works on data itself and makes no copy, so data has to stay alive and unchanged
  // until the image is read.
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "XPM");
  reader.setAutoDetectImageFormat(false);
  QImage image = reader.read();
  if (image.isNull()) {
    // No icon installed: a blank (transparent) button face.
    image = QImage(24, 24, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
  }
  return image;
}

}  // namespace

ToolPanel::ToolPanel(CTolvaneDlg& window)
    : window_(window), commands_(std::make_unique<MainCommands>(*this)), viewMode_(VIEW_MODE_NONE) {
  // The set of flags is fixed here: the setter ignores an id without an entry, and the getter
  // answers false for it.
  for (const tooltable::Tool& tool : tooltable::Tools())
    if (tooltable::IsMenuTool(tool)) menuToolFlags_[tool.menuItem] = false;
  // The three callbacks capture this, so they are valid just as long as the panel lives; the
  // destructor takes them back.
  tooltable::SetShownQuery([this](const tooltable::Tool& tool) { return ShownInUse(tool); });
  tooltable::SetEnder([this](const tooltable::Tool& tool) { EndTool(tool); });
  tooltable::SetResumer([this] { ResumeHandleTool(); });
}

ToolPanel::~ToolPanel() {
  // The hooks go first, so the tool table cannot call into a panel whose controls are being
  // deleted.
  tooltable::SetShownQuery(nullptr);
  tooltable::SetEnder(nullptr);
  tooltable::SetResumer(nullptr);
  // The controls are children of the window; when the panel goes first, they go with it.
  for (auto& [id, button] : buttons_) delete button.data();
  // The maps hold QPointers, which turn null when the window has already destroyed a child;
  // deleting null does nothing, so either side may go first.
  for (auto& [id, slider] : sliders_) delete slider.data();
  for (auto& [id, group] : groups_) delete group.data();
}

// Runs once; a repeated InitToolBar finds created_ set and keeps the existing controls and message
// mappings.
void ToolPanel::CreateControls() {
  if (created_) return;
  created_ = true;
  // The buttons below name their menus by resource number, so the resources are registered before
  // the first SetMenu.
  RegisterToolMenus();
  // Boxes first: the buttons made later lie above them and take the clicks.
  for (const GroupEntry& entry : kGroups) {
    auto* group = new CGroup(&window_, entry.id);
    group->SetWindowText(QString::fromWCharArray(entry.caption));
    groups_[entry.id] = group;
  }
  const HWND owner = window_.GetSafeHwnd();
  for (const ButtonEntry& entry : kButtons) {
    auto* button = new plat::CButtonST(&window_, entry.id);
    button->SetBitmaps(LoadToolIcon(entry.bitmap), kTransparent);
    button->SetCheckBox(entry.check);
    if (entry.menu != 0) button->SetMenu(entry.menu, owner);
    button->resize(kToolButtonSize, kToolButtonSize);
    buttons_[entry.id] = button;
  }
  for (int id : {1088, 1089, 1090, kWindowLevelSlider})
    sliders_[id] = new plat::CRangeSlider(&window_, id);
  // All four sliders report through this one message; the handler tells them apart by the handle
  // in lParam.
  window_.MapMessage(plat::CRangeSlider::RangeChangedMessage(),
                     [this](WPARAM w, LPARAM l) { return OnRangeSliderChanged(w, l); });
  commands_->MapCommands();
}

// The rectangles are computed from width and height alone, so they start at 0,0 and are moved by
// the client area's corner: with a client top of 25, a button computed at y 10 lands at y 35. An
// id without a control in the maps is passed over.
void ToolPanel::Layout() {
  const QRect client = window_.GetClientRect();
  const std::map<int, QRect> rects = ComputePanelLayout(client.width(), client.height());
  for (const auto& [id, rect] : rects) {
    QWidget* control = nullptr;
    if (auto it = buttons_.find(id); it != buttons_.end()) control = it->second;
    if (auto it = sliders_.find(id); it != sliders_.end()) control = it->second;
    if (auto it = groups_.find(id); it != groups_.end()) control = it->second;
    if (control) control->setGeometry(rect.translated(client.topLeft()));
  }
}

// Creation comes first because the layout, the slider setup and ShowPanelGroups all need the
// controls; ShowPanelGroups would return at once without them, and the slider code uses its
// pointers unchecked.
void ToolPanel::InitToolBar() {
  CreateControls();
  Layout();
  EnableControl(1056, false);
  InitSliders3D();

  plat::CRangeSlider* level = Slider(kWindowLevelSlider);
  // Starting bounds for the time before a volume is loaded; InitWindowLevelSlider replaces them
  // with values worked out from the volume's scalar range.
  level->SetMinMax(-4096, 4096);
  level->SetRange(-1024, 3072);
  level->SetVisualMinMax(-4096, 4096);
  level->SetVerticalMode(true);
  level->SetVisualMode(true);

  ShowPanelGroups(0);
  if (ICtPage* page = window_.CtPage()) page->AddSliceViewProp(window_.GetSliceViewText());
  EnableControl(1456, true);
  // The planning tools start disabled and are switched on by EnablePanelControls, once CT data is
  // loaded and the first tab is selected.
  DisablePlanningButtons();
  InitMenuText();
}

// Sets the sliders from the stored settings, at start and again from Update3DRenderControls. The
// controls must exist, as the slider pointers are not tested here.
void ToolPanel::InitSliders3D() {
  AppSettings& settings = StudyInfo.Settings;
  // Render type 1 has its own set of positions and all other types share the second set.
  // OnRangeSliderChanged makes the same choice; the two must agree, or a move would be written
  // into a set the sliders were not showing.
  float* positions = settings.CurrentRenderType3D == 1 ? settings.MODEL_POSITION_MIP_3D
                                                       : settings.MODEL_POSITION_VR_3D;
  const SliderIntervals3D intervals = SlidersFromPositions(positions);
  for (int id : {1088, 1089}) {
    plat::CRangeSlider* slider = Slider(id);
    slider->SetMinMax(-1024, 4096);
    slider->SetVisualMinMax(-1024, 4096);
    slider->SetVerticalMode(false);
    slider->SetVisualMode(true);
  }
  Slider(1088)->SetRange(intervals.lower1, intervals.upper1);
  Slider(1089)->SetRange(intervals.lower2, intervals.upper2);

  float* opacity = settings.MODEL_OPACITY_3D;
  // Elements 1 and 2 are the lower and upper thumb. A crossed pair is mended in the settings
  // themselves: 0.6 and 0.4 become 0.6 and 0.6, an empty interval at the lower value.
  if (opacity[2] < opacity[1]) opacity[2] = opacity[1];
  plat::CRangeSlider* opacitySlider = Slider(1090);
  opacitySlider->SetMinMax(0, 1);
  opacitySlider->SetVisualMinMax(0, 1);
  opacitySlider->SetRange(opacity[1], opacity[2]);
  opacitySlider->SetVerticalMode(false);
  opacitySlider->SetVisualMode(true);
}

void ToolPanel::InitGroups() {
  // The menu bar came after the first placing: place again for the final client area.
  Layout();
  const QRect client = window_.GetClientRect();
  // The panel is the rightmost 148 pixels without the bottom 30: in a client area 1920 wide that
  // starts at 0, it begins at x 1772.
  const QRect panel(client.left() + client.width() - 148, client.top(), 148, client.height() - 30);
  for (auto& [id, group] : groups_) {
    group->headerColour = kHeaderColour;
    group->textColour = kCaptionColour;
    group->redrawRegion = QRegion(panel);
    group->update();
  }
}

void ToolPanel::InvalidateGroups() {
  for (auto& [id, group] : groups_)
    if (group) group->update();
}

// Null stands for an unknown id, for controls not created yet and for a control Qt has already
// destroyed, so callers test the result. Slider and Group follow the same rule.
plat::CButtonST* ToolPanel::Button(int id) const {
  auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second.data();
}

plat::CRangeSlider* ToolPanel::Slider(int id) const {
  auto it = sliders_.find(id);
  return it == sliders_.end() ? nullptr : it->second.data();
}

CGroup* ToolPanel::Group(int id) const {
  auto it = groups_.find(id);
  return it == groups_.end() ? nullptr : it->second.data();
}

// A button that does not exist counts as not pressed.
bool ToolPanel::IsPressed(int buttonId) const {
  plat::CButtonST* button = Button(buttonId);
  return button && button->GetCheck() == BST_CHECKED;
}

void ToolPanel::SetPressed(int buttonId, bool pressed) {
  if (plat::CButtonST* button = Button(buttonId))
    button->SetCheck(pressed ? BST_CHECKED : BST_UNCHECKED);
}

// Looks the control up in the window and not in the panel's maps, so it also reaches controls the
// panel did not make. EnableControl does the same.
void ToolPanel::ShowControl(int id, bool shown) {
  if (QWidget* control = window_.GetDlgItem(id)) control->setVisible(shown);
}

// Modes 0 and 1 enable the 3D sliders and buttons, and any other mode disables them. The sliders
// are reloaded before they are enabled, because another render type may bring another set of
// positions.
void ToolPanel::Update3DRenderControls(int mode) {
  if (!created_) return;
  const bool enabled = mode == 0 || mode == 1;
  if (enabled) InitSliders3D();
  for (int id : {1088, 1089, 1090, 1345, 1398, 1404, 1399}) EnableControl(id, enabled);
}

void ToolPanel::SetOpacityInterval3D(double lower, double upper) {
  // Before the controls exist the interval is dropped; it is not kept for later.
  if (plat::CRangeSlider* slider = created_ ? Slider(1090) : nullptr)
    slider->SetRange(lower, upper);
}

void ToolPanel::EnableControl(int id, bool enabled) {
  if (QWidget* control = window_.GetDlgItem(id)) control->setEnabled(enabled);
}

// Mode 0 shows all seven groups, mode 1 a reduced set without the 3D, panorama, nerve and
// rendering groups, and mode 2 hides everything; other values change nothing. The function can be
// called repeatedly, since it sets visibility outright and does not toggle it.
void ToolPanel::ShowPanelGroups(int mode) {
  if (mode < 0 || mode > 2 || !created_) return;
  // A collapsed box is shown while its tools are skipped, so changing the mode does not spill the
  // buttons of a group the user has folded. A missing box counts as open.
  const auto collapsed = [this](int id) {
    CGroup* group = Group(id);
    return group && group->IsCollapsed();
  };
  const auto showAll = [this](std::initializer_list<int> ids, bool shown) {
    for (int id : ids) ShowControl(id, shown);
  };
  const std::initializer_list<int> browse = {1022, 1023, 1024, 1025, 1034, 1027, 1335, 1470};
  const std::initializer_list<int> measure = {1031, 1028, 1032, 1033, 1029, 1151, 1030, 1396};
  const std::initializer_list<int> view3D = {1035, 1036, 1037, 1038, 1039};
  const std::initializer_list<int> pan = {1048, 1049, 1050, 1051, 1456};
  const std::initializer_list<int> nerve = {1068, 1069, 1070, 1071};
  const std::initializer_list<int> implant = {1052, 1053, 1054, 1055, 1178, 1179, 1056, 1057};
  const std::initializer_list<int> render = {1088, 1089, 1090, 1345, 1398, 1404, 1399};

  if (mode == 0) {
    showAll({kWindowLevelSlider, CTolvaneDlg::kRestoreButtonId, 1080}, true);
    if (!collapsed(1080)) showAll(render, true);
    ShowControl(1015, true);
    if (!collapsed(1015)) showAll(browse, true);
    ShowControl(1016, true);
    if (!collapsed(1016)) showAll(measure, true);
    ShowControl(1017, true);
    if (!collapsed(1017)) showAll(view3D, true);
    ShowControl(1046, true);
    if (!collapsed(1046)) showAll(pan, true);
    ShowControl(1067, true);
    if (!collapsed(1067)) showAll(nerve, true);
    ShowControl(1047, true);
    // This may switch the button off but never on; switching it on is left to EnablePanelControls,
    // which knows the data kind and the tab.
    if (!ToothOutlineGate()) EnableControl(1056, false);
    if (!collapsed(1047)) showAll(implant, true);
    return;
  }
  if (mode == 1) {
    showAll({kWindowLevelSlider, CTolvaneDlg::kRestoreButtonId, 1015}, true);
    if (!collapsed(1015)) showAll({1022, 1023, 1024, 1025, 1034}, true);
    // Tools that mode 1 does not offer are hidden explicitly, because they may still be visible
    // from an earlier mode 0.
    showAll({1027, 1335, 1470}, false);
    ShowControl(1016, true);
    if (!collapsed(1016)) showAll({1031, 1028, 1032, 1029, 1030, 1396}, true);
    showAll({1033, 1151}, false);
    ShowControl(1017, false);
    showAll(view3D, false);
    ShowControl(1046, false);
    showAll(pan, false);
    ShowControl(1067, false);
    showAll(nerve, false);
    showAll({1047, 1052, 1053, 1054, 1055}, true);
    showAll({1056, 1057, 1178, 1179}, false);
    ShowControl(1080, false);
    showAll(render, false);
    return;
  }
  // Just mode 2 gets here, since the range check turned other values away and modes 0 and 1 have
  // returned.
  showAll({kWindowLevelSlider, CTolvaneDlg::kRestoreButtonId}, false);
  for (int group : kGroupIds) ShowControl(group, false);
  for (auto ids : {browse, measure, view3D, pan, nerve, implant, render}) showAll(ids, false);
}

void ToolPanel::EnablePanelControls() {
  if (!created_) return;
  // The first tab has to be selected for the tools to be enabled; a window without a tab control
  // yet counts as off.
  const bool on = window_.GetTabControl() && window_.GetTabControl()->GetCurSel() == 0;
  const auto enableAll = [this](std::initializer_list<int> ids, bool enabled) {
    for (int id : ids) EnableControl(id, enabled);
  };
  if (StudyInfo.DataKind != kDataKindCT) {
    enableAll(
        {1065, 1109, 1080, 1088, 1089, 1090, 1345, 1398, 1404, 1399, 1022, 1023, 1024, 1025, 1034,
         1031, 1028, 1032, 1029, 1030, 1396, 1017, 1035, 1036, 1037, 1038, 1039, 1046, 1048, 1049,
         1050, 1051, 1456, 1067, 1068, 1069, 1070, 1071, 1047, 1052, 1053, 1054, 1055},
        on);
    // Disabled whatever the tab is, because the data is not CT; a CT set loaded earlier may have
    // left them enabled.
    enableAll({1027, 1335, 1470, 1033, 1151, 1178, 1179, 1056, 1057}, false);
    return;
  }
  enableAll({1109, 1065, 1022, 1023, 1024, 1025, 1034, 1027, 1335, 1470, 1031, 1028, 1032, 1033,
             1029, 1151, 1030, 1396},
            on);  // The oblique slice tool and the nerve list work on CT data.
  EnableControl(1178, on);
  EnableControl(1071, on);
  // The implant tool, library, planted list and bone density work on CT data.
  for (int id : {1052, 1054, 1055, 1057}) EnableControl(id, on);
  if (ToothOutlineGate()) EnableControl(1056, on);
  // Nerve drawing, deleting and editing and the implant-aligned views work on CT data.
  for (int id : {1068, 1069, 1070, 1179}) EnableControl(id, on);
}

void ToolPanel::DisablePlanningButtons() {
  for (int id : {1052, 1054, 1055, 1178, 1179, 1057, 1056, 1068, 1069, 1070, 1071})
    EnableControl(id, false);
}

// The mode is recorded even when the page does not exist. ResumeHandleTool reads it later to
// decide whether a tool is armed at once or armed in the held state.
void ToolPanel::SetViewMode(int mode) {
  if (StudyInfo.DataKind != kDataKindCT) {
    if (I2DPage* page = window_.Page2D()) page->SetInteractionMode(mode);
  } else if (ICtPage* page = window_.CtPage()) {
    page->SetInteractionMode(mode);
  }
  viewMode_ = mode;
  // Pan, spin and zoom own the views' drags while their button is down, and hold the tool in
  // use meanwhile.
  pressrouter::HoldClaim(viewToolClaim_, mode != VIEW_MODE_NONE, this, nullptr,
                         pressrouter::ClaimKind::Suspending);
}

bool ToolPanel::MenuToolFlag(UINT command) const {
  auto it = menuToolFlags_.find(command);
  return it != menuToolFlags_.end() && it->second;
}

// Uses find and not the index operator, so an id that is no menu tool does not create an entry.
void ToolPanel::SetMenuToolFlag(UINT command, bool on) {
  if (auto it = menuToolFlags_.find(command); it != menuToolFlags_.end()) it->second = on;
}

// How a tool shows itself depends on where it sits: the armed value when it has neither button nor
// item, the tick in the main menu when it has just an item, the flag when it has both, and
// otherwise the pressed button. The armed value is compared without its sign, so for a tool whose
// value is 7 both 7 and -7 count as in use.
bool ToolPanel::ShownInUse(const tooltable::Tool& tool) const {
  // Neither a button nor an item shows it (the window capture): in use while armed.
  if (tool.button == 0 && tool.menuItem == 0)
    return tool.currentTool != 0 && std::abs(CurrentTool.load()) == tool.currentTool;
  if (tool.menuItem != 0 && tool.button == 0) {
    // An item of the main menu: its tick shows the tool.
    const plat::Menu menu = window_.GetMenu();
    if (menu.IsNull()) return false;
    const UINT state = plat::Menu(menu).GetMenuState(tool.menuItem, MF_BYCOMMAND);
    return state != MENU_ITEM_NOT_FOUND && (state & MF_CHECKED);
  }
  // Several items can share one button, as 32797 and 32798 share the menu of 1028, so the button's
  // state could not tell which one is in use.
  if (tool.menuItem != 0) return MenuToolFlag(tool.menuItem);
  return tool.button != 0 && IsPressed(tool.button);
}

// The order matters: ResumeHandleTool does nothing while CurrentTool is set, so the ending tool
// has to give up its value first.
void ToolPanel::EndTool(const tooltable::Tool& tool) {
  LetGo(tool);
  ResumeHandleTool();
}

// Does nothing for an unknown command, for a tool this path does not end, or for one not shown in
// use.
void ToolPanel::EndToolBy(unsigned path, int command) {
  const tooltable::Tool* tool = tooltable::ToolOfCommand(command);
  if (tool && (tool->endedBy & path) && ShownInUse(*tool)) EndTool(*tool);
}

// Leaves out the ShownInUse test that EndToolBy makes: the button is already up by now, and the
// test would skip the clean-up.
void ToolPanel::LetGoByOwnButton(int command) {
  const tooltable::Tool* tool = tooltable::ToolOfCommand(command);
  if (tool && (tool->endedBy & tooltable::kOwnButton)) EndTool(*tool);
}

// The first handle tool in table order that is shown in use wins, and the search ends there. If a
// tool is armed already, nothing changes.
void ToolPanel::ResumeHandleTool() {
  if (CurrentTool.load() != 0) return;
  for (const tooltable::Tool& tool : tooltable::Tools()) {
    if (tool.kind != tooltable::ToolKind::HandleTool || tool.currentTool == 0 || !ShownInUse(tool))
      continue;
    // A mode on holds it as it holds every tool.
    tooltable::ArmTool(tool.currentTool, viewMode_ != VIEW_MODE_NONE);
    // Another tool's end may have cleared the nerve's handles. The request is posted, so it is
    // handled after the current handler has finished.
    if (tool.command == tooltable::kNerveAdjustButton)
      plat::PostMessage(window_.GetSafeHwnd(), UM_NERVE_HANDLES_CHANGED, 0, 0);
    return;
  }
}

// The clean-up that belongs to each tool, without resuming another one; EndTool and EndTools add
// that step. Keeping it apart lets EndTools release several tools in a row before a handle tool is
// armed again.
void ToolPanel::LetGo(const tooltable::Tool& tool) {
  using namespace tooltable;
  // Tested before the switch, so measurement tools never reach the cases below, whatever their
  // command is.
  if (IsMeasurement(tool)) {
    // One measurement tool at a time: they go together, with a measurement left half drawn.
    ReleaseMeasureButtons();
    if (IMeasureTools* tools = window_.GetMeasureTools()) tools->CancelTool();
    // Redraws the views so that a half-drawn measurement disappears from them.
    plat::PostMessage(window_.GetSafeHwnd(), UM_RENDER_ALL_VIEWS, 0, 0);
    return;
  }
  switch (tool.command) {
    case kPanModeButton:
    case kSpinModeButton:
    case kZoomModeButton:
      SetPressed(tool.button, false);
      // The mode is ended before the held tool is resumed, so the pages are back in normal
      // interaction and the claim on their drags is given up by then.
      SetViewMode(VIEW_MODE_NONE);
      ResumeArmed();
      break;
    case kToolMagnifier:
      SetPressed(tool.button, false);
      DisarmIf(tool.currentTool);
      if (IViewTools* tools = window_.Plugins().viewTools.get()) tools->EndMagnifier();
      break;
    case kCurveDrawButton:
      SetPressed(tool.button, false);
      if (ICtPage* page = window_.CtPage()) page->StopCurveDrawing();
      break;
    case kNerveDrawButton:
      SetPressed(tool.button, false);
      // Does more than disarm: the nerve being drawn is discarded along with its points.
      EndNerveDrawing();
      break;
    case kNerveAdjustButton:
      SetPressed(tool.button, false);
      DisarmIf(tool.currentTool);
      // The current nerve's handles go with the button.
      if (NerveManager* nerves = window_.GetNerveManager()) nerves->ClearDrawingPoints();
      plat::PostMessage(window_.GetSafeHwnd(), UM_RENDER_ALL_VIEWS, 0, 0);
      break;
    case kObliquePointButton: {
      // The oblique layout keeps its button while the axial view is away.
      ICtPage* page = window_.CtPage();
      // With the button down and the axial view hidden, or no CT page at all, the tool stays as it
      // is. With the button already up the check is passed and the tool is disarmed in either
      // layout.
      if (IsPressed(tool.button) && (!page || !page->IsAxialViewVisible())) break;
      SetPressed(tool.button, false);
      DisarmIf(tool.currentTool);
      break;
    }
    case kToothOutlineButton:
      SetPressed(tool.button, false);
      if (IViewTools* tools = window_.Plugins().viewTools.get()) tools->OnToothOutline(false);
      break;
    case kToolAirwaySeed:
      DisarmIf(tool.currentTool);
      if (IViewTools* tools = window_.Plugins().viewTools.get()) tools->EndAirway();
      break;
    default:
      if (tool.button != 0) SetPressed(tool.button, false);
      DisarmIf(tool.currentTool);
      break;
  }
}

// Calls LetGo and not EndTool, so a handle tool is not armed again between two endings. ShownInUse
// is asked afresh for each tool: once the first measurement has gone, all of them have been
// released, and the rest of them are passed over.
void ToolPanel::EndTools(unsigned path, int keepCommand) {
  for (const tooltable::Tool& tool : tooltable::Tools())
    if (tool.command != keepCommand && (tool.endedBy & path) && ShownInUse(tool)) LetGo(tool);
  // The tool taken next arms its own value.
  if (!(path & tooltable::kAnotherTool)) ResumeHandleTool();
}

void ToolPanel::EndNerveDrawing() {
  tooltable::Disarm();
  // The nerve being drawn goes with its handles.
  if (NerveManager* nerves = window_.GetNerveManager()) {
    nerves->ClearDrawingPoints();
    nerves->DiscardDrawingNerve();
  }
}

// Unlike LetGo this does not call CancelTool, as there is no half-drawn measurement to throw away.
void ToolPanel::ResetMeasureButtons() {
  ReleaseMeasureButtons();
  // A measurement finished: the handle tool it held goes on.
  ResumeHandleTool();
}

// Can be called with no measurement in use; it then just sets states that hold already.
void ToolPanel::ReleaseMeasureButtons() {
  for (auto& [command, flag] : menuToolFlags_) flag = false;
  for (const tooltable::Tool& tool : tooltable::Tools()) {
    if (!tooltable::IsMeasurement(tool) || tool.button == 0) continue;
    // A plain button is simply raised. A tool from a button's menu has its item unticked instead.
    if (!tooltable::IsMenuTool(tool)) {
      SetPressed(tool.button, false);
      continue;
    }
    plat::CButtonST* button = Button(tool.button);
    if (!button) continue;
    button->GetMenu().CheckMenuItem(tool.menuItem, MF_BYCOMMAND | MF_UNCHECKED);
    // A menu button with a caption shows it again instead of the item chosen.
    const std::wstring caption = DialogControlText(102, tool.button);
    if (!caption.empty()) button->setText(QString::fromStdWString(caption));
  }
  if (IMeasureTools* tools = window_.GetMeasureTools()) tools->CloseHistogram();
  // Disarms just when the armed value belongs to a measurement, so a handle tool or any other tool
  // keeps its value.
  const tooltable::Tool* armed = tooltable::ToolArming(CurrentTool.load());
  if (armed && tooltable::IsMeasurement(*armed)) tooltable::Disarm();
}

// Fits the slider's bounds and thumbs to the loaded volume; with no volume or no slider everything
// stays as it was.
void ToolPanel::InitWindowLevelSlider() {
  plat::CRangeSlider* slider = Slider(kWindowLevelSlider);
  vtkImageData* volume = window_.GetVolume();
  if (!slider || !volume) return;
  double range[2] = {0, 0};
  volume->GetScalarRange(range);
  const WindowLevelSliderSetup setup =
      ComputeWindowLevelSlider(range[0], range[1], CurrentWindowLevel);
  slider->SetMinMax(setup.boundLow, setup.boundHigh);
  slider->SetVisualMinMax(setup.boundLow, setup.boundHigh);
  slider->SetRange(setup.lower, setup.upper);
  // The level from the setup is stored back, so the shared window level and the slider's thumbs
  // describe the same interval.
  CurrentWindowLevel = setup.level;
}

LRESULT ToolPanel::OnRangeSliderChanged(WPARAM, LPARAM lParam) {
  // A missing slider yields -1, which is not expected as a handle, so its branch is not entered
  // and the slider is not read.
  const auto handleOf = [this](int id) {
    plat::CRangeSlider* slider = Slider(id);
    return slider ? static_cast<LPARAM>(slider->GetSafeHwnd()) : LPARAM(-1);
  };
  AppSettings& settings = StudyInfo.Settings;
  if (lParam == handleOf(1088) || lParam == handleOf(1089)) {
    // Both sliders are read whichever one moved, because the positions are computed from all four
    // thumbs together.
    double lower1 = 0, upper1 = 0, lower2 = 0, upper2 = 0;
    Slider(1088)->GetRange(lower1, upper1);
    Slider(1089)->GetRange(lower2, upper2);
    float* positions = settings.CurrentRenderType3D == 1 ? settings.MODEL_POSITION_MIP_3D
                                                         : settings.MODEL_POSITION_VR_3D;
    PositionsFromSliders(lower1, upper1, lower2, upper2, positions);
    if (I3DViewControl* view = window_.Get3DViewControl()) view->Rebuild3DTransferFunctions();
  } else if (lParam == handleOf(1090)) {
    double lower = 0, upper = 0;
    Slider(1090)->GetRange(lower, upper);
    // Writes the two elements that InitSliders3D reads back, so the interval survives a reload of
    // the sliders.
    settings.MODEL_OPACITY_3D[1] = static_cast<float>(lower);
    settings.MODEL_OPACITY_3D[2] = static_cast<float>(upper);
    if (I3DViewControl* view = window_.Get3DViewControl()) view->Rebuild3DTransferFunctions();
  } else if (lParam == handleOf(kWindowLevelSlider)) {
    double lower = 0, upper = 0;
    Slider(kWindowLevelSlider)->GetRange(lower, upper);
    const WindowLevelPost post = WindowLevelFromInterval(lower, upper);
    // The shared level is updated before any page is told, so whoever reads it while handling the
    // change finds the new values.
    CurrentWindowLevel.Width = post.width;
    CurrentWindowLevel.Center = post.centre;
    if (StudyInfo.DataKind != kDataKindCT) {
      if (I2DPage* page = window_.Page2D()) {
        // The 2D page takes the level by a direct call. With pseudo colour on, a message is posted
        // as well, so the colours follow the new level.
        page->SetWindowLevel(post.width, post.centre);
        if (page->IsPseudoColorOn())
          plat::PostMessage(window_.Get2DPage()->GetSafeHwnd(), UM_PSEUDO_COLOR, 1, 0);
      }
    } else {
      // The CT views get the level by message: one posted to the thread of each of the three slice
      // views, where a zero id means there is no thread to post to, and one to the page's own
      // window.
      const auto wParam = static_cast<WPARAM>(post.wParam);
      const auto level = static_cast<LPARAM>(post.lParam);
      if (ICtPage* page = window_.CtPage())
        for (int view = 0; view < 3; ++view)
          if (ThreadId thread = page->SliceThreadId(view))
            plat::PostThreadMessage(thread, UM_WINDOW_LEVEL, wParam, level);
      if (TabPageDialog* page = window_.GetCtPage())
        plat::PostMessage(page->GetSafeHwnd(), UM_WINDOW_LEVEL, wParam, level);
    }
  }
  return 0;
}

// Needs the buttons to exist, and can be repeated after a change of language, because items are
// found by their ids and not by their old texts.
void ToolPanel::InitMenuText() {
  for (auto& [id, button] : buttons_)
    if (button) ApplyToolMenuText(button->GetMenu());
}
