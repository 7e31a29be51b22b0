#pragma once
// Combining the layers of a thick panorama into the weighted image and the maximum image.
#include <vector>

class vtkImageData;

/// Linear layer weights t_i of L layers: (i + 1) / h below K = L / 2, (L - i) / h from there,
/// h = K * K; single precision.
std::vector<float> LinearLayerWeights(int layers);

/// Weight of a voxel value v in one of L layers when the linear weights are off:
/// (1 / L) / (1 + e^(-0.002 (v + 550))), single precision.
float SigmoidLayerWeight(int layers, int value);

/// pan := sum of layer value x weight, truncated to the type after every layer and clamped to
/// its range; max := the largest layer value. Both must be allocated like the layers (same
/// dimensions and 16-bit type); linearWeights selects t_i, else the sigmoid weight.
void CombineThickLayers(const std::vector<vtkImageData*>& layers, bool linearWeights,
                        vtkImageData* pan, vtkImageData* max);
