#pragma once
// The series reader's slice sharpening through the image filter class.
#include "data/DataReadJob.h"

namespace zect::zd {

/// A sharpener for one read: the first slice creates one CZEXImageBase of the slice size;
/// every slice, signed or unsigned, goes through its 5 x 5 CPU sharpening and is overwritten
/// with the result, which saturates at the slice's range. The object lives as long as the
/// returned function.
SliceSharpener MakeXImageSliceSharpener();

}  // namespace zect::zd
