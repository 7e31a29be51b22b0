#pragma once
// The main window's measurement list as the CT page walks it: the widgets in list order, each
// carrying its measurement fields. The measurement tools implement it; tests plug in a vector.
class vtkAbstractWidget;

class PageMeasurementList {
 public:
  virtual ~PageMeasurementList() = default;
  virtual int Count() const = 0;
  /// The widget of entry index, null for a gap.
  virtual vtkAbstractWidget* Widget(int index) const = 0;
};
