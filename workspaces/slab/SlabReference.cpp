/*
 * Switches a sagittal slab on, keeps a deep copy of its mean image, then switches it off again
 * through the same call, because a thickness no greater than the page's first spacing means off.
 */
#include "workspaces/slab/SlabReference.h"

#include "workspaces/slab/ThickSlabModel.h"

#include <vtkImageData.h>

vtkImageData* SlabReference::InitSlabLines(ThickSlabModel& model, double pixelSpacing,
                                           vtkRenderer* axial, vtkRenderer* coronal) {
  if (image_) return image_;
  if (!model.Page) return nullptr;
  model.SetThickness1(2 * pixelSpacing, axial, coronal);
  if (model.SlabImages[ThickSlabModel::kSagittal]->GetNumberOfPoints() > 0) {
    image_ = vtkSmartPointer<vtkImageData>::New();
    image_->DeepCopy(model.SlabImages[ThickSlabModel::kSagittal]);
  }
  model.SetThickness1(pixelSpacing, axial, coronal);
  return image_;
}
