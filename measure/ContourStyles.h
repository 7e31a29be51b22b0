#pragma once
// How each contour tool looks: the one table the tools and the rebuild of a stored contour
// share, so a rebuilt contour looks as it did when it was drawn.
#include <vtkSmartPointer.h>

class vtkZeOrientedGlyphContourRepresentation;

struct ContourStyle {
  int typeCode;
  const wchar_t* stem;  ///< of the language keys "ID_TEXT_IN_<stem>_DEFAULT_..."
  bool bezier;          ///< Bezier curve, else the Dijkstra polyline
  double lines[3];      ///< line colour; nodes are green
  int areaMode;
};

enum class ContourKind { PolylineLength, CurveLength, CurveNote, PolygonArea, CurvedArea };

const ContourStyle& StyleOf(ContourKind kind);
/// The style a stored contour of typeCode (2, 3, 4, 8) comes back with: a curve note is
/// stored as type 3 and comes back as a curve length. Null for other codes.
const ContourStyle* StyleOfStoredType(int typeCode);
/// A representation with the style's interpolator, colours (recorded as its normal ones) and
/// area mode, its loop open.
vtkSmartPointer<vtkZeOrientedGlyphContourRepresentation> MakeContourRepresentation(
    const ContourStyle& style);
