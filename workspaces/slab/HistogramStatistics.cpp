/*
 * Samples an image along a curve through the caller's probe filter and reduces the sampled scalars
 * to count, range and mean; a missing argument or a result without scalars yields all zeros.
 */
#include "workspaces/slab/HistogramStatistics.h"

#include <vtkDataArray.h>
#include <vtkDataSet.h>
#include <vtkImageChangeInformation.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkProbeFilter.h>

HistogramStatistics ProbeCurveStatistics(vtkProbeFilter* probe, vtkPolyData* samples,
                                         vtkImageData* image) {
  HistogramStatistics result;
  if (!probe || !samples || !image) return result;
  vtkNew<vtkImageChangeInformation> centre;
  centre->SetInputData(image);
  centre->CenterImageOn();
  centre->Update();
  probe->SetInputData(samples);
  // Only the image is recentred, so the samples must already be in centred coordinates.
  probe->SetSourceData(centre->GetOutput());
  probe->Update();

  vtkDataSet* output = probe->GetOutput();
  vtkDataArray* values = output->GetPointData()->GetScalars();
  result.count = static_cast<int>(output->GetNumberOfPoints());
  if (!values || result.count == 0) {
    result.count = 0;
    return result;
  }
  double sum = 0;
  for (vtkIdType i = 0; i < values->GetNumberOfTuples(); ++i) sum += values->GetComponent(i, 0);
  double range[2];
  values->GetRange(range, 0);
  result.minimum = range[0];
  result.maximum = range[1];
  // Points outside the image add 0 yet still count: samples 100, 200 and one outside give a mean
  // of 100.
  result.mean = sum / result.count;
  return result;
}
