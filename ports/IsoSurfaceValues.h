#pragma once
// The surface-model pane's values that UM_ISO_SURFACE commands 0 (recolour) and 1 (rebuild)
// carry. The message is posted: it holds a copy the receiver owns, never the pane's address
// (the pane may close before the message is handled).
#include <memory>

#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"

struct IsoSurfaceValues {
  int threshold = 0;    ///< grey value
  int opacity = 100;    ///< 0..100
  COLORREF colour = 0;  ///< 0x00BBGGRR
};

/// Posts UM_ISO_SURFACE (command 0 or 1) with a heap copy of values in lParam; the copy is freed
/// here when the post fails. The receiver takes it with TakeIsoSurfaceValues.
inline bool PostIsoSurface(HWND target, WPARAM command, const IsoSurfaceValues& values) {
  auto copy = std::make_unique<IsoSurfaceValues>(values);
  if (!plat::PostMessage(target, UM_ISO_SURFACE, command, reinterpret_cast<LPARAM>(copy.get())))
    return false;
  copy.release();  // now owned by the message
  return true;
}

/// Takes over the copy that travelled in lParam (null for 0).
inline std::unique_ptr<IsoSurfaceValues> TakeIsoSurfaceValues(LPARAM lParam) {
  return std::unique_ptr<IsoSurfaceValues>(reinterpret_cast<IsoSurfaceValues*>(lParam));
}
