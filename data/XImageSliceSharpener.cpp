#include "data/XImageSliceSharpener.h"

#include "data/ximage/CZEXImageBase.h"

#include <cstring>
#include <memory>

namespace zect::zd {

SliceSharpener MakeXImageSliceSharpener() {
  auto filter = std::make_shared<std::unique_ptr<CZEXImageBase>>();
  return [filter](std::int16_t* slice, int columns, int rows) {
    if (!slice || columns <= 0 || rows <= 0) return;
    std::unique_ptr<CZEXImageBase>& image = *filter;
    if (!image || image->GetImageWidth() != columns || image->GetImageHeigth() != rows)
      image = std::make_unique<CZEXImageBase>(columns, rows, CZEXImageBase::kSigned16);
    image->SetInput(slice);
    image->cvSharpenImage();
    if (const void* output = image->GetOutput())
      std::memcpy(slice, output, static_cast<std::size_t>(columns) * rows * sizeof(std::int16_t));
  };
}

}  // namespace zect::zd
