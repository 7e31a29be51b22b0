#pragma once
// Turning an implant's frame and model: right-handed rotations through the origin.
class vtkPoints;
struct SImplantData;

/// Turns a direction by `degrees` about `axis` (any length but zero).
void RotateDirection(double v[3], double degrees, const double axis[3]);
/// Turns the five frame vectors of a record (AxisX/Y/Z, CrossViewX/Y) the same way.
void RotateFrame(SImplantData& record, double degrees, const double axis[3]);
/// Turns every point about the axis through the origin.
void RotatePoints(vtkPoints* points, double degrees, const double axis[3]);
