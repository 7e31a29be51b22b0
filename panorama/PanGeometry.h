#pragma once
// Point and polyline operations shared by the panoramic curve, the cross-sections, the nerve
// canals, the implants and the film composers. World millimetres throughout; a curve is a
// vtkPoints whose segment i runs from point i to point i + 1.
class vtkImageReslice;
class vtkPoints;
class vtkPolyData;

/// Copies the three values of src into dst.
void AssignPoint(const double src[3], double dst[3]);

/// The slice normal of the reslice: the third direction cosine of its axes ((0, 0, 1) without
/// axes).
void GetResliceNormal(vtkImageReslice* reslice, double normal[3]);

/// Mean of the K - 1 segment lengths, each held in single precision; 0 for fewer than 2 points.
double MeanSegmentLength(vtkPoints* curve);

/// Sum of the segment lengths; 0 for fewer than 2 points.
double PolylineLength(vtkPoints* curve);

/// Spline resampling by arc length at `step` mm: n = length / step points after the first,
/// the curve's end cut by up to one step. The output may be the input. Nothing happens when
/// either list is missing; a zero length or a step <= 0 leaves only the first point.
void ResamplePolyline(vtkPoints* input, vtkPoints* output, double step);

/// A segment of length 2h through the midpoint of a and b, across ab within the plane normal
/// to n; p1 lies to the right of a->b for n = (0, 0, 1). Coincident a, b give p1 = p2 = midpoint.
void PerpendicularSegment(const double a[3], const double b[3], double p1[3], double p2[3],
                          const double n[3], double h);

/// The same in the xy-plane through a itself; z of both outputs is 0.
void PerpendicularSegment2D(const double a[3], const double b[3], double p1[3], double p2[3],
                            double h);

/// Replaces the polydata's points by a copy moved by v; returns the same polydata.
vtkPolyData* TranslatePolyData(vtkPolyData* polyData, const double v[3]);

/// The horizontal position u on the panoramic image of a place `column` points along a curve
/// of count points step apart: column i of the image is point i, and the image is centred.
double PanColumnPosition(double column, long long count, double step);

/// Maps the panoramic image point (u, v) to world: the curve point of the column whose pixel
/// holds u (PanColumnPosition), v along n from the plane through the world origin. 1 when u
/// falls on the curve, 0 when it was extrapolated beyond an end (or the curve is empty).
int MapPanPointToWorld(double u, double v, const double n[3], vtkPoints* curve, double world[3]);

/// Where the line through p along d enters (e1) and leaves (e2) the box (xmin, xmax, ymin,
/// ymax, zmin, zmax). True only when p lies in the box (1e-6 tolerance) and two hits exist;
/// otherwise e1 and e2 may be untouched.
bool ClipLineToBox(const double p[3], const double d[3], const double box[6], double e1[3],
                   double e2[3]);

/// Maps a point of the cross-section plane at segment i (x across the curve, y along n, z along
/// the segment) to world. A segment index on the last point takes the last segment.
void TransformCrossSectionPoint(const double q[3], int segment, const double n[3], vtkPoints* curve,
                                double world[3]);

/// Negates v when its component of largest magnitude is negative (x wins only when strictly
/// larger than both others, then y when strictly larger than z, else z).
void NormalizeDirectionSign(double v[3]);

/// output := the reslice axes applied to (x - ox, y - oy, 0) of every input point.
void ProjectCurveToPlane(vtkPoints* input, vtkPoints* output, vtkImageReslice* reslice, double ox,
                         double oy);

/// n = |ab| / step + 0.5 points a + k step (b - a) / |ab|, k = 1 .. n; empty for n <= 0.
void SampleLinePoints(const double a[3], const double b[3], vtkPoints* output, double step);

/// For a W x H grid of points listed row by row: s = mean of the first row's W - 1 column steps,
/// t = distance from point W - 1 to the last point over the H - 1 row steps. Nothing happens
/// when the points are missing or too few, W <= 0 or H <= 0; 0 for W < 2 or H < 2.
void CurveSegmentStats(vtkPoints* points, int w, int h, float& s, float& t);
