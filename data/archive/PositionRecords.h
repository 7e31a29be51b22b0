#pragma once
// What the CT page gives to a project save and takes from a project load: saved view states.
#include <vector>

#include "data/archive/SPosData.h"

class PositionRecordSource {
 public:
  virtual ~PositionRecordSource() = default;
  /// False when the CT page does not exist as a window: then no "PosData.data" is written.
  virtual bool HasCtPage() const = 0;
  virtual std::vector<SPosData> PositionRecords() const = 0;
};

class PositionRecordSink {
 public:
  virtual ~PositionRecordSink() = default;
  virtual bool HasCtPage() const = 0;
  virtual void AppendPosition(const SPosData& record) = 0;
};
