#pragma once

#include "tools/PhantomMaterial.h"

#include <string>

/// A point of the phantom whose tissue is known, in patient mm.
struct PhantomLandmark {
  std::string name;
  double xMm = 0;
  double yMm = 0;
  double zMm = 0;
  PhantomMaterial material = PhantomMaterial::Air;
};
