#pragma once
// The main window's click tools: the magnifier (button 1335) shows the pointed neighbourhood of
// a view's image in a small window beside the cursor; the airway tool (command 32920) grows the
// air region from a seed clicked in a slice view and shows it alone in the 3D view; the
// tooth-outline tool (command 1056) sizes an implant by a rectangle drawn in the panoramic
// view. The
// messages of the view windows (UM_MAGNIFIER_SHOW, _MOVE, _END, UM_AIRWAY_SEED) are mapped on
// the main window; their pick records are copies the handlers take over.
#include <QPoint>
#include <functional>
#include <memory>

#include "basics/ViewToolIds.h"
#include "ports/MainWindowPort.h"
#include "ports/SurfacePorts.h"
#include "ports/View3DPort.h"
#include "platform/ui/Menu.h"
#include "workspaces/ui/ToothOutlineTool.h"

class CJBFDDlg;
struct ViewPickInfo;
class vtkImageData;
class vtkRenderWindowInteractor;

class ViewTools : public IViewTools {
 public:
  static constexpr int kMagnifierSize = 202;
  static constexpr int kMagnifierHideBelow = 26;  ///< pixel counts below hide the window
  static constexpr int kAdvancedMenu = 3;      ///< "Advanced" in the main menu
  static constexpr int kOcclusionSubmenu = 3;  ///< its position in "Advanced"

  /// What the tools read and drive; an empty link gives nothing.
  struct Links {
    /// Gets the four messages; parent of the magnifier window.
    plat::WindowBase* mainWindow = nullptr;
    /// The image a view shows (CT page): view id, on a move, the clicked cross-section cell.
    std::function<vtkImageData*(int viewId, bool onMove, int cell)> viewImage;
    /// Cross handle centre and reslice axes of slice view 0..2.
    std::function<bool(int slice, double centre[3], double axes[16])> seedFrame;
    /// The render volume (the main window's volume); null before a CT load.
    std::function<vtkImageData*()> renderVolume;
    std::function<std::unique_ptr<IAirwaySegmenter>(vtkImageData* volume)> makeSegmenter;
    std::function<I3DViewControl*()> view3D;
    std::function<plat::Menu()> menu;
    /// Screen position of the cursor; default QCursor::pos.
    std::function<QPoint()> cursor;
    /// The air threshold (grey value); default the volume's soft-tissue Otsu threshold.
    std::function<double()> airThreshold;
    /// The interactor of the view the tooth outline is drawn in; null without one.
    std::function<vtkRenderWindowInteractor*()> toothOutlineInteractor;
    /// A finished tooth outline: its corners in the view's world coordinates.
    ToothOutlineTool::Finished toothOutlineDone;
  };

  explicit ViewTools(Links links);
  ~ViewTools() override;

  /// Destroys the magnifier window if it exists.
  void EndMagnifier() override;
  /// Command 32920: ticks the item and arms the tool (nothing before a CT volume), or ends the
  /// tool through the tool table.
  void ToggleAirway() override;
  /// Unticks the item and gives the 3D view the render volume back; nothing when unticked.
  void EndAirway() override;
  /// Command 1056: pressed, a new outline is drawn in the panoramic view; released, the
  /// drawing stops.
  void OnToothOutline(bool pressed) override;

  /// 0, or -1 when the view gives no image.
  LRESULT OnMagnifierShow(const ViewPickInfo& pick);
  LRESULT OnMagnifierMove(const ViewPickInfo& pick);
  LRESULT OnMagnifierEnd();
  LRESULT OnAirwaySeed(const ViewPickInfo& pick);

  CJBFDDlg* GetMagnifier() const { return magnifier_.get(); }
  IAirwaySegmenter* GetSegmenter() const { return segmenter_.get(); }
  const ToothOutlineTool& GetToothOutline() const { return toothOutline_; }

 private:
  /// The picture of the pick's neighbourhood, the window moved beside the cursor; -1 without
  /// an image, else ShowRegion's pixel count.
  int FillMagnifier(const ViewPickInfo& pick, bool onMove);
  void PostRenderAll();

  Links links_;
  std::unique_ptr<CJBFDDlg> magnifier_;
  std::unique_ptr<IAirwaySegmenter> segmenter_;
  vtkImageData* segmentedVolume_ = nullptr;  ///< the volume segmenter_ was made for
  ToothOutlineTool toothOutline_;
};

/// The tools wired to the program's main window and its CT page.
std::unique_ptr<ViewTools> MakeViewTools(IMainWindow& mainWindow);
