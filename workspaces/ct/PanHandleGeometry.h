#pragma once
// Where the across line of the panoramic view stands for the current curve: its height is the
// distance of the curve's plane from the world origin along the curve normal n, signed by the
// side of the plane's origin.

/// After a curve is drawn or shown: |first . n|, negative unless origin . n > 0.
double PanHandleHeight(const double origin[3], const double n[3], const double first[3]);

/// After a project load: p = origin projected onto the plane through the world origin with
/// normal n; -|first . n| when (p - origin)_i n_i >= 0 for every axis i, else |first . n|.
double LoadedPanHandleHeight(const double origin[3], const double n[3], const double first[3]);
