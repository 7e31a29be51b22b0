#pragma once
// What the panoramic curve model gives to a project save and takes from a project load.
#include <vtkSmartPointer.h>

#include "data/archive/SPanLineData.h"

class vtkPolyData;

/// Save side: the first DefaultPanCount() curves are the installation's default curves.
class PanCurveRecordSource {
 public:
  virtual ~PanCurveRecordSource() = default;
  virtual int DefaultPanCount() const = 0;
  virtual int PanCount() const = 0;
  virtual SPanLineData PanRecord(int index) const = 0;
  /// The curve's nodes as drawn, in the drawing plane's coordinates.
  virtual vtkSmartPointer<vtkPolyData> PanNodes(int index) const = 0;
};

/// Load side: default curves come first, then the project's own; PansLoaded() ends the load
/// (current index := last curve, the current panorama is shown).
class PanCurveRecordSink {
 public:
  virtual ~PanCurveRecordSink() = default;
  /// Called before the default curves are read: the default count becomes 0.
  virtual void BeginDefaultPans() = 0;
  virtual void AppendDefaultPan(const SPanLineData& record, vtkPolyData* nodes) = 0;
  virtual void AppendProjectPan(const SPanLineData& record, vtkPolyData* nodes) = 0;
  virtual void PansLoaded() = 0;
};
