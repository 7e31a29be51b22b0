#pragma once
// The reference sagittal slab the page builds once after a load (read by the arch detection).
#include <vtkSmartPointer.h>

class ThickSlabModel;
class vtkImageData;
class vtkRenderer;

/// Keeps its own copy of the image, so later sagittal slabs do not change it.
class SlabReference {
 public:
  /// Returns the kept image; the first call builds a sagittal slab of twice the pixel spacing
  /// (slice positions already set by the caller), copies it and switches the slab off again.
  /// Null when the model has no page or the build failed. The caller renders the views.
  vtkImageData* InitSlabLines(ThickSlabModel& model, double pixelSpacing, vtkRenderer* axial,
                              vtkRenderer* coronal);
  vtkImageData* Get() const { return image_; }
  /// Forgets the image (a new data set).
  void Reset() { image_ = nullptr; }

 private:
  vtkSmartPointer<vtkImageData> image_;
};
