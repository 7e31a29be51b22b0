/*
 * Adapts VTK's Dijkstra image interpolator to the application's own interpolator base class. Path
 * alone holds the cost image and the path search, so the getters read through it and no second
 * pointer here can drift from it.
 */
#include "widgets/vtkZeDijkstraImageContourLineInterpolator.h"

#include <vtkDijkstraImageGeodesicPath.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>

vtkStandardNewMacro(vtkZeDijkstraImageContourLineInterpolator);

vtkZeDijkstraImageContourLineInterpolator::vtkZeDijkstraImageContourLineInterpolator() = default;

vtkZeDijkstraImageContourLineInterpolator::~vtkZeDijkstraImageContourLineInterpolator() = default;

int vtkZeDijkstraImageContourLineInterpolator::InterpolateLine(vtkRenderer* ren,
                                                               vtkContourRepresentation* rep,
                                                               int idx1, int idx2) {
  return Path->InterpolateLine(ren, rep, idx1, idx2);
}

void vtkZeDijkstraImageContourLineInterpolator::SetCostImage(vtkImageData* image) {
  // Setting the image already in use returns before Modified(), so the modification time stays
  // put.
  if (image == Path->GetCostImage()) return;
  Path->SetCostImage(image);
  // Path is a separate object with its own modification time, so a new image has to raise this
  // object's time as well.
  this->Modified();
}

vtkImageData* vtkZeDijkstraImageContourLineInterpolator::GetCostImage() {
  return Path->GetCostImage();
}

vtkDijkstraImageGeodesicPath*
vtkZeDijkstraImageContourLineInterpolator::GetDijkstraImageGeodesicPath() {
  return Path->GetDijkstraImageGeodesicPath();
}

void vtkZeDijkstraImageContourLineInterpolator::PrintSelf(ostream& os, vtkIndent indent) {
  this->Superclass::PrintSelf(os, indent);
  // The cast prints the address, so a null pointer prints as well.
  os << indent
     << "DijkstraImageGeodesicPath: " << static_cast<void*>(GetDijkstraImageGeodesicPath()) << "\n";
  os << indent << "CostImage: " << static_cast<void*>(GetCostImage()) << "\n";
}
