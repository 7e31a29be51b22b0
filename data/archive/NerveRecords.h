#pragma once
// What the nerve manager gives to a project save and takes from a project load.
#include <vtkSmartPointer.h>

#include "data/archive/SNerveLineData.h"

class vtkPoints;

class NerveRecordSource {
 public:
  virtual ~NerveRecordSource() = default;
  virtual int NerveCount() const = 0;
  virtual SNerveLineData NerveRecord(int index) const = 0;
  /// The nerve's control points in drawing order, world mm.
  virtual vtkSmartPointer<vtkPoints> NervePoints(int index) const = 0;
};

/// Load side: each nerve takes NERVE_LINE_COLOR and gets its tube; NervesLoaded() sets the
/// current nerve to the last one.
class NerveRecordSink {
 public:
  virtual ~NerveRecordSink() = default;
  virtual void AppendNerve(const SNerveLineData& record, vtkPoints* points) = 0;
  virtual void NervesLoaded() = 0;
};
