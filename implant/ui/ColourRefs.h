#pragma once
// VTK colours (0..1) and the dialogs' 0x00BBGGRR colours: bytes are the components times 255,
// truncated; back, each byte / 255.
#include "platform/core/WinTypes.h"

inline COLORREF ColourRefFromRgb(const double rgb[3]) {
  COLORREF colour = 0;
  for (int i = 0; i < 3; ++i) colour |= (static_cast<COLORREF>(rgb[i] * 255) & 0xFF) << (8 * i);
  return colour;
}

inline void RgbFromColourRef(COLORREF colour, double rgb[3]) {
  for (int i = 0; i < 3; ++i) rgb[i] = ((colour >> (8 * i)) & 0xFF) / 255.0;
}
