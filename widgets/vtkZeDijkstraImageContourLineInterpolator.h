#pragma once
// Cheapest path through the pixels of a cost image between two contour nodes (polyline and
// polygon measurements). The path search is VTK's Dijkstra image interpolator; this class
// hands every call to it. Without a cost image it takes the image of an image-actor point
// placer; without either a segment stays straight.
#include <vtkDijkstraImageContourLineInterpolator.h>
#include <vtkNew.h>

#include "widgets/vtkZeContourLineInterpolator.h"

class vtkDijkstraImageGeodesicPath;
class vtkImageData;

class vtkZeDijkstraImageContourLineInterpolator : public vtkZeContourLineInterpolator {
 public:
  static vtkZeDijkstraImageContourLineInterpolator* New();
  vtkTypeMacro(vtkZeDijkstraImageContourLineInterpolator, vtkZeContourLineInterpolator);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Adds the path's points from node idx1 towards node idx2 as intermediate points; 1, or 0
  /// when a node lies off the cost image.
  int InterpolateLine(vtkRenderer* ren, vtkContourRepresentation* rep, int idx1, int idx2) override;

  /// Cost image the path follows; it becomes the path search's input. Null at start.
  virtual void SetCostImage(vtkImageData* image);
  virtual vtkImageData* GetCostImage();
  virtual vtkDijkstraImageGeodesicPath* GetDijkstraImageGeodesicPath();

 protected:
  vtkZeDijkstraImageContourLineInterpolator();
  ~vtkZeDijkstraImageContourLineInterpolator() override;

  vtkNew<vtkDijkstraImageContourLineInterpolator> Path;

 public:
  vtkZeDijkstraImageContourLineInterpolator(const vtkZeDijkstraImageContourLineInterpolator&) =
      delete;
  void operator=(const vtkZeDijkstraImageContourLineInterpolator&) = delete;
};
