#pragma once
// The 2D X-ray page (dialog 134): one view (6052) in one pane (kind 10) showing a panoramic
// or cephalometric image through a window/level table, with pseudo colour, a smoothing or
// sharpening filter of the whole image, and the processing lens over a patch around the
// pointer. The image is the loaded data set, only read here; every copy shown is the page's.
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkImageMapToColors.h>
#include <vtkSmartPointer.h>
#include <vtkWindowLevelLookupTable.h>

#include <functional>
#include <memory>

#include "ports/XrayPagePort.h"
#include "ports/TabPageDialog.h"
#include "workspaces/XrayLens.h"

class ChildWnd;
class PaneSplitter;
class vtkMFCWindowZE;

class C2DDialog : public TabPageDialog, public I2DPage {
 public:
  static constexpr int kSplitterId = 300;
  static constexpr int kPaneId = 310;
  static constexpr int kPaneKindXray = 10;
  static constexpr double kImageDepth = -1.1;

  explicit C2DDialog(plat::WindowBase* tabControl);
  ~C2DDialog() override;

  // I2DPage
  void RenderViews() override;
  /// Window max(width, 0.00001) and level centre; the page redraws.
  void SetWindowLevel(double width, double centre) override;
  bool IsPseudoColorOn() const override { return pseudoColorOn_; }
  vtkMFCWindowZE* GetViewWindow() const override { return view_.get(); }
  vtkImageData* GetFilmImage() const override { return image_; }

  /// VIEW_MODE_NONE, _PAN, _SPIN or _ZOOM for the view and its interactor style.
  void SetInteractionMode(int mode) override;
  /// Inverse video of the table; overlay texts black while inverted.
  void SetInvert(bool on) override;
  /// The 2D camera of StudyInfo again; nothing before an image.
  void ResetCamera() override;
  /// The view pane's button tips from the current language file.
  void UpdateButtonTips() override;
  /// An open lens pane takes the texts of the current language.
  void ApplyLensLanguage() override;
  /// The pane's share button shown or hidden, with re-layout.
  void SetShareButton(bool shown) override;
  /// Pseudo colour through ImageColors only (the lens and the filter keep the table).
  void SetPseudoColor(bool on);
  void EnableToolBar(bool on);
  int GetLensMode() const { return lens_.Mode(); }
  int LensMode() const override { return lens_.Mode(); }
  /// Where implant clicks on the image go (world mm); empty: nowhere.
  void SetImplantPlacer(std::function<void(double x, double y, double z)> placer) override {
    implantPlacer_ = std::move(placer);
  }
  bool XrayOverlayView(OverlayView& view) const override;

  // State for the tests.
  vtkMFCWindowZE* GetView() const { return view_.get(); }
  ChildWnd* GetPane() const { return pane_; }
  vtkImageData* GetImage() const { return image_; }
  vtkImageActor* GetImageActor() const { return imageActor_; }
  vtkImageActor* GetLensActor() const { return lensActor_; }
  vtkImageMapToColors* GetImageColors() const { return imageColors_; }
  vtkImageMapToColors* GetLensColors() const { return lensColors_; }
  vtkImageMapToColors* GetFilterColors() const { return filterColors_; }
  vtkWindowLevelLookupTable* GetWindowLevelTable() const { return windowLevelTable_; }
  const zect::ws::XrayLens& GetLens() const { return lens_; }
  /// The view's width over its height at its laid-out size (1 before it has one).
  double ViewAspectRatio() const;

 protected:
  void OnInitDialog() override;
  /// Keeps the view fitted into the pane, left of its button column, as the pane resizes.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateView();
  void FitView();
  void MapMessages();
  LRESULT OnDataLoaded(WPARAM wParam);
  void ShowImage(double width, double centre);
  void UpdateOrientationLabels();
  LRESULT OnImageFilter(WPARAM wParam, LPARAM lParam);
  LRESULT OnImageFilterOff(WPARAM wParam);
  LRESULT OnLensApply(WPARAM wParam);
  LRESULT OnLensResize(WPARAM wParam, LPARAM lParam);
  LRESULT OnLensOff();
  LRESULT OnLensHover();
  LRESULT OnImplantPlaceAt(WPARAM wParam);
  void UpdateLensCursor();
  void Render();

  vtkSmartPointer<vtkImageActor> imageActor_;
  vtkSmartPointer<vtkWindowLevelLookupTable> windowLevelTable_;
  vtkSmartPointer<vtkImageMapToColors> imageColors_;
  vtkSmartPointer<vtkImageData> image_;
  vtkSmartPointer<vtkImageActor> lensActor_;
  vtkSmartPointer<vtkImageMapToColors> lensColors_;
  vtkSmartPointer<vtkImageMapToColors> filterColors_;
  bool pseudoColorOn_ = false;
  zect::ws::XrayLens lens_;
  std::function<void(double, double, double)> implantPlacer_;
  // The splitter owns the pane through its widgets; the view goes first.
  std::unique_ptr<PaneSplitter> splitter_;
  ChildWnd* pane_ = nullptr;
  std::unique_ptr<vtkMFCWindowZE> view_;
};
