// Placeholders of the cross-section grid and the panoramic image display until they come: the
// panoramic view shows the image of the mode, nothing else happens.
#include <vtkImageActor.h>
#include <vtkImageChangeInformation.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkImageMapToColors.h>
#include <vtkImageMapper3D.h>

#include "panorama/PanCurveModel.h"
#include "workspaces/ct/ui/C3DDialog.h"

void C3DDialog::UpdateCrossSections(ChildWnd*, bool, bool) {}

void C3DDialog::UpdatePanLayerScrollBar() {}

LRESULT C3DDialog::OnSlabMode(int mode) {
  panoramaMode_ = mode;
  if (!panoramaColorMap_ || !panoramaActor_) return 1;
  vtkImageData* image = mode == 1 ? panModel_->MaxImage() : panModel_->PanImage();
  int extent[6];
  image->GetExtent(extent);
  if (extent[1] < extent[0] || extent[3] < extent[2]) return 1;
  // Centred on the origin, where the panoramic view's camera looks.
  vtkNew<vtkImageChangeInformation> centre;
  centre->SetInputData(image);
  centre->CenterImageOn();
  centre->Update();
  auto centred = vtkSmartPointer<vtkImageData>::New();
  centred->DeepCopy(centre->GetOutput());
  panoramaColorMap_->SetInputData(centred);
  panoramaActor_->GetMapper()->SetInputConnection(panoramaColorMap_->GetOutputPort());
  return 1;
}

void C3DDialog::EnhancePanoramaImage(vtkImageData*) {}
