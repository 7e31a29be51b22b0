#pragma once
// The measurement tools as the main window reaches them.

class MeasurementRecordSink;
class MeasurementRecordSource;
namespace plat {
class WindowBase;
}

/// The measurement tool manager and its windows.
class IMeasureTools {
 public:
  virtual ~IMeasureTools() = default;
  /// Cancels a measurement being placed (and closes the histogram window).
  virtual void CancelTool() = 0;

  virtual void Undo() {}
  virtual void Redo() {}
  virtual void RemoveAll() {}
  /// Closes the histogram window of the histogram tool.
  virtual void CloseHistogram() {}
  /// Places a 3D distance or 3D angle widget in the 3D view.
  virtual void Create3DDistance() {}
  virtual void Create3DAngle() {}
  /// Hides the bone-density window of the area tools if it exists.
  virtual void HideBoneDensityWindow() {}
  /// The modeless measurement list, unless it is open.
  virtual void ShowMeasureList(plat::WindowBase* parent) {}
  /// The modal list of saved view positions.
  virtual void ShowViewPositionList(plat::WindowBase* parent) {}
  /// The measurements as the project save writes them and the project load rebuilds them.
  virtual const MeasurementRecordSource* GetMeasurementSource() const { return nullptr; }
  virtual MeasurementRecordSink* GetMeasurementSink() { return nullptr; }
};
