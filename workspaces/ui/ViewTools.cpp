/*
 * Runs the magnifier, the airway tool and the tooth outline through the callbacks in Links, which
 * MakeViewTools fills from the main window. Messages to that window reach the handlers mapped in
 * the constructor. For the airway, ToggleAirway ticks a menu item and prepares a segmenter,
 * OnAirwaySeed grows a region and shows it in the 3D view, and EndAirway clears both tick and
 * region. The menu tick itself is the on/off state, so no separate flag has to be kept in step.
 */
#include "workspaces/ui/ViewTools.h"

#include <QApplication>
#include <QCursor>

#include <vtkImageData.h>

#include "basics/AppGlobals.h"
#include "basics/StudyInfo.h"
#include "ports/MainWindowPlugins.h"
#include "ports/PostedRecordCopy.h"
#include "platform/core/PrivateMessages.h"
#include "views/ViewIds.h"
#include "views/ViewPickInfo.h"
#include "views/ui/vtkMFCWindowZE.h"
#include "widgets/ToolTable.h"
#include "workspaces/ct/ui/C3DDialog.h"
#include "workspaces/slab/ViewToolGeometry.h"
#include "workspaces/slab/ui/CJBFDDlg.h"

namespace {

/// The wait cursor while the airway grows.
class WaitCursor {
 public:
  // Qt stacks override cursors, so each set needs its restore; the destructor gives it on every
  // way out of the scope.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

bool AirwayTicked(const plat::Menu& menu) {
  const UINT state = menu.GetMenuState(kToolAirwaySeed, MF_BYCOMMAND);
  // Not found is ruled out first, since that value could have the MF_CHECKED bit set.
  return state != MENU_ITEM_NOT_FOUND && (state & MF_CHECKED) != 0;
}

// Gives the slice index that seedFrame takes; -1 makes OnAirwaySeed ignore picks from other views.
int SliceOfView(int viewId) {
  switch (viewId) {
    case IDC_VIEW_AXIAL: return 0;
    case IDC_VIEW_SAGITTAL: return 1;
    case IDC_VIEW_CORONAL: return 2;
    default: return -1;
  }
}

}  // namespace

ViewTools::ViewTools(Links links)
    : links_(std::move(links)), toothOutline_([this](double x1, double y1, double x2, double y2) {
        if (links_.toothOutlineDone) links_.toothOutlineDone(x1, y1, x2, y2);
      }) {
  // These two links get defaults because they are called without a test; the other callbacks are
  // tested before use.
  if (!links_.cursor) links_.cursor = [] { return QCursor::pos(); };
  if (!links_.airThreshold) links_.airThreshold = [] { return SoftTissueThreshold.load(); };
  plat::WindowBase* main = links_.mainWindow;
  if (!main) return;
  const auto take = [](WPARAM w) { return TakeRecordCopy<ViewPickInfo>(w); };
  // If no record can be taken from wParam, the handler returns 0 and leaves the tool alone.
  main->MapMessage(UM_MAGNIFIER_SHOW, [this, take](WPARAM w, LPARAM) -> LRESULT {
    const auto pick = take(w);
    return pick ? OnMagnifierShow(*pick) : 0;
  });
  main->MapMessage(UM_MAGNIFIER_MOVE, [this, take](WPARAM w, LPARAM) -> LRESULT {
    const auto pick = take(w);
    return pick ? OnMagnifierMove(*pick) : 0;
  });
  main->MapMessage(UM_MAGNIFIER_END, [this](WPARAM, LPARAM) { return OnMagnifierEnd(); });
  main->MapMessage(UM_AIRWAY_SEED, [this, take](WPARAM w, LPARAM) -> LRESULT {
    const auto pick = take(w);
    return pick ? OnAirwaySeed(*pick) : 0;
  });
}

ViewTools::~ViewTools() = default;

// Only drops the window; OnMagnifierEnd also ends the tool and asks for a redraw.
void ViewTools::EndMagnifier() { magnifier_.reset(); }

// Returns what ShowRegion reports, or -1 if the pick has no cell or the window cannot be created.
// The window is made on the first usable pick and reused afterwards.
int ViewTools::FillMagnifier(const ViewPickInfo& pick, bool onMove) {
  vtkImageData* image =
      links_.viewImage ? links_.viewImage(pick.viewId, onMove, pick.cellIndex) : nullptr;
  const double world[3] = {pick.worldX, pick.worldY, pick.worldZ};
  int ijk[3];
  if (!MagnifierCell(image, world, ijk)) return -1;
  if (!magnifier_) {
    magnifier_ = std::make_unique<CJBFDDlg>(links_.mainWindow);
    if (!magnifier_->Create()) {
      // Dropping the failed window lets the next pick try again.
      magnifier_.reset();
      return -1;
    }
  }
  const MagnifierOffset offset = MagnifierOffsetForView(pick.viewId);
  const QPoint cursor = links_.cursor();
  // The place follows the cursor on the screen, not the picked world point.
  magnifier_->setGeometry(cursor.x() + offset.x, cursor.y() + offset.y, kMagnifierSize,
                          kMagnifierSize);
  return magnifier_->ShowRegion(image, ijk, static_cast<int>(CurrentWindowLevel.Center),
                                static_cast<int>(CurrentWindowLevel.Width));
}

LRESULT ViewTools::OnMagnifierShow(const ViewPickInfo& pick) {
  if (FillMagnifier(pick, false) < 0) return -1;
  magnifier_->ShowWindow(SW_SHOW);
  magnifier_->Redraw();
  return 0;
}

LRESULT ViewTools::OnMagnifierMove(const ViewPickInfo& pick) {
  // Needed because FillMagnifier would otherwise create a window for a move that comes before the
  // show or after the end.
  if (!magnifier_) return 0;
  const int pixels = FillMagnifier(pick, true);
  if (pixels < 0) return 0;
  // Too small a region only hides the window, so a later move can show it again without creating
  // it anew.
  if (pixels < kMagnifierHideBelow) {
    magnifier_->ShowWindow(SW_HIDE);
    return 0;
  }
  if (!magnifier_->isVisible()) magnifier_->ShowWindow(SW_SHOW);
  magnifier_->Redraw();
  return 0;
}

LRESULT ViewTools::OnMagnifierEnd() {
  magnifier_.reset();
  // Its button lets go through the table, which gives a handle tool held meanwhile (Adjust
  // nerve) its presses again.
  tooltable::EndTool(kToolMagnifier);
  PostRenderAll();
  return 0;
}

void ViewTools::PostRenderAll() {
  if (links_.mainWindow)
    plat::PostMessage(links_.mainWindow->GetSafeHwnd(), UM_RENDER_ALL_VIEWS, 0, 0);
}

void ViewTools::ToggleAirway() {
  plat::Menu menu = links_.menu ? links_.menu() : plat::Menu();
  if (menu.IsNull()) return;
  if (AirwayTicked(menu)) {
    // Its end goes through the table, which gives a handle tool held meanwhile its presses
    // again; without a panel to end it, it ends here.
    tooltable::EndTool(kToolAirwaySeed);
    // EndAirway tests the tick again, so it does nothing if EndTool has already led to the untick.
    EndAirway();
    return;
  }
  // Asked before the menu is touched, so a refusal leaves no tick and no grayed submenu behind.
  vtkImageData* volume = links_.renderVolume ? links_.renderVolume() : nullptr;
  if (!volume) return;  // no CT volume to grow in
  menu.CheckMenuItem(kToolAirwaySeed, MF_BYCOMMAND | MF_CHECKED);
  plat::Menu advanced = menu.GetSubMenu(kAdvancedMenu);
  // Stays grayed while the airway is on; EndAirway enables it again.
  if (!advanced.IsNull()) advanced.EnableMenuItem(kOcclusionSubmenu, MF_BYPOSITION | MF_GRAYED);
  tooltable::ArmTool(kToolAirwaySeed);
  // A segmenter grows in the volume it was made for: a newer data set needs its own.
  if ((!segmenter_ || segmentedVolume_ != volume) && links_.makeSegmenter) {
    segmenter_ = links_.makeSegmenter(volume);
    // After a failed make this is null, so seeds are refused and the next switch-on tries again.
    segmentedVolume_ = segmenter_ ? volume : nullptr;
  }
  if (segmenter_) segmenter_->PrepareExtraction();
}

void ViewTools::EndAirway() {
  plat::Menu menu = links_.menu ? links_.menu() : plat::Menu();
  if (menu.IsNull() || !AirwayTicked(menu)) return;
  menu.CheckMenuItem(kToolAirwaySeed, MF_BYCOMMAND | MF_UNCHECKED);
  plat::Menu advanced = menu.GetSubMenu(kAdvancedMenu);
  if (!advanced.IsNull()) advanced.EnableMenuItem(kOcclusionSubmenu, MF_BYPOSITION | MF_ENABLED);
  if (I3DViewControl* view = links_.view3D ? links_.view3D() : nullptr) {
    // Takes the grown region out of the view; the transfer functions are rebuilt for the changed
    // input before it is drawn.
    view->SetVolumeInput(nullptr);
    view->Rebuild3DTransferFunctions();
    view->Render();
  }
}

LRESULT ViewTools::OnAirwaySeed(const ViewPickInfo& pick) {
  const int slice = SliceOfView(pick.viewId);
  if (slice < 0) return 0;
  vtkImageData* volume = links_.renderVolume ? links_.renderVolume() : nullptr;
  // The data set may have changed since the tool was switched on, and the segmenter fits only the
  // volume it was made for.
  if (!segmenter_ || !volume || volume != segmentedVolume_) return 0;
  double centre[3];
  double axes[16];
  if (!links_.seedFrame || !links_.seedFrame(slice, centre, axes)) return 0;
  const double picked[3] = {pick.worldX, pick.worldY, pick.worldZ};
  double seed[3];
  AirwaySeed(picked, centre, axes, seed);
  const float* vr = StudyInfo.Settings.MODEL_POSITION_VR_3D;
  vtkImageData* region = nullptr;
  {
    WaitCursor wait;
    region = segmenter_->ExtractFromSeed(seed, 1, static_cast<int>(volume->GetScalarRange()[0]),
                                         static_cast<int>(links_.airThreshold()),
                                         AirwayDisplayValue(vr[2], vr[3]));
  }
  // Without a region the view keeps what it shows, but the tool is still handed on below.
  if (I3DViewControl* view = links_.view3D ? links_.view3D() : nullptr; view && region) {
    view->SetVolumeInput(region);
    view->Rebuild3DTransferFunctions();
    view->Render();
  }
  // The region stays in the 3D view until the item is unticked; the presses go back to a
  // handle tool held meanwhile.
  tooltable::HandOnToResult(kToolAirwaySeed);
  return 0;
}

// A press starts a fresh outline and a release drops an unfinished one.
void ViewTools::OnToothOutline(bool pressed) {
  if (!pressed) {
    toothOutline_.Stop();
    return;
  }
  toothOutline_.Start(links_.toothOutlineInteractor ? links_.toothOutlineInteractor() : nullptr);
}

std::unique_ptr<ViewTools> MakeViewTools(IMainWindow& mainWindow) {
  IMainWindow* main = &mainWindow;
  // Looked up at each call, so a page that is replaced or absent is noticed; the links below then
  // answer null or false. They keep a bare pointer to the main window, which must outlive the
  // tools.
  const auto page = [main] { return dynamic_cast<C3DDialog*>(main->CtPage()); };
  ViewTools::Links links;
  links.mainWindow = main->Window();
  links.viewImage = [page](int viewId, bool onMove, int cell) -> vtkImageData* {
    C3DDialog* ct = page();
    return ct ? ct->GetMagnifierImage(viewId, onMove, cell) : nullptr;
  };
  links.seedFrame = [page](int slice, double centre[3], double axes[16]) {
    C3DDialog* ct = page();
    return ct && ct->GetSliceSeedFrame(slice, centre, axes);
  };
  links.renderVolume = [main]() -> vtkImageData* {
    // For other kinds of data the null volume makes ToggleAirway refuse to start and OnAirwaySeed
    // ignore the pick.
    return StudyInfo.DataKind == kDataKindCT ? main->GetVolume() : nullptr;
  };
  links.makeSegmenter = [main](vtkImageData* volume) -> std::unique_ptr<IAirwaySegmenter> {
    const auto& make = main->Plugins().makeAirwaySegmenter;
    // Without a plugin there is no segmenter: the item can still be ticked, but seeds have no
    // effect.
    return make ? make(volume) : nullptr;
  };
  links.view3D = [main] { return main->Get3DViewControl(); };
  links.menu = [main] { return main->Window()->GetMenu(); };
  links.toothOutlineInteractor = [main]() -> vtkRenderWindowInteractor* {
    ICtPage* ct = main->CtPage();
    vtkMFCWindowZE* view = ct ? ct->GetViewWindow(IDC_VIEW_PANORAMA) : nullptr;
    // With no panorama view this is null, and ToothOutlineTool::Start then leaves its new widget
    // off.
    return view ? view->GetInteractor() : nullptr;
  };
  links.toothOutlineDone = [main](double x1, double y1, double x2, double y2) {
    main->PlantToothOutline(x1, y1, x2, y2);
  };
  return std::make_unique<ViewTools>(std::move(links));
}
