/*
 * Holds the fixed looks of the contour tools in one table, finds a row by tool kind or by stored
 * type code, and builds a contour representation from a row.
 */
#include "measure/ContourStyles.h"

#include <vtkProperty.h>

#include "widgets/vtkZeBezierContourLineInterpolator.h"
#include "widgets/vtkZeDijkstraImageContourLineInterpolator.h"
#include "widgets/vtkZeOrientedGlyphContourRepresentation.h"

namespace {

// The rows must stand in the order of ContourKind, because StyleOf uses the enum value as index
// without a range check.
constexpr ContourStyle kStyles[] = {
    {2, L"POLY_LINE_LEN", false, {0, 0, 1}, 0},  // PolylineLength
    {3, L"CURVE_LEN", true, {1, 0, 1}, 0},       // CurveLength
    {3, L"CURVE_NOTE", true, {1, 0, 1}, 0},      // CurveNote
    {4, L"POLY_AREA", false, {1, 1, 1}, 1},      // PolygonArea
    {8, L"CURVE_AREA", true, {0, 1, 0}, 1},      // CurvedArea
};

}  // namespace

const ContourStyle& StyleOf(ContourKind kind) { return kStyles[static_cast<int>(kind)]; }

const ContourStyle* StyleOfStoredType(int typeCode) {
  // A type code is not a row index: code 8 is row 4, and code 3 stands in two rows.
  switch (typeCode) {
    case 2: return &StyleOf(ContourKind::PolylineLength);
    case 3: return &StyleOf(ContourKind::CurveLength);
    case 4: return &StyleOf(ContourKind::PolygonArea);
    case 8: return &StyleOf(ContourKind::CurvedArea);
    default: return nullptr;
  }
}

vtkSmartPointer<vtkZeOrientedGlyphContourRepresentation> MakeContourRepresentation(
    const ContourStyle& style) {
  auto rep = vtkSmartPointer<vtkZeOrientedGlyphContourRepresentation>::New();
  rep->GetProperty()->SetColor(0, 1, 0);
  rep->GetLinesProperty()->SetColor(style.lines[0], style.lines[1], style.lines[2]);
  if (style.bezier) {
    auto interpolator = vtkSmartPointer<vtkZeBezierContourLineInterpolator>::New();
    interpolator->SetMaximumCurveLineSegments(100);
    interpolator->SetMaximumCurveError(0.005);
    rep->SetLineInterpolator(interpolator);
  } else {
    rep->SetLineInterpolator(vtkSmartPointer<vtkZeDijkstraImageContourLineInterpolator>::New());
  }
  rep->ClosedLoopOff();
  rep->AreaMode = style.areaMode;
  // Comes after both colours are set, since it records the current ones as the normal colours.
  rep->UpdateColors();
  return rep;
}
