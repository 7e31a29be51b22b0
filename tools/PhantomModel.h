#pragma once

#include "tools/ArchCurve.h"
#include "tools/PhantomGrid.h"
#include "tools/PhantomLandmark.h"
#include "tools/PhantomMaterial.h"
#include "tools/ToothShape.h"

#include <cstdint>
#include <optional>
#include <vector>

/// The synthetic dental CBCT phantom: a head of soft tissue with the mandible and the maxilla
/// along a horseshoe arch (cortical shell over cancellous bone), 28 teeth with enamel crowns,
/// dentin, pulp and roots, the rami of the mandible, a mandibular nerve canal on each side, the
/// palate, the nasal cavity, the maxillary sinuses and the airway. The anatomy is life size in a
/// field of 128 x 128 x 100 mm and shrinks to fit a smaller field (AnatomyScale). Coordinates are
/// patient mm (+x left, +y posterior, +z superior).
class PhantomModel {
 public:
  /// What an axial column (fixed x, y) needs of the anatomy, computed once per column.
  /// What an axial column (fixed x, y) needs of the anatomy, computed once per column; kept
  /// small (floats) because the model holds one per voxel column of its grid.
  struct Column {
    float x = 0, y = 0;  // canonical mm (before the anatomy scale)
    float s = 0, d = 0, absS = 0;
    float mandibleTop = 0, mandibleBottom = 0, mandibleHalfWidth = 0;
    float maxillaBottom = 0, maxillaHalfWidth = 0;
    float canalZ = 0, canalD = 0;
    std::int8_t lowerTooth = -1, upperTooth = -1;
    bool hasCanal = false;
  };

  PhantomModel(const PhantomGrid& grid, std::uint32_t seed);

  const PhantomGrid& Grid() const { return grid_; }
  /// Factor from life size to this field (1 for a field of 128 x 128 x 100 mm or larger).
  double AnatomyScale() const { return scale_; }

  /// Tissue at a patient point (mm).
  PhantomMaterial MaterialAt(double xMm, double yMm, double zMm) const;
  /// CT value (HU) of the tissue at a patient point, without noise.
  int HuAt(double xMm, double yMm, double zMm) const;
  /// Noise (HU, within +-kPhantomNoiseBoundHu) of voxel (i, j, k); a pure function of the seed.
  int NoiseHu(int i, int j, int k) const;
  /// Fills one axial slice (columns x rows values, row after row) with the HU of the voxel
  /// centres plus noise, never below kPhantomMinimumHu.
  void FillAxialSlice(int slice, std::int16_t* huOut) const;

  /// Points with known tissue: enamel, dentin, pulp, cortical and cancellous bone, the nerve
  /// canal and the bone beside it, soft tissue, air.
  std::vector<PhantomLandmark> Landmarks() const;

  /// The column at a patient point (mm) and the tissue in it at height zMm.
  Column ColumnAt(double xMm, double yMm) const;
  PhantomMaterial MaterialInColumn(const Column& column, double zMm) const;
  /// Arch coordinates (mm) of a patient point (mm).
  ArchPoint PlaneToArch(double xMm, double yMm) const;
  /// Patient point (mm) of the arch coordinates (s along the arch, d buccal), both in mm.
  void ArchToPlane(double sMm, double dMm, double& xMm, double& yMm) const;
  /// Half length (mm) of the arch that the jaws cover, for the panoramic view.
  double ArchHalfLengthMm() const;

 private:
  struct PlacedTooth {
    ToothShape shape;
    double centerS, centerD, tipZ;
    bool upper;
    ToothKind kind;
  };
  void PlaceTeeth(std::uint32_t seed);
  int ToothIndexAt(bool upper, double s, double d) const;
  int NearestToothIndex(bool upper, double s) const;
  const PlacedTooth& FindTooth(bool upper, ToothKind kind) const;
  Column MakeColumn(double xCanonical, double yCanonical) const;
  Column MakeColumnFromArch(double sCanonical, double dCanonical) const;
  PhantomMaterial CanonicalMaterial(const Column& column, double z) const;
  std::optional<PhantomMaterial> RamusMaterial(const Column& column, double z) const;
  void CanonicalToPatient(double s, double d, double z, PhantomLandmark& landmark) const;

  PhantomGrid grid_;
  std::uint32_t seed_;
  double scale_;
  ArchCurve arch_;
  std::vector<PlacedTooth> teeth_;
  std::vector<Column> columns_;  // one per voxel column of the grid
};
