#pragma once
// Where a measurement or note widget was made and what the user calls it. Every widget and
// interactor style of the program carries these fields; VTK's observer base cannot grow
// members, so they come in as a mix-in.
#include <string>

class vtkInteractorObserver;
class vtkMatrix4x4;

class vtkZeMeasurementFields {
 public:
  /// View window in which the widget was made (3048..3050, 3059, 3060, 3083 for a
  /// cross-section cell, 3051 for the 3D tools); 0 until a tool sets it.
  int ViewId = 0;
  /// Cross-section number of the cell the widget was made in; -1 for other views.
  int SectionIndex = -1;
  /// Panoramic curve the view belonged to; -1 for views without one.
  int PanIndex = -1;
  /// The view window's copy of the reslice axes at creation (slice and pan slice views);
  /// owned by the view window, which overwrites it at the next creation. Null elsewhere.
  vtkMatrix4x4* ViewMatrix = nullptr;
  /// Kind of measurement or note; -1 until a tool sets it.
  int MeasurementTypeCode = -1;

  /// The three user texts, narrow in the legacy code page; empty at creation.
  const std::string& GetName() const { return Name; }
  const std::string& GetType() const { return Type; }
  const std::string& GetRemark() const { return Remark; }
  void SetName(std::string text) { Name = std::move(text); }
  void SetType(std::string text) { Type = std::move(text); }
  void SetRemark(std::string text) { Remark = std::move(text); }

  /// Takes view id, section and pan index of the widget this one was derived from.
  void CopyViewPlacementFrom(const vtkZeMeasurementFields& source) {
    ViewId = source.ViewId;
    SectionIndex = source.SectionIndex;
    PanIndex = source.PanIndex;
  }

 protected:
  vtkZeMeasurementFields() = default;
  ~vtkZeMeasurementFields() = default;

 private:
  std::string Name;
  std::string Type;
  std::string Remark;
};

/// The measurement fields of an observer, or null when it carries none.
vtkZeMeasurementFields* MeasurementFieldsOf(vtkInteractorObserver* observer);
