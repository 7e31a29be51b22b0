#pragma once
// The models a project save reads and a project load fills; any may be absent (null).
class PanCurveRecordSource;
class PanCurveRecordSink;
class NerveRecordSource;
class NerveRecordSink;
class ImplantRecordSource;
class ImplantRecordSink;
class MeasurementRecordSource;
class MeasurementRecordSink;
class PositionRecordSource;
class PositionRecordSink;

struct SolutionSources {
  const PanCurveRecordSource* pans = nullptr;
  const NerveRecordSource* nerves = nullptr;
  const ImplantRecordSource* implants = nullptr;
  const MeasurementRecordSource* measurements = nullptr;
  const PositionRecordSource* positions = nullptr;
};

struct SolutionSinks {
  PanCurveRecordSink* pans = nullptr;
  NerveRecordSink* nerves = nullptr;
  ImplantRecordSink* implants = nullptr;
  MeasurementRecordSink* measurements = nullptr;
  PositionRecordSink* positions = nullptr;
};
