#pragma once
// The occlusion test wizard: page 1 (dialog 240) has the surface model built and the 3D view
// switched to CAD; page 2 (dialog 106) takes one point on the upper and one on the lower jaw,
// picked in the 3D view after a click on the matching edit (1439, 1440), shown as a red and a
// green sphere; Finish has the main window split the jaws at them.
#include <array>
#include <functional>

#include <vtkNew.h>

#include "implant/ui/WizardSheet.h"

class CZeAlignEdit;
class vtkActor;
class vtkPolyDataMapper;
class vtkRenderer;
class vtkSphereSource;
namespace plat {
class Window;
}

class CBitingTestGuideDlg : public WizardSheet {
 public:
  static constexpr UINT kPage1 = 240, kPage2 = 106;
  static constexpr int kInstructionId = 1443, kUpperEditId = 1439, kLowerEditId = 1440;

  struct Links {
    HWND mainWindow = 0;             ///< gets the model, split and render-mode messages
    vtkRenderer* renderer = nullptr;  ///< the 3D view's, for the pick spheres
    std::function<void()> render;     ///< renders the 3D view
  };

  CBitingTestGuideDlg(plat::WindowBase* parent, Links links);
  ~CBitingTestGuideDlg() override;

  /// 0 upper jaw, 1 lower jaw, -1 no pick wanted.
  int PickIndex() const { return pickIndex_; }
  /// The 3D view's pick for point 0 (upper) or 1 (lower), world mm.
  void SetFirstPickedPoint(const double p[3]);
  void SetSecondPickedPoint(const double p[3]);
  void HidePickSpheres();

  const double* FirstPoint() const { return points_[0].data(); }
  const double* SecondPoint() const { return points_[1].data(); }
  bool HasValue(int index) const;
  CZeAlignEdit* Edit(int index) const { return edits_[index]; }
  vtkActor* PickActor(int index) const { return pickActors_[index]; }

  /// What a click on edit 1439 (0) or 1440 (1) does.
  void OnEditClicked(int index);

 protected:
  void OnPageActivated(int page) override;
  bool OnWizardNext(int page) override;
  bool OnWizardBack(int page) override;
  bool OnWizardFinish() override;
  bool OnQueryCancel() override;
  void OnSheetHidden() override;

 private:
  void SetPickedPoint(int index, const double p[3]);
  void Render();

  Links links_;
  std::array<plat::Window*, 2> pages_{};
  bool page2Texts_ = false;
  int pickIndex_ = -1;
  /// The 3D view is in the CAD mode Next switched it to; Back and Cancel take it back.
  bool holdsCadMode_ = false;
  std::array<std::array<double, 3>, 2> points_{};
  std::array<CZeAlignEdit*, 2> edits_{};
  vtkNew<vtkSphereSource> pickSpheres_[2];
  vtkNew<vtkPolyDataMapper> pickMappers_[2];
  vtkNew<vtkActor> pickActors_[2];
};
