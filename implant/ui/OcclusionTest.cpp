/*
 * Carries the occlusion test between the main window, a scene made with the first wizard and then
 * kept, and the wizard that holds the two picked points. SplitJaws hands those points to the
 * scene, and the slice test starts only once that split has succeeded. Calls that arrive before
 * the scene or wizard they need exists return without effect.
 */
#include "implant/ui/OcclusionTest.h"

#include <vtkActor.h>
#include <vtkImplicitPlaneWidget.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include "implant/ui/CBitingTestGuideDlg.h"
#include "platform/ui/WindowBase.h"
#include "ports/View3DPort.h"
#include "widgets/vtkZeImplant3DHandleWidget.h"

OcclusionTest::OcclusionTest(Links links) : links_(std::move(links)) {}

OcclusionTest::~OcclusionTest() {
  wizard_.reset();  // its spheres leave the renderer first
  scene_.reset();
}

vtkRenderer* OcclusionTest::Renderer3D() {
  I3DViewControl* view = links_.main ? links_.main->Get3DViewControl() : nullptr;
  return view ? view->Renderer() : nullptr;
}

vtkRenderWindowInteractor* OcclusionTest::Interactor3D() {
  vtkRenderer* renderer = Renderer3D();
  vtkRenderWindow* window = renderer ? renderer->GetRenderWindow() : nullptr;
  return window ? window->GetInteractor() : nullptr;
}

void OcclusionTest::Render3D() {
  if (I3DViewControl* view = links_.main ? links_.main->Get3DViewControl() : nullptr)
    view->Render();
}

int OcclusionTest::RenderMode3D() { return links_.renderMode ? links_.renderMode() : 0; }

void OcclusionTest::StartJawSeparation(plat::WindowBase* owner) {
  // The earlier wizard is destroyed before its successor is built. The scene stays, so its state
  // carries over from one wizard to the next.
  wizard_.reset();
  if (!scene_) scene_ = std::make_unique<OcclusionScene>(*this);
  CBitingTestGuideDlg::Links links;
  plat::WindowBase* main = links_.main ? links_.main->Window() : nullptr;
  links.mainWindow = main ? main->GetSafeHwnd() : 0;
  links.renderer = Renderer3D();
  links.render = [this] { Render3D(); };
  wizard_ = std::make_unique<CBitingTestGuideDlg>(owner, std::move(links));
  wizard_->Create();
  wizard_->ShowWindow(SW_SHOW);
}

void OcclusionTest::StartSliceTest() {
  // JawsSeparated is true only with a scene, so scene_ needs no check of its own below.
  if (!JawsSeparated()) return;
  sliceTestOn_ = true;
  scene_->StartTest();
  Render3D();
}

void OcclusionTest::StopSliceTest() {
  sliceTestOn_ = false;
  if (scene_) scene_->StopTest();
}

void OcclusionTest::ComputeDistanceMap() {
  if (scene_) scene_->ComputeDistanceMap();
}

void OcclusionTest::BuildSurfaceModel() {
  vtkImageData* volume = links_.main ? links_.main->GetVolume() : nullptr;
  if (!scene_ || !volume) return;
  // A threshold or ramp link left empty counts as 0.
  scene_->BuildSurfaceModel(volume, links_.boneThreshold ? links_.boneThreshold() : 0,
                            links_.vrRampStart ? links_.vrRampStart() : 0);
}

void OcclusionTest::SplitJaws() {
  if (!scene_ || !wizard_) return;
  scene_->SplitJaws(wizard_->FirstPoint(), wizard_->SecondPoint());
  if (scene_->JawsSplit && links_.setPaneKind) links_.setPaneKind(11);
}

void OcclusionTest::ApplyRenderMode(int mode, vtkRenderer* renderer) {
  if (!scene_) return;
  vtkZeImplant3DHandleWidget* jaw = scene_->JawWidget;
  // A VTK widget cannot be enabled without an interactor, so the jaw widget is switched on or off
  // only once it has one.
  const bool canEnable = jaw->GetInteractor() != nullptr;
  if (mode == 2) {
    if (renderer && !renderer->HasViewProp(scene_->SurfaceActor))
      renderer->AddViewProp(scene_->SurfaceActor);
    scene_->SurfaceActor->VisibilityOn();
    if (canEnable) jaw->SetEnabled(scene_->JawsSplit ? 1 : 0);
    if (scene_->JawsSplit && jaw->Selected) scene_->ShowJawWidgets();
    if (sliceTestOn_ && scene_->SlicePlaneWidget->GetInteractor())
      scene_->SlicePlaneWidget->SetEnabled(1);
    return;
  }
  // Every mode but 2 takes the surface and its handles out of the view. sliceTestOn_ is left as it
  // is, which lets a later return to mode 2 switch the slice plane on again.
  if (renderer) renderer->RemoveViewProp(scene_->SurfaceActor);
  if (canEnable) jaw->SetEnabled(0);
  scene_->HideJawWidgets();
  if (scene_->SlicePlaneWidget->GetInteractor()) scene_->SlicePlaneWidget->SetEnabled(0);
}

int OcclusionTest::PickIndex() const { return wizard_ ? wizard_->PickIndex() : -1; }

vtkProp* OcclusionTest::PickSurface() const {
  return scene_ ? scene_->SurfaceActor.Get() : nullptr;
}

void OcclusionTest::SetPickedPoint(int index, const double point[3]) {
  if (!wizard_) return;
  // Another index changes nothing, such as the -1 that PickIndex gives without a wizard.
  if (index == 0) wizard_->SetFirstPickedPoint(point);
  if (index == 1) wizard_->SetSecondPickedPoint(point);
}
