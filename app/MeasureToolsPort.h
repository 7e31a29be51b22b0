#pragma once
// The main window's measurement tools: the manager behind IMeasureTools with its modal
// dialogs, the main window's answers to it, and the route of a view's first tool click
// (UM_MEASURE_CLICK) to the manager's creation operation of CurrentTool.
#include "app/ports/MainWindowParts.h"
#include "measure/MeasureToolManager.h"
#include "measure/ui/MeasureDialogsUi.h"

class CTolvaneDlg;

class MeasureToolsPort : public IMeasureTools, public MeasureOwner {
 public:
  /// Handles UM_MEASURE_CLICK on window from now on.
  explicit MeasureToolsPort(CTolvaneDlg& window);
  MeasureToolsPort(const MeasureToolsPort&) = delete;
  MeasureToolsPort& operator=(const MeasureToolsPort&) = delete;

  MeasureToolManager& Manager() { return manager_; }

  // IMeasureTools
  void CancelTool() override { manager_.CancelTool(); }
  void Undo() override { manager_.Undo(); }
  void Redo() override { manager_.Redo(); }
  void RemoveAll() override { manager_.RemoveAll(); }
  /// Releasing the tool buttons ends a drawing that was never completed.
  void CloseHistogram() override { manager_.CancelTool(); }
  void Create3DDistance() override { manager_.Create3DDistance(); }
  void Create3DAngle() override { manager_.Create3DAngle(); }

  // MeasureOwner
  void ResetMeasureButtons() override;
  void RenderAllViews() override;
  vtkRenderWindowInteractor* View3DInteractor() override;
  void ReprojectView(int viewId) override;

  /// wParam: the view's pick record copy (taken here); lParam: 1 from a view window, 0 from
  /// a cross-section cell.
  LRESULT OnMeasureClick(WPARAM wParam, LPARAM lParam);

 private:
  CTolvaneDlg& window_;
  MeasureDialogsUi dialogs_;
  MeasureToolManager manager_;
};
