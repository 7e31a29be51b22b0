#pragma once

/// Position relative to the dental arch: s is the signed arc length from the midline along the
/// arch centre line (mm, negative on the patient's right), d the signed distance from that line
/// (mm, positive buccal, i.e. outside the horseshoe).
struct ArchPoint {
  double s = 0;
  double d = 0;
};

/// Centre line of the dental arch in the axial plane: the parabola y = apexY + curvature * x^2
/// in patient mm (+x patient left, +y posterior), its apex between the front incisors.
class ArchCurve {
 public:
  ArchCurve(double apexYMm, double curvaturePerMm);

  /// Arch coordinates of the plane point (x, y): the nearest point of the whole parabola.
  ArchPoint ToArch(double xMm, double yMm) const;
  /// Plane point of the arch coordinates (s, d).
  void ToPlane(double sMm, double dMm, double& xMm, double& yMm) const;
  /// Signed arc length from the apex to the curve point with x = u.
  double ArcLengthAt(double u) const;
  /// The x of the curve point at signed arc length s (inverse of ArcLengthAt).
  double ParameterAt(double sMm) const;

 private:
  double apexY_;
  double curvature_;
};
