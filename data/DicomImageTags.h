#pragma once
// Tags of the DICOM image pixel module that several readers of this folder ask for.
#include <cstdint>

namespace zect::zd {

inline constexpr std::uint32_t kTagNumberOfFrames = 0x00280008;
inline constexpr std::uint32_t kTagRows = 0x00280010;
inline constexpr std::uint32_t kTagColumns = 0x00280011;

}  // namespace zect::zd
