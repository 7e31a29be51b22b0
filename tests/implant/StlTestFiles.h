#pragma once
// The unit cube as STL facets, for the reader tests.
#include <vector>

#include "tools/StlFacets.h"

/// The 12 facets of the axis-aligned cube [0, 1]^3, outward normals.
std::vector<StlFacet> UnitCubeFacets();
