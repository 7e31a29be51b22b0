/*
 * Builds a unit cube as twelve triangles by cutting its six square faces along a diagonal and
 * giving both halves the face's normal.
 */
#include "StlTestFiles.h"

#include <cstring>

std::vector<StlFacet> UnitCubeFacets() {
  const float c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                         {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
  const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}};
  std::vector<StlFacet> facets;
  for (int q = 0; q < 6; ++q) {
    // Quad {0, 3, 2, 1} becomes corners 0, 3, 2 and 0, 2, 1: both halves keep the quad's winding,
    // which agrees with its normal.
    for (const auto& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
      StlFacet f{};
      std::memcpy(f.data(), normals[q], sizeof(float) * 3);
      // The normal fills floats 0 to 2 and corner k starts at float 3 + 3k, so the corners end at
      // float 11.
      for (int k = 0; k < 3; ++k) std::memcpy(f.data() + 3 + 3 * k, c[quads[q][tri[k]]], 12);
      facets.push_back(f);
    }
  }
  return facets;
}

