#pragma once

#include <cstdint>

/// Tissues of the synthetic dental phantom, each with one CT value.
enum class PhantomMaterial : std::uint8_t {
  Air,
  SoftTissue,
  NerveCanal,
  Pulp,
  CancellousBone,
  CorticalBone,
  Dentin,
  Enamel,
};

/// CT value of a material in Hounsfield-like units (air -1000, water 0).
constexpr int PhantomMaterialHu(PhantomMaterial material) {
  switch (material) {
    case PhantomMaterial::Air: return -1000;
    case PhantomMaterial::SoftTissue: return 40;
    case PhantomMaterial::NerveCanal: return 15;
    case PhantomMaterial::Pulp: return 60;
    case PhantomMaterial::CancellousBone: return 400;
    case PhantomMaterial::CorticalBone: return 1300;
    case PhantomMaterial::Dentin: return 1800;
    case PhantomMaterial::Enamel: return 2900;
  }
  return 0;
}

/// Lowest value written: nothing is less dense than air.
constexpr int kPhantomMinimumHu = -1000;
/// Stored pixel value = HU - kPhantomRescaleInterceptHu, so air is stored as 0 (slope 1).
constexpr int kPhantomRescaleInterceptHu = -1000;
/// Largest noise added to a voxel, in HU either way.
constexpr int kPhantomNoiseBoundHu = 20;
