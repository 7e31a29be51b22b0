/*
 * Fills the space-leaping table itself for one-component 8- and 16-bit volumes and hands every
 * other case to the superclass unchanged. ThreadedRequestData makes that choice and picks the
 * value type; FillBlocks then reduces one axis at a time. TakeSlice folds the slices of a block
 * layer into one plane of extremes, the plane's rows fold into a single row, and that row's
 * columns into one block. The superclass derives the opacity flags from the finished entries, so
 * the fill has to come first. Working buffers are local to each call, and a call writes only the
 * blocks of its own outExt.
 */
#include "views/volume/vtkZeSpaceLeapingFilter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkObjectFactory.h>

vtkStandardNewMacro(vtkZeSpaceLeapingFilter);

namespace {

// A block b of the table covers samples 4b to 4b + 4 along each axis (its four cells).
constexpr int kBlock = 4;

struct SampleRange {
  int first;
  int last;
};

// Both ends are inclusive, and neighbouring blocks share their boundary sample. With 10 samples,
// block 1 covers 4 to 8, while block 2 covers 8 to 9 because its end, 12, is cut to the last
// sample.
SampleRange SamplesOfBlocks(int firstBlock, int lastBlock, int samples) {
  return {firstBlock * kBlock, std::min(lastBlock * kBlock + kBlock, samples - 1)};
}

// Smallest and largest value of each sample (x, y) over a run of slices, x fastest, over the
// columns and rows given; the same with the largest only for the gradient magnitudes.
template <typename T>
struct SliceExtremes {
  // Indexed from the first column and row of the ranges in use, not from the volume's origin, so
  // readers subtract xs.first and ys.first.
  std::vector<T> low, high;
  std::vector<unsigned char> magnitude;
};

template <typename T>
void TakeSlice(const T* slice, const unsigned char* magnitudes, SampleRange xs, SampleRange ys,
               int rowLength, bool first, SliceExtremes<T>& e) {
  const int width = xs.last - xs.first + 1;
  for (int y = ys.first; y <= ys.last; ++y) {
    // The source steps by the volume's full row length, the buffers by the narrower width. The
    // product is taken in 64 bits so that large slices don't overflow an int.
    const std::int64_t in = static_cast<std::int64_t>(y) * rowLength + xs.first;
    T* low = e.low.data() + static_cast<std::int64_t>(y - ys.first) * width;
    T* high = e.high.data() + static_cast<std::int64_t>(y - ys.first) * width;
    const T* values = slice + in;
    // The first slice of a layer overwrites the buffers. They are not cleared between layers, so
    // this copy is what discards the previous layer's extremes.
    if (first) {
      std::copy(values, values + width, low);
      std::copy(values, values + width, high);
    } else {
      for (int x = 0; x < width; ++x) {
        low[x] = std::min(low[x], values[x]);
        high[x] = std::max(high[x], values[x]);
      }
    }
    if (!magnitudes) continue;
    unsigned char* most = e.magnitude.data() + static_cast<std::int64_t>(y - ys.first) * width;
    const unsigned char* m = magnitudes + in;
    if (first)
      std::copy(m, m + width, most);
    else
      for (int x = 0; x < width; ++x) most[x] = std::max(most[x], m[x]);
  }
}

// The table entries of the blocks in outExt for a one-component volume of type T: the raw
// extremes per block, then each mapped as VTK maps a sample to a table index.
template <typename T>
void FillBlocks(const T* data, const int dims[3], unsigned char* const* magnitudes, float shift,
                float scale, const int outExt[6], const int outDims[3], unsigned short* out) {
  const SampleRange xs = SamplesOfBlocks(outExt[0], outExt[1], dims[0]);
  const SampleRange ys = SamplesOfBlocks(outExt[2], outExt[3], dims[1]);
  const int width = xs.last - xs.first + 1;
  const std::int64_t plane = static_cast<std::int64_t>(width) * (ys.last - ys.first + 1);
  // An empty extent leaves the table untouched; without this return, a negative count would reach
  // the vector sizes below.
  if (width <= 0 || plane <= 0) return;
  SliceExtremes<T> slab;
  slab.low.resize(plane);
  slab.high.resize(plane);
  if (magnitudes) slab.magnitude.resize(plane);
  std::vector<T> rowLow(width), rowHigh(width);
  std::vector<unsigned char> rowMagnitude(magnitudes ? width : 0);
  const std::int64_t sliceSize = static_cast<std::int64_t>(dims[0]) * dims[1];
  // Computed in float, and the cast drops the fraction: with shift 1024 and scale 0.5, a raw 101
  // gives 562.5 and so index 562. The product must fit an unsigned short, as the cast is undefined
  // outside that range.
  const auto index = [](T value, float s, float k) {
    return static_cast<unsigned short>((value + s) * k);
  };

  for (int bz = outExt[4]; bz <= outExt[5]; ++bz) {
    const SampleRange zs = SamplesOfBlocks(bz, bz, dims[2]);
    // The boundary slice is read for both layers that share it: slice 4 closes layer 0 and opens
    // layer 1.
    for (int z = zs.first; z <= zs.last; ++z)
      TakeSlice(data + z * sliceSize, magnitudes ? magnitudes[z] : nullptr, xs, ys, dims[0],
                z == zs.first, slab);
    for (int by = outExt[2]; by <= outExt[3]; ++by) {
      const SampleRange rows = SamplesOfBlocks(by, by, dims[1]);
      const std::int64_t firstRow = static_cast<std::int64_t>(rows.first - ys.first) * width;
      std::copy_n(slab.low.data() + firstRow, width, rowLow.data());
      std::copy_n(slab.high.data() + firstRow, width, rowHigh.data());
      if (magnitudes) std::copy_n(slab.magnitude.data() + firstRow, width, rowMagnitude.data());
      // Row rows.first is already copied in, so folding starts one row later. After this loop the
      // row buffers hold, per column, the extremes over all rows and slices of the block.
      for (int y = rows.first + 1; y <= rows.last; ++y) {
        const std::int64_t row = static_cast<std::int64_t>(y - ys.first) * width;
        const T* low = slab.low.data() + row;
        const T* high = slab.high.data() + row;
        for (int x = 0; x < width; ++x) {
          rowLow[x] = std::min(rowLow[x], low[x]);
          rowHigh[x] = std::max(rowHigh[x], high[x]);
        }
        if (!magnitudes) continue;
        const unsigned char* most = slab.magnitude.data() + row;
        for (int x = 0; x < width; ++x) rowMagnitude[x] = std::max(rowMagnitude[x], most[x]);
      }
      // Three shorts per block, addressed in the whole table rather than in this call's part. With
      // outDims 10 x 10 in x and y, block (3, 2, 1) starts at 3 * ((1 * 10 + 2) * 10 + 3) = 369.
      unsigned short* entry =
          out + 3 * ((static_cast<std::int64_t>(bz) * outDims[1] + by) * outDims[0] + outExt[0]);
      for (int bx = outExt[0]; bx <= outExt[1]; ++bx, entry += 3) {
        const SampleRange columns = SamplesOfBlocks(bx, bx, dims[0]);
        T low = rowLow[columns.first - xs.first];
        T high = rowHigh[columns.first - xs.first];
        unsigned char most = magnitudes ? rowMagnitude[columns.first - xs.first] : 0;
        for (int x = columns.first + 1 - xs.first; x <= columns.last - xs.first; ++x) {
          low = std::min(low, rowLow[x]);
          high = std::max(high, rowHigh[x]);
          if (magnitudes) most = std::max(most, rowMagnitude[x]);
        }
        const unsigned short a = index(low, shift, scale);
        const unsigned short b = index(high, shift, scale);
        // Ordering the two indices again keeps the smaller one first even when a negative scale
        // swaps them.
        entry[0] = std::min(a, b);
        entry[1] = std::max(a, b);
        // The magnitude goes into the high byte, so 200 is stored as 51200, and the low byte stays
        // clear for the opacity flag set afterwards.
        entry[2] = static_cast<unsigned short>(most << 8);
      }
    }
  }
}

}  // namespace

void vtkZeSpaceLeapingFilter::ThreadedRequestData(vtkInformation* request,
                                                  vtkInformationVector** inputVector,
                                                  vtkInformationVector* outputVector,
                                                  vtkImageData*** inData, vtkImageData** outData,
                                                  int outExt[6], int id) {
  vtkDataArray* scalars = this->CurrentScalars;
  const bool ours = scalars && scalars->GetNumberOfComponents() == 1 && this->ComputeMinMax &&
                    (!this->ComputeGradientOpacity || this->GradientMagnitude);
  // VTK_VOID matches none of the accepted types, so one test below rejects both unsuitable
  // settings and unsuitable types, and null scalars are not dereferenced.
  const int type = ours ? scalars->GetDataType() : VTK_VOID;
  if (type != VTK_CHAR && type != VTK_SIGNED_CHAR && type != VTK_UNSIGNED_CHAR &&
      type != VTK_SHORT && type != VTK_UNSIGNED_SHORT) {
    this->Superclass::ThreadedRequestData(request, inputVector, outputVector, inData, outData,
                                          outExt, id);
    return;
  }
  int dims[3];
  inData[0][0]->GetDimensions(dims);
  int outDims[3];
  outData[0]->GetDimensions(outDims);
  auto* out = static_cast<unsigned short*>(outData[0]->GetScalarPointer());
  // One pointer per slice. When gradient opacity is off this is null, and the third value of each
  // entry starts as 0.
  unsigned char* const* magnitudes =
      this->ComputeGradientOpacity ? this->GradientMagnitude : nullptr;
  const float shift = this->TableShift[0];
  const float scale = this->TableScale[0];
  const void* data = scalars->GetVoidPointer(0);
  const auto fill = [&](auto* values) {
    FillBlocks(values, dims, magnitudes, shift, scale, outExt, outDims, out);
  };
  // The cases must match the types accepted above: a type let through without a case here would
  // leave its entries unwritten, and the flags would be computed from them.
  switch (type) {
    case VTK_CHAR: fill(static_cast<const char*>(data)); break;
    case VTK_SIGNED_CHAR: fill(static_cast<const signed char*>(data)); break;
    case VTK_UNSIGNED_CHAR: fill(static_cast<const unsigned char*>(data)); break;
    case VTK_SHORT: fill(static_cast<const short*>(data)); break;
    case VTK_UNSIGNED_SHORT: fill(static_cast<const unsigned short*>(data)); break;
  }
  if (this->UpdateGradientOpacityFlags)
    this->FillScalarAndGradientOpacityFlags(outData[0], outExt);
  else
    this->FillScalarOpacityFlags(outData[0], outExt);
}
