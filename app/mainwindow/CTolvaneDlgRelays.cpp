// The main window's relays of the planning tools: what the views, the workers and the planning
// dialogs tell it, passed on to the owners of implants, nerves, curves and measurements.
#include <QMetaObject>

#include <vtkPolyData.h>

#include <cmath>
#include <ctime>
#include <cwchar>

#include "basics/AppGlobals.h"
#include "basics/ImplantSize.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "app/mainwindow/CTabCtrl.h"
#include "app/mainwindow/CTolvaneDlg.h"
#include "app/mainwindow/ToolPanel.h"
#include "ports/ImplantAnchor.h"
#include "ports/PostedRecordCopy.h"
#include "ports/TabPageDialog.h"
#include "implant/ImplantManager.h"
#include "implant/ui/CImplantLibDlg.h"
#include "implant/ui/ImplantDialogs.h"
#include "panorama/NerveManager.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/MessageBox.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"

namespace {

/// Why an outline this wide and high plants nothing (a text key), or null when it makes a body:
/// its width becomes the implant's diameters and its height the length.
const wchar_t* ToothOutlineRefusal(float width, float height) {
  // Narrower or lower than the smallest body is as good as flat, not too large.
  if (!(width >= implant_size::kMinBodyMm && height >= implant_size::kMinBodyMm))
    return L"ID_MSG_TOOTH_OUTLINE_FLAT";
  if (!implant_size::MakesBody(width, width, height)) return L"ID_MSG_TOOTH_OUTLINE_TOO_LARGE";
  return nullptr;
}

}  // namespace

// Nerve and implant overlay changes go through MainWindowOverlayRelays.
void CTolvaneDlg::MapPlanningRelays() {
  const auto bind = [this](UINT message, LRESULT (CTolvaneDlg::*handler)(WPARAM, LPARAM)) {
    MapMessage(message, [this, handler](WPARAM w, LPARAM l) { return (this->*handler)(w, l); });
  };
  bind(UM_IMPLANT_CHOSEN, &CTolvaneDlg::OnImplantChosen);
  bind(UM_TOOL_FINISHED, &CTolvaneDlg::OnToolFinished);
  bind(UM_HISTORY_ADD, &CTolvaneDlg::OnHistoryAdd);
}

void CTolvaneDlg::RefreshImplantList() {
  if (implantDialogs_) implantDialogs_->RefreshList();
}

LRESULT CTolvaneDlg::OnImplantChosen(WPARAM, LPARAM) {
  if (!implantDialogs_ || !implants_) return 1;
  CImplantLibDlg& library = implantDialogs_->Library();
  implants_->ModelPolyData = ImplantManager::PlantingModel(library.GetSelectedModel());
  const zect::zil::ImplantRecord* chosen = library.GetSelectedImplant();
  CImplantLibDlg::CopyImplantRecord(&implants_->CurrentImplant, chosen);
  const COLORREF colour = static_cast<COLORREF>(chosen->ImplantColor);
  implants_->PlantColor[0] = GetRValue(colour) / 255.0;
  implants_->PlantColor[1] = GetGValue(colour) / 255.0;
  implants_->PlantColor[2] = GetBValue(colour) / 255.0;
  return 1;
}

void CTolvaneDlg::TakeDefaultImplant() {
  vtkPolyData* model = implantDialogs_ ? implantDialogs_->Library().GetSelectedModel() : nullptr;
  // No default: the plant colour stays the configured tooth colour.
  if (model && model->GetNumberOfPoints() > 0) OnImplantChosen(0, 0);
}

LRESULT CTolvaneDlg::OnToolFinished(WPARAM command, LPARAM) {
  // A right click lets the point tool of command go; 0: an implant placed, which ends the
  // implant tool, or an oblique point picked, which ends the oblique tool's presses (its button
  // stays with its layout).
  auto* panel = dynamic_cast<ToolPanel*>(toolPanel_.get());
  const tooltable::Tool* tool = tooltable::ToolOfCommand(
      command != 0 ? static_cast<int>(command) : tooltable::kImplantPlaceButton);
  if (tool && panel && panel->ShownInUse(*tool)) {
    // Through the table: Adjust nerve, held meanwhile, goes on.
    panel->EndTool(*tool);
    return 1;
  }
  if (command == 0) tooltable::DisarmIf(kToolObliquePoint);
  return 1;
}

LRESULT CTolvaneDlg::OnHistoryAdd(WPARAM wParam, LPARAM lParam) {
  const int kind = static_cast<int>(wParam);
  if (lParam < 0 || (kind != kHistoryPanCurves && kind != kHistoryNerves && kind != kHistoryImplants))
    return 0;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  wchar_t name[64] = {};
  std::wcsftime(name, 64, L"%H:%M:%S, %m %d, %Y", &local);
  // The buttons carry no drop-down menu: only the names are kept.
  GetHistoryList(kind).Add(static_cast<int>(lParam), name);
  return 1;
}

void CTolvaneDlg::PlantToothOutline(double x1, double y1, double x2, double y2) {
  if (toolPanel_) toolPanel_->SetButtonPressed(1056, false);
  if (!implantDialogs_) return;
  const auto width = static_cast<float>(std::abs(x1 - x2));
  const auto height = static_cast<float>(std::abs(y1 - y2));
  // The implant chosen before stays; the box waits until the drawing widget's event is over.
  if (const wchar_t* refusal = ToothOutlineRefusal(width, height)) {
    QMetaObject::invokeMethod(
        this,
        [this, refusal] {
          plat::MessageBox(GetSafeHwnd(), LoadLangString(refusal), LoadLangString(L"IDD102_Title"),
                           MB_OK);
        },
        Qt::QueuedConnection);
    return;
  }
  implantDialogs_->Library().SetGenericImplant(
      width, width, height, static_cast<COLORREF>(StudyInfo.Settings.IMPLANT_TOOTH_COLOR), true);
  implantDialogs_->RefreshList();
  plat::PostMessage(GetSafeHwnd(), UM_IMPLANT_CHOSEN, 0, 0);
  auto* panel = dynamic_cast<ToolPanel*>(toolPanel_.get());
  if (!tab_ || tab_->GetCurSel() != 0 || !panel || !panel->ToothOutlineGate() || !page3D_) return;
  ViewPickInfo pick;
  pick.viewId = IDC_VIEW_PANORAMA;
  pick.worldX = (x1 + x2) / 2;
  pick.worldY = (y1 + y2) / 2;
  pick.worldZ = 0;
  // Sized as the outline, it stands in it: its middle on the centre, not its end.
  PostRecordCopy(page3D_->GetSafeHwnd(), UM_IMPLANT_PLACE_AT, pick,
                 ImplantAnchorParam(ImplantAnchor::Middle));
}
