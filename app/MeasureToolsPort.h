#pragma once
// The main window's measurement tools: the manager behind IMeasureTools with its modal
// dialogs, the main window's answers to it, and the route of a view's first tool click
// (UM_MEASURE_CLICK) to the manager's creation operation of CurrentTool.
#include "ports/MeasurePort.h"
#include "measure/MeasureToolManager.h"
#include "measure/ui/CCROIBoneDensityDlg.h"
#include "measure/ui/MeasureListHost.h"
#include "measure/ui/MeasureDialogsUi.h"
#include "workspaces/slab/ui/CHistDlg.h"

#include <QPointer>

class CMeasureListDlg;
class CTolvaneDlg;

class MeasureToolsPort : public IMeasureTools, public MeasureOwner, public MeasureListHost {
 public:
  /// Handles UM_MEASURE_CLICK on window from now on.
  explicit MeasureToolsPort(CTolvaneDlg& window);
  /// The open list refers to the manager: it goes first.
  ~MeasureToolsPort() override;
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
  void HideBoneDensityWindow() override;
  void Create3DDistance() override { manager_.Create3DDistance(); }
  void Create3DAngle() override { manager_.Create3DAngle(); }
  const MeasurementRecordSource* GetMeasurementSource() const override { return &manager_; }
  MeasurementRecordSink* GetMeasurementSink() override { return &manager_; }
  void ShowMeasureList(plat::WindowBase* parent) override;
  /// The saved view states of the CT page, modal and without parent.
  void ShowViewPositionList(plat::WindowBase* parent) override;

  // MeasureOwner
  void ResetMeasureButtons() override;
  void RenderAllViews() override;
  vtkRenderWindowInteractor* View3DInteractor() override;
  void ReprojectView(int viewId) override;
  MeasureView GetViewRenderer(int viewId) override;
  /// The region of an area contour goes to the region grey-level window.
  void AreaChanged(vtkObject* widget) override;
  CtViewImage RegionViewOfRenderer(vtkRenderer* renderer) override;
  CtViewImage RegionViewOfInteractor(vtkRenderWindowInteractor* interactor) override;
  bool ShowHistogram(vtkPolyData* curve, vtkImageData* image) override;
  void UpdateHistogram(vtkPolyData* curve, vtkImageData* image) override;
  void CloseHistogramWindow() override;
  void MeasurementCompleted() override { RefreshMeasureList(); }
  void MeasurementsChanged() override { RefreshMeasureList(); }

  // MeasureListHost
  void ShowMeasurement(const MeasurementNode* node) override;
  void DeleteMeasurementAt(int index) override;
  void InitializeMeasurements() override;
  void MeasureListClosed() override;

  /// The region grey-level window; null before the first region.
  CCROIBoneDensityDlg* RegionWindow() const { return regionWindow_.data(); }
  /// The histogram tool's window; null when none is open.
  CHistDlg* HistogramWindow() const { return histogram_.data(); }
  /// The open measurement list; null when none.
  CMeasureListDlg* MeasureList() const;

  /// wParam: the view's pick record copy (taken here); lParam: 1 from a view window, 0 from
  /// a cross-section cell.
  LRESULT OnMeasureClick(WPARAM wParam, LPARAM lParam);  ///< 0, posted: nothing reads it

 private:
  CTolvaneDlg& window_;
  MeasureDialogsUi dialogs_;
  MeasureToolManager manager_;
  QPointer<CMeasureListDlg> measureList_;
  /// Made on first use, then only hidden.
  QPointer<CCROIBoneDensityDlg> regionWindow_;
  /// Open from a finished histogram curve until the tool ends.
  QPointer<CHistDlg> histogram_;

  void RefreshMeasureList();
};
