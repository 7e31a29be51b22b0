#pragma once
// What the slab model reads from the CT page: the volume, the cross point, each slice view's
// reslice axes, cross marker and image actor. The page implements it; tests plug in a fake.
class vtkAlgorithmOutput;
class vtkImageActor;
class vtkImageData;
class vtkMatrix4x4;

/// Views are numbered 0 axial, 1 sagittal, 2 coronal.
class SlabPage {
 public:
  virtual ~SlabPage() = default;
  /// The loaded volume, null before a load.
  virtual vtkImageData* Volume() = 0;
  /// The shared cross point (world mm).
  virtual void GetCrossPoint(double point[3]) = 0;
  /// The view's reslice axes: columns 0-2 are its x axis, y axis and normal.
  virtual vtkMatrix4x4* ResliceAxes(int view) = 0;
  /// The handle transform matrix of the view's cross representation.
  virtual vtkMatrix4x4* CrossHandleMatrix(int view) = 0;
  /// The image actor of the view.
  virtual vtkImageActor* ImageActor(int view) = 0;
  /// The output of the view's ordinary colour-mapping stage (shown while no slab is on).
  virtual vtkAlgorithmOutput* SliceColorOutput(int view) = 0;
  /// The first pixel spacing of the loaded data set (mm).
  virtual double FirstPixelSpacing() = 0;
};
