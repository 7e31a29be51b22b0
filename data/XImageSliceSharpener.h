#pragma once
// The series reader's slice sharpening through the image filter class.
#include "data/DataReadJob.h"

namespace zect::zd {

/// A sharpener for one read: the first slice creates one CZEXImageBase of the slice
/// size (signed 16-bit); every slice goes through its 5 x 5 CPU sharpening and is
/// overwritten with the result. The object lives as long as the returned function.
SliceSharpener MakeXImageSliceSharpener();

}  // namespace zect::zd
