#pragma once
// The measurement tool manager on a real view window with fake dialogs and a fake owner; the
// tests of the manager, its records and its list dialog share it.
#include <gtest/gtest.h>

#include <vtkMatrix4x4.h>
#include <vtkNew.h>

#include <array>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "basics/AppGlobals.h"
#include "basics/LanguageText.h"
#include "measure/MeasureToolManager.h"
#include "tests/widgets/ContourTestScene.h"
#include "widgets/vtkZeMeasurementFields.h"

namespace measuretest {

using contourtest::PixelWorldWindow;

struct FakeDialogs : MeasureDialogs {
  bool EditMeasureInfo(std::wstring& name, std::wstring& remark) override {
    ++infoShown;
    shownName = name;
    if (whileOpen) whileOpen();
    if (!infoOk) return false;
    name = typedName;
    remark = typedRemark;
    return true;
  }
  bool AskNoteText(std::wstring& text) override {
    if (whileOpen) whileOpen();
    text = noteText;
    return noteOk;
  }
  bool infoOk = false;
  std::wstring typedName = L"Canine";
  std::wstring typedRemark = L"left";
  std::wstring shownName;
  int infoShown = 0;
  void CancelOpen() override { ++cancels; }
  bool noteOk = true;
  std::wstring noteText;
  /// What arrives while a dialog runs its nested loop (a data load, say).
  std::function<void()> whileOpen;
  int cancels = 0;
};

struct FakeOwner : MeasureOwner {
  void ResetMeasureButtons() override { ++resets; }
  void MeasurementCompleted() override {
    ++completions;
    if (listChanged) listChanged();
  }
  void MeasurementsChanged() override {
    ++changes;
    if (listChanged) listChanged();
  }
  vtkRenderWindowInteractor* View3DInteractor() override { return interactor3D; }
  void ReprojectView(int viewId) override { reprojected.push_back(viewId); }
  /// Every view but the missing one is the test window.
  MeasureView GetViewRenderer(int viewId) override {
    if (viewId == missingView) return {};
    return view;
  }
  void AreaChanged(vtkObject* widget) override { areaChanges.push_back(widget); }
  void RenderAllViews() override { ++renders; }
  CtViewImage RegionViewOfRenderer(vtkRenderer* renderer) override {
    return renderer && renderer == regionView.renderer ? regionView : CtViewImage{};
  }
  CtViewImage RegionViewOfInteractor(vtkRenderWindowInteractor* interactor) override {
    return interactor && interactor == regionView.interactor ? regionView : CtViewImage{};
  }
  /// The histogram window as a record of what it was given.
  bool ShowHistogram(vtkPolyData* curve, vtkImageData* image) override {
    ++histogramShows;
    histogramCurve = curve;
    histogramImage = image;
    return true;
  }
  void UpdateHistogram(vtkPolyData* curve, vtkImageData* image) override {
    ++histogramUpdates;
    histogramCurve = curve;
    histogramImage = image;
  }
  void CloseHistogramWindow() override { ++histogramCloses; }
  int resets = 0;
  int renders = 0;
  CtViewImage regionView;
  int histogramShows = 0;
  int histogramUpdates = 0;
  int histogramCloses = 0;
  vtkPolyData* histogramCurve = nullptr;
  vtkImageData* histogramImage = nullptr;
  int completions = 0;
  int changes = 0;
  vtkRenderWindowInteractor* interactor3D = nullptr;
  MeasureView view;
  int missingView = -1;
  std::function<void()> listChanged;  ///< what an open list dialog does
  std::vector<int> reprojected;
  std::vector<vtkObject*> areaChanges;
};

inline vtkZeMeasurementFields& FieldsOf(vtkAbstractWidget* widget) {
  return *MeasurementFieldsOf(widget);
}

class ManagerScene : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testsupport::HaveDisplay()) GTEST_SKIP() << "needs a display";
    const char* source = std::getenv("TOLVANE_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    const std::string path = std::string(source) + "/res/Config/Language/Tolvane_en.ini";
    LanguageFilePath = std::wstring(path.begin(), path.end());
    window_ = std::make_unique<PixelWorldWindow>();
    window_->Interactor->SetInteractorStyle(nullptr);
    window_->Render();
    owner_.interactor3D = window_->Interactor;
    owner_.view = {window_->Interactor, window_->Renderer};
    manager_ = std::make_unique<MeasureToolManager>(owner_, dialogs_);
  }
  void TearDown() override { manager_.reset(); }

  MeasureClick ClickAt(double x, double y, int viewId = 3048) {
    MeasureClick click;
    click.interactor = window_->Interactor;
    click.renderer = window_->Renderer;
    click.display[0] = PixelWorldWindow::X(x);
    click.display[1] = PixelWorldWindow::Y(y);
    click.clientWidth = 400;
    click.clientHeight = 300;
    click.viewId = viewId;
    click.viewMatrix = axes_;
    return click;
  }
  void Click(double x, double y) {
    window_->Move(PixelWorldWindow::X(x), PixelWorldWindow::Y(y));
    window_->LeftPress(PixelWorldWindow::X(x), PixelWorldWindow::Y(y));
    window_->LeftRelease(PixelWorldWindow::X(x), PixelWorldWindow::Y(y));
  }
  /// A right click at (x, y) ends the contour being drawn there.
  void FinalClick(double x, double y) {
    window_->Move(PixelWorldWindow::X(x), PixelWorldWindow::Y(y));
    window_->RightPress(PixelWorldWindow::X(x), PixelWorldWindow::Y(y));
    window_->RightRelease(PixelWorldWindow::X(x), PixelWorldWindow::Y(y));
  }
  /// A contour of the tool create (CreateCurvedArea, say) through the nodes, ended by a
  /// right click on the last.
  void DrawWithTool(void (MeasureToolManager::*create)(const MeasureClick&, bool),
                    const std::vector<std::array<double, 2>>& nodes) {
    (manager_.get()->*create)(ClickAt(nodes.front()[0], nodes.front()[1]), true);
    for (size_t i = 1; i + 1 < nodes.size(); ++i) Click(nodes[i][0], nodes[i][1]);
    FinalClick(nodes.back()[0], nodes.back()[1]);
  }
  /// A finished distance from (x, 0) to (x + length, 0).
  vtkAbstractWidget* Distance(double x, double length, int viewId = 3048) {
    return DistanceTo(ClickAt(x, 0, viewId), x + length, 0);
  }
  /// A finished distance from the first click to (x, y).
  vtkAbstractWidget* DistanceTo(const MeasureClick& first, double x, double y) {
    manager_->CreateLineDistance(first);
    Click(x, y);
    return manager_->Active().front().widget;
  }
  std::vector<vtkAbstractWidget*> Widgets(const std::deque<MeasurementNode>& list) {
    std::vector<vtkAbstractWidget*> out;
    for (const MeasurementNode& node : list) out.push_back(node.widget);
    return out;
  }

  std::unique_ptr<PixelWorldWindow> window_;
  FakeDialogs dialogs_;
  FakeOwner owner_;
  vtkNew<vtkMatrix4x4> axes_;
  std::unique_ptr<MeasureToolManager> manager_;
};

}  // namespace measuretest
