#pragma once
// The occlusion test as the main window drives it: one scene for the window's life (made with
// the first wizard), a new wizard per command, the slice test and distance map, the scene's
// part of the 3D render modes and the wizard's picks in the 3D view.
#include <functional>
#include <memory>

#include "ports/MainWindowPort.h"
#include "ports/SurfacePorts.h"
#include "implant/OcclusionScene.h"

class CBitingTestGuideDlg;

class OcclusionTest : public IOcclusionTest, public OcclusionViewHost {
 public:
  struct Links {
    IMainWindow* main = nullptr;
    /// The 3D pane takes pane kind 11 (the jaw panel button) after a split.
    std::function<void(int kind)> setPaneKind;
    /// The bone threshold and the first VR ramp position of the loaded volume.
    std::function<float()> boneThreshold;
    std::function<float()> vrRampStart;
    /// 0 VR, 1 MIP, 2 CAD.
    std::function<int()> renderMode;
  };

  explicit OcclusionTest(Links links);
  ~OcclusionTest() override;

  void StartJawSeparation(plat::WindowBase* owner) override;
  bool JawsSeparated() const override { return scene_ && scene_->JawsSplit; }
  void StartSliceTest() override;
  void StopSliceTest() override;
  void ComputeDistanceMap() override;
  bool SceneExists() const override { return scene_ != nullptr; }
  void BuildSurfaceModel() override;
  void SplitJaws() override;
  void ApplyRenderMode(int mode, vtkRenderer* renderer) override;
  int PickIndex() const override;
  vtkProp* PickSurface() const override;
  void SetPickedPoint(int index, const double point[3]) override;

  vtkRenderWindowInteractor* Interactor3D() override;
  vtkRenderer* Renderer3D() override;
  void Render3D() override;
  int RenderMode3D() override;

  OcclusionScene* Scene() const { return scene_.get(); }
  CBitingTestGuideDlg* Wizard() const { return wizard_.get(); }

 private:
  Links links_;
  std::unique_ptr<OcclusionScene> scene_;
  std::unique_ptr<CBitingTestGuideDlg> wizard_;
  bool sliceTestOn_ = false;
};
