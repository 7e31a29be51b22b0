#pragma once
// Delivery of a message from UI code that must also work before a bus exists
// (for example in tests of a single dialog).
#include "platform/core/MessageBus.h"

namespace plat {

/// A direct call when the target belongs to the calling thread; otherwise
/// SendMessage through the installed bus. 0 for a dead handle.
LRESULT DeliverMessage(HWND target, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace plat
