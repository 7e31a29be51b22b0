#include "data/XImageSliceSharpener.h"

#include "data/ximage/CZEXImageBase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace zect::zd {
namespace {

struct SharpenerState {
  std::unique_ptr<CZEXImageBase> image;
  std::vector<float> values;
};

// The filter's own 16-bit output keeps the low 16 bits of a value past the range, which turns
// a bright edge dark: it is given floats, and each result saturates at the slice's own range.
template <typename T>
void SharpenSlice(SharpenerState& state, T* slice, int columns, int rows) {
  std::unique_ptr<CZEXImageBase>& image = state.image;
  if (!image || image->GetImageWidth() != columns || image->GetImageHeigth() != rows)
    image = std::make_unique<CZEXImageBase>(columns, rows, CZEXImageBase::kFloat);
  const std::size_t count = static_cast<std::size_t>(columns) * rows;
  state.values.assign(slice, slice + count);
  image->SetInput(state.values.data());
  image->cvSharpenImage();
  const auto* output = static_cast<const float*>(image->GetOutput());
  if (!output) return;
  constexpr float lowest = std::numeric_limits<T>::lowest();
  constexpr float highest = std::numeric_limits<T>::max();
  for (std::size_t i = 0; i < count; ++i)
    slice[i] = static_cast<T>(std::clamp(std::trunc(output[i]), lowest, highest));
}

}  // namespace

SliceSharpener MakeXImageSliceSharpener() {
  auto state = std::make_shared<SharpenerState>();
  return [state](SlicePixels slice, int columns, int rows) {
    if (columns <= 0 || rows <= 0) return;
    std::visit(
        [&](auto* pixels) {
          if (pixels) SharpenSlice(*state, pixels, columns, rows);
        },
        slice);
  };
}

}  // namespace zect::zd
