#pragma once
// Which point of a new implant lies on the point it is placed at. UM_IMPLANT_PLACE_AT
// carries it as lParam: 0, what every view click posts, for the end.
#include "platform/core/WinTypes.h"

enum class ImplantAnchor : int {
  End = 0,     ///< the end on the negative side of its long axis: a click of the implant tool
  Middle = 1,  ///< its middle: an implant sized from an outline fills the outline
};

/// The anchor that travels as UM_IMPLANT_PLACE_AT's lParam.
constexpr LPARAM ImplantAnchorParam(ImplantAnchor anchor) { return static_cast<LPARAM>(anchor); }

/// The anchor of UM_IMPLANT_PLACE_AT's lParam; any other value than Middle's is the end.
constexpr ImplantAnchor ImplantAnchorOfParam(LPARAM lParam) {
  return lParam == ImplantAnchorParam(ImplantAnchor::Middle) ? ImplantAnchor::Middle
                                                             : ImplantAnchor::End;
}
