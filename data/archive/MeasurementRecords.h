#pragma once
// What the measurement tool manager gives to a project save and takes from a project load.
#include <vtkSmartPointer.h>

#include "data/archive/SMeaData.h"

class vtkPolyData;

class MeasurementRecordSource {
 public:
  virtual ~MeasurementRecordSource() = default;
  virtual int MeasurementCount() const = 0;
  virtual SMeaData MeasurementRecord(int index) const = 0;                        ///< ToRecord
  virtual vtkSmartPointer<vtkPolyData> MeasurementGeometry(int index) const = 0;  ///< mode 0
};

class MeasurementRecordSink {
 public:
  virtual ~MeasurementRecordSink() = default;
  /// RestoreFromRecords: rebuilds one measurement at the end of the list; false when the
  /// record could not be used (nothing is added).
  virtual bool RestoreMeasurement(const SMeaData& record, vtkPolyData* geometry) = 0;
};
