/*
 * Stands in for the application at both ends of a project archive. The fakes are source and sink
 * over the same vector, so a test can fill one FakeProject, save it through Sources(), load into
 * another through Sinks() and compare the two. Records are kept by value and geometry by
 * vtkSmartPointer, so loaded geometry lives on after the loader drops its reference but is shared
 * with anyone else who holds it. RecordingUi takes the place of the user interface and notes the
 * calls for the test to check afterwards.
 */
#pragma once
// Small in-memory models that give records to a save and record what a load hands them.
#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <string>
#include <vector>

#include "data/archive/ByteReader.h"
#include "data/archive/ImplantRecords.h"
#include "data/archive/MeasurementRecords.h"
#include "data/archive/NerveRecords.h"
#include "data/archive/PanCurveRecords.h"
#include "data/archive/PositionRecords.h"
#include "data/archive/SolutionModels.h"
#include "data/archive/SolutionUi.h"

/// A polyline through n points starting at (x0, 0, 0), 1 mm apart.
inline vtkSmartPointer<vtkPolyData> MakePolyline(int n, double x0) {
  auto poly = vtkSmartPointer<vtkPolyData>::New();
  vtkNew<vtkPoints> points;
  vtkNew<vtkCellArray> lines;
  // InsertNextCell(n) announces the number of points, so exactly n InsertCellPoint calls must
  // follow for the cell to be whole. InsertNextPoint returns the id that each of them needs.
  lines->InsertNextCell(n);
  for (int i = 0; i < n; ++i) lines->InsertCellPoint(points->InsertNextPoint(x0 + i, 0.5 * i, 0));
  poly->SetPoints(points);
  poly->SetLines(lines);
  return poly;
}

// Default pans and project pans share one vector. Only defaultCount tells them apart, so a test
// that fills pans by hand must set it too.
struct FakePans : PanCurveRecordSource, PanCurveRecordSink {
  struct Pan {
    SPanLineData record;
    vtkSmartPointer<vtkPolyData> nodes;
  };
  int defaultCount = 0;
  std::vector<Pan> pans;
  // Set by PansLoaded(), so a test can tell a load that reached its end from one that stopped
  // after some pans.
  bool loadEnded = false;

  int DefaultPanCount() const override { return defaultCount; }
  int PanCount() const override { return static_cast<int>(pans.size()); }
  // The index is not checked; the caller has to stay within 0..PanCount() - 1. The same holds for
  // the indexed getters of the other fakes.
  SPanLineData PanRecord(int i) const override { return pans[i].record; }
  vtkSmartPointer<vtkPolyData> PanNodes(int i) const override { return pans[i].nodes; }
  void BeginDefaultPans() override { defaultCount = 0; }
  void AppendDefaultPan(const SPanLineData& r, vtkPolyData* p) override {
    // Storing the raw pointer in a vtkSmartPointer adds a reference, which keeps the geometry
    // alive after the caller lets go of its own.
    pans.push_back({r, p});
    ++defaultCount;
  }
  // Leaves defaultCount alone, so a pan added here counts in PanCount() but not in
  // DefaultPanCount().
  void AppendProjectPan(const SPanLineData& r, vtkPolyData* p) override { pans.push_back({r, p}); }
  void PansLoaded() override { loadEnded = true; }
};

struct FakeNerves : NerveRecordSource, NerveRecordSink {
  struct Nerve {
    SNerveLineData record;
    vtkSmartPointer<vtkPoints> points;
  };
  std::vector<Nerve> nerves;
  int NerveCount() const override { return static_cast<int>(nerves.size()); }
  SNerveLineData NerveRecord(int i) const override { return nerves[i].record; }
  vtkSmartPointer<vtkPoints> NervePoints(int i) const override { return nerves[i].points; }
  void AppendNerve(const SNerveLineData& r, vtkPoints* p) override { nerves.push_back({r, p}); }
  void NervesLoaded() override {}
};

struct FakeImplants : ImplantRecordSource, ImplantRecordSink {
  struct Implant {
    SImplantData record;
    vtkSmartPointer<vtkPolyData> model;
  };
  std::vector<Implant> implants;
  int ImplantCount() const override { return static_cast<int>(implants.size()); }
  SImplantData ImplantRecord(int i) const override { return implants[i].record; }
  vtkSmartPointer<vtkPolyData> ImplantModel(int i) const override { return implants[i].model; }
  void AppendImplant(const SImplantData& r, vtkPolyData* p) override { implants.push_back({r, p}); }
  void ImplantsLoaded() override {}
};

struct FakeMeasurements : MeasurementRecordSource, MeasurementRecordSink {
  struct Measurement {
    SMeaData record;
    vtkSmartPointer<vtkPolyData> geometry;
  };
  std::vector<Measurement> measurements;
  int MeasurementCount() const override { return static_cast<int>(measurements.size()); }
  SMeaData MeasurementRecord(int i) const override { return measurements[i].record; }
  vtkSmartPointer<vtkPolyData> MeasurementGeometry(int i) const override {
    return measurements[i].geometry;
  }
  bool RestoreMeasurement(const SMeaData& r, vtkPolyData* p) override {
    // SMeaData::Read lets a non-finite view matrix pass, so it is turned down here, and only for
    // measurements that use the matrix. For example, infinity in a view that ignores the matrix is
    // still kept. False means that nothing was stored.
    if (r.UsesViewMatrix() && !AllFinite(r.ViewMatrix, 16)) return false;
    measurements.push_back({r, p});
    return true;
  }
};

struct FakePositions : PositionRecordSource, PositionRecordSink {
  // Set to false to play an application without a CT page. The positions stay in the vector and
  // are still returned if asked for.
  bool ctPage = true;
  std::vector<SPosData> positions;
  bool HasCtPage() const override { return ctPage; }
  std::vector<SPosData> PositionRecords() const override { return positions; }
  void AppendPosition(const SPosData& r) override { positions.push_back(r); }
};

/// All five fakes; Sources() and Sinks() hand them to a save or a load.
struct FakeProject {
  FakePans pans;
  FakeNerves nerves;
  FakeImplants implants;
  FakeMeasurements measurements;
  FakePositions positions;
  // The braces fill the struct by position, so the order must match its members. The result holds
  // pointers to the fakes: the FakeProject must outlive it and must not be moved meanwhile.
  SolutionSources Sources() const { return {&pans, &nerves, &implants, &measurements, &positions}; }
  SolutionSinks Sinks() { return {&pans, &nerves, &implants, &measurements, &positions}; }
};

/// Records what a save or load shows: language keys come back as their own names.
struct RecordingUi : SolutionUi {
  std::vector<std::wstring> messages;
  std::vector<int> nerveViews;
  int implantNotices = 0;
  // Holds the present state, not the history: after a matching HideProgress() it is false again,
  // so true after a save or load means that the progress display was left open.
  bool progressShown = false;
  std::vector<std::string> keys;  ///< every language key asked for
  std::wstring LangText(const char* key) override {
    keys.emplace_back(key);
    // Widens the key char by char, which is right for ASCII keys. A test can then look for a
    // message by its key instead of by translated text.
    return std::wstring(key, key + std::char_traits<char>::length(key));
  }
  void ShowProgress(const std::wstring&) override { progressShown = true; }
  void HideProgress() override { progressShown = false; }
  void ShowMessage(const std::wstring& text) override { messages.push_back(text); }
  void NotifyNervesChanged(int viewId) override { nerveViews.push_back(viewId); }
  void NotifyImplantsChanged() override { ++implantNotices; }
  int Count(const std::wstring& text) const {
    int n = 0;
    // The comparison yields 0 or 1, so n counts exact matches; a message that merely contains the
    // text is not counted.
    for (const auto& m : messages) n += m == text;
    return n;
  }
};
