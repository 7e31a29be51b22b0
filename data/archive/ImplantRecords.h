#pragma once
// What the implant manager gives to a project save and takes from a project load.
#include <vtkSmartPointer.h>

#include "data/archive/SImplantData.h"

class vtkPolyData;

class ImplantRecordSource {
 public:
  virtual ~ImplantRecordSource() = default;
  virtual int ImplantCount() const = 0;
  /// The record with HandleMatrix copied from the representation's handle transform.
  virtual SImplantData ImplantRecord(int index) const = 0;
  /// The representation's handle: the model surface in model coordinates.
  virtual vtkSmartPointer<vtkPolyData> ImplantModel(int index) const = 0;
};

/// Load side: AppendImplant rebuilds one implant (label = its 1-based position, colour from
/// the record); ImplantsLoaded() selects the last one.
class ImplantRecordSink {
 public:
  virtual ~ImplantRecordSink() = default;
  virtual void AppendImplant(const SImplantData& record, vtkPolyData* model) = 0;
  virtual void ImplantsLoaded() = 0;
};
