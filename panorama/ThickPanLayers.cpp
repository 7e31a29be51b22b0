/*
 * Merges equally sized layer images pixel by pixel into a weighted sum and a maximum.
 * CombineThickLayers checks the images and picks the scalar type, then Combine runs through the
 * pixels in parallel. The weight comes either from the layer's position in the list or from the
 * voxel value, so the order of the layers matters to the result.
 */
#include "panorama/ThickPanLayers.h"

#include <vtkImageData.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/VolumeScalarType.h"
#include "platform/core/Threads.h"

std::vector<float> LinearLayerWeights(int layers) {
  std::vector<float> weights(std::max(0, layers));
  const int k = static_cast<int>(layers * 0.5);
  // Works out to k * k. Four layers give k = 2, h = 3 * 2 - 2 = 4 and weights 1/4, 2/4, 2/4, 1/4.
  // A single layer gives h = 0 and takes weight 1 instead of dividing by zero.
  const int h = static_cast<int>((k + 1) * 0.5 * k) * 2 - k;
  if (h <= 0) {
    std::fill(weights.begin(), weights.end(), 1.0f);
    return weights;
  }
  for (int i = 0; i < layers; ++i)
    weights[i] = static_cast<float>(i < k ? i + 1 : layers - i) / static_cast<float>(h);
  return weights;
}

// At value -550 the exponent is 0 and the weight is half of 1 / layers, 0.125 for four layers. It
// rises towards 1 / layers for higher values and falls towards 0 for lower ones.
float SigmoidLayerWeight(int layers, int value) {
  return (1.0f / static_cast<float>(layers)) /
         (1.0f + std::exp(-0.002f * (static_cast<float>(value) + 550.0f)));
}

namespace {

// Clamping comes first because converting an out-of-range float to an integer is undefined. The
// cast then drops the fraction towards zero: 12.9 becomes 12 and -12.9 becomes -12.
template <typename T>
T TruncateToType(float value) {
  constexpr float lowest = std::numeric_limits<T>::lowest();
  constexpr float highest = std::numeric_limits<T>::max();
  return static_cast<T>(std::clamp(value, lowest, highest));
}

template <typename T>
void Combine(const std::vector<vtkImageData*>& layers, bool linearWeights, T* pan, T* max,
             long long pixels) {
  const int count = static_cast<int>(layers.size());
  std::vector<const T*> in(count);
  for (int i = 0; i < count; ++i) in[i] = static_cast<const T*>(layers[i]->GetScalarPointer());
  const std::vector<float> linear = LinearLayerWeights(count);
  // The sigmoid weight depends on the value only: one table for every layer and pixel.
  std::vector<float> sigmoid;
  // Subtracting the type's lowest value turns any 16-bit value into a table index from 0 to 65535;
  // for a signed type, -32768 maps to 0.
  constexpr int lowest = std::numeric_limits<T>::lowest();
  if (!linearWeights) {
    sigmoid.resize(65536);
    for (int v = 0; v < 65536; ++v) sigmoid[v] = SigmoidLayerWeight(count, v + lowest);
  }
  // Images below 16384 pixels stay on one thread. Each iteration writes only its own pixel, so the
  // loop needs no locking.
  const int threads = pixels >= (1 << 14) ? plat::UsableCpuCount() : 1;
#pragma omp parallel for num_threads(threads) schedule(dynamic, 8192)
  for (long long p = 0; p < pixels; ++p) {
    T sum = 0, largest = 0;
    for (int i = 0; i < count; ++i) {
      const T v = in[i][p];
      const float weight = linearWeights ? linear[i] : sigmoid[v - lowest];
      // The first layer sets the maximum, so a pixel that is negative in every layer keeps a
      // negative maximum instead of 0.
      if (i == 0) {
        sum = TruncateToType<T>(static_cast<float>(v) * weight);
        largest = v;
      } else {
        // The fraction is lost at every layer: value 3 with weights 1/4, 2/4, 2/4, 1/4 runs 0, 1,
        // 2, 2, not 4.5.
        sum = TruncateToType<T>(static_cast<float>(v) * weight + static_cast<float>(sum));
        largest = std::max(largest, v);
      }
    }
    pan[p] = sum;
    max[p] = largest;
  }
}

}  // namespace

void CombineThickLayers(const std::vector<vtkImageData*>& layers, bool linearWeights,
                        vtkImageData* pan, vtkImageData* max) {
  if (layers.empty() || !pan || !max || !pan->GetScalarPointer() || !max->GetScalarPointer())
    return;
  const long long pixels = pan->GetNumberOfPoints();
  for (vtkImageData* layer : layers)
    if (!layer || layer->GetNumberOfPoints() != pixels || !layer->GetScalarPointer() ||
        layer->GetScalarType() != pan->GetScalarType())
      return;
  volumetype::WithVolumeType(pan->GetScalarType(), [&]<typename T>(std::type_identity<T>) {
    Combine(layers, linearWeights, static_cast<T*>(pan->GetScalarPointer()),
            static_cast<T*>(max->GetScalarPointer()), pixels);
  });
  // Writing through raw pointers does not touch VTK's modification time, so the pipeline has to be
  // told.
  pan->Modified();
  max->Modified();
}
