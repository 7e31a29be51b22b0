// Edits of planted implants made from the planted implant list: visibility and the size of a
// generic implant. Records change under the list lock, as reslice threads copy them.
#include <vtkPolyData.h>
#include <vtkProperty.h>

#include "implant/ImplantManager.h"
#include "panorama/PanGeometry.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"
#include "widgets/vtkZeImplant3DHandleWidget.h"

// A negative index has to be refused here, because GetNode would answer it with the first implant.
// The lock covers only the record's flag; the crown is changed after its release.
void ImplantManager::SetImplantVisible(int index, bool visible) {
  ImplantNode* node = index >= 0 && index < ListLength() ? GetNode(index) : nullptr;
  if (!node) return;
  {
    std::lock_guard lock(listMutex_);
    node->record.Visible = visible ? 1 : 0;
  }
  if (!node->CrownWidget->GetRepresentation()) node->CrownWidget->SetRepresentation(node->CrownRep);
  node->CrownRep->SetVisibility(visible ? 1 : 0);
}

void ImplantManager::ResizeImplant(int index, vtkPolyData* model, double diameter, double length,
                                   const std::u16string& productLine) {
  ImplantNode* node = index >= 0 && index < ListLength() ? GetNode(index) : nullptr;
  if (!node || !model) return;
  node->CrownRep->SetHandle(model);
  {
    std::lock_guard lock(listMutex_);
    node->record.ApicalDiameter = diameter;
    node->record.OcclusalDiameter = diameter;
    node->record.ImplantLength = length;
    // At most kProductLineUnits - 1 code units are kept; a shorter name goes in whole.
    node->record.ProductLineName = productLine.substr(0, SImplantData::kProductLineUnits - 1);
  }
  // RefreshSurface locks listMutex_ itself and std::mutex is not recursive, so the locked block
  // must have ended by now.
  RefreshSurface(*node);
}

// A null or empty surface yields an empty model, not null, and HasImplantToPlant is false for such
// a model. Otherwise z bounds of 2 to 12 shift by -7 and become -5 to 5.
vtkSmartPointer<vtkPolyData> ImplantManager::PlantingModel(vtkPolyData* surface) {
  auto model = vtkSmartPointer<vtkPolyData>::New();
  if (surface) model->DeepCopy(surface);
  if (model->GetNumberOfPoints() == 0) return model;
  double bounds[6];
  model->GetBounds(bounds);
  const double back[3] = {-(bounds[0] + bounds[1]) / 2, -(bounds[2] + bounds[3]) / 2,
                          -(bounds[4] + bounds[5]) / 2};
  TranslatePolyData(model, back);
  AddAxisLine(model);
  return model;
}
