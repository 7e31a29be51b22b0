#pragma once
// What the measurement list calls back: the list's owner (the main window's measurement tools)
// implements it, so that the owner knows the list but the list does not know its owner.
struct MeasurementNode;

/// What the list reaches outside itself (the main window and the CT page).
class MeasureListHost {
 public:
  virtual ~MeasureListHost() = default;
  /// Jumps to the measurement and blinks it; null: nothing.
  virtual void ShowMeasurement(const MeasurementNode* node) = 0;
  /// Deletes the measurement at index and renders its view.
  virtual void DeleteMeasurementAt(int index) = 0;
  /// The main window's "initialise" command: every measurement goes.
  virtual void InitializeMeasurements() = 0;
  /// The dialog is closing: whoever keeps its pointer lets go.
  virtual void MeasureListClosed() = 0;
};
