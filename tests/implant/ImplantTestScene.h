#pragma once
// What the implant manager tests share: a recording stand-in for the main window, implant
// models and the settings the manager reads.
#include <vtkCubeSource.h>
#include <vtkCylinderSource.h>
#include <vtkPointData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>
#include <vtkMatrix4x4.h>
#include <vtkPolyData.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>
#include <vtkTriangleFilter.h>

#include <optional>

#include "basics/StudyInfo.h"
#include "implant/ImplantManager.h"
#include "implant/ImplantViewHost.h"

struct RecordingImplantHost : ImplantViewHost {
  vtkRenderWindowInteractor* interactor = nullptr;
  vtkRenderer* renderer = nullptr;
  int renders = 0, posts = 0, collisionBoxes = 0, listRefreshes = 0;
  std::optional<zect::zil::ImplantRecord> gridRow;

  vtkRenderWindowInteractor* Interactor3D() override { return interactor; }
  vtkRenderer* Renderer3D() override { return renderer; }
  void Render3D() override { ++renders; }
  void PostImplantsChanged() override { ++posts; }
  void ShowCollisionWarning() override { ++collisionBoxes; }
  void RefreshImplantList() override { ++listRefreshes; }
  std::optional<zect::zil::ImplantRecord> GridSelectedImplant() override { return gridRow; }
};

/// A triangulated box model width x width x length, centred on the origin, long axis z.
inline vtkSmartPointer<vtkPolyData> BoxModel(double width, double length) {
  vtkNew<vtkCubeSource> box;
  box->SetXLength(width);
  box->SetYLength(width);
  box->SetZLength(length);
  vtkNew<vtkTriangleFilter> triangles;
  triangles->SetInputConnection(box->GetOutputPort());
  triangles->Update();
  auto model = vtkSmartPointer<vtkPolyData>::New();
  model->DeepCopy(triangles->GetOutput());
  return model;
}

/// A capped cylinder of the radius and length along z, centred on the origin, geometry only
/// (as the STL reader gives it).
inline vtkSmartPointer<vtkPolyData> CylinderModel(double radius, double length,
                                                  int resolution = 32) {
  vtkNew<vtkCylinderSource> cylinder;
  cylinder->SetRadius(radius);
  cylinder->SetHeight(length);
  cylinder->SetResolution(resolution);
  vtkNew<vtkTransform> upright;
  upright->RotateX(90);  // the source's axis is y
  vtkNew<vtkTransformPolyDataFilter> turned;
  turned->SetInputConnection(cylinder->GetOutputPort());
  turned->SetTransform(upright);
  vtkNew<vtkTriangleFilter> triangles;
  triangles->SetInputConnection(turned->GetOutputPort());
  triangles->Update();
  auto model = vtkSmartPointer<vtkPolyData>::New();
  model->DeepCopy(triangles->GetOutput());
  model->GetPointData()->Initialize();
  return model;
}

inline zect::zil::ImplantRecord LibraryRow(double length, int colour = 0x00204080) {
  zect::zil::ImplantRecord row;
  row.ImplantID = 7;
  row.ImplantColor = colour;
  row.ModelNumber = L"NX-" + std::to_wstring(static_cast<int>(length));
  row.DataFilepath = L"/lib/data/1/2/7";
  row.OcclusalDiameter = 4.1;
  row.ApicalDiameter = 3.3;
  row.ImplantLength = length;
  row.ProductLine.ProductLineName = L"4.1";
  row.ProductLine.Manufacturer.ManufacturerName = L"Nordic";
  return row;
}

/// The settings the manager reads, restored afterwards.
struct ImplantSettingsScope {
  StudyInfoRecord saved = StudyInfo;
  explicit ImplantSettingsScope(int dataKind = kDataKindCT, int lineLength = 3) {
    StudyInfo.DataKind = dataKind;
    StudyInfo.Settings.IMPLANT_LINE_LENGTH = lineLength;
    StudyInfo.Settings.IMPLANT_TOOTH_COLOR = 0x000080ff;  // red 255, green 128, blue 0
  }
  ~ImplantSettingsScope() { StudyInfo = saved; }
};

/// Chooses a library implant as the main window does on UM_IMPLANT_CHOSEN.
inline void Choose(ImplantManager& manager, const zect::zil::ImplantRecord& row, double width) {
  manager.ModelPolyData = BoxModel(width, row.ImplantLength);
  ImplantManager::AddAxisLine(manager.ModelPolyData);
  manager.CurrentImplant = row;
}

/// The rotation part of a 4x4 matrix applied to a direction.
inline std::array<double, 3> Turned(vtkMatrix4x4* m, const double v[3]) {
  std::array<double, 3> out{};
  for (int r = 0; r < 3; ++r)
    out[r] = m->GetElement(r, 0) * v[0] + m->GetElement(r, 1) * v[1] + m->GetElement(r, 2) * v[2];
  return out;
}
