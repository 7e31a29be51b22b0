#pragma once
// Message numbers handed out by name at run time, as RegisterWindowMessageW does.
#include "platform/core/WinTypes.h"

#include <string_view>

namespace plat {

/// The number registered for name: the same for every call with that name
/// (names compare without regard to ASCII case), from 0xC000 upwards; 0 for an
/// empty name or when the range is used up.
UINT RegisterWindowMessage(std::wstring_view name);

}  // namespace plat
