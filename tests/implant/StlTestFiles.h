#pragma once
// Binary and ASCII STL files for the tests and the benchmark, written byte by byte.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using StlFacet = std::array<float, 12>;  ///< normal, then three corners

/// The 12 facets of the axis-aligned cube [0, 1]^3, outward normals.
std::vector<StlFacet> UnitCubeFacets();
/// A latitude-longitude sphere of `rings` x `segments` quads split in two triangles each,
/// without the degenerate triangles at the poles.
std::vector<StlFacet> SphereFacets(double radius, int rings, int segments);

/// Binary STL bytes: the header (with `key` at bytes 40..51), the count field, the facets.
std::string BinaryStl(const std::vector<StlFacet>& facets, uint32_t countField,
                      const std::array<unsigned char, 12>& key = {});
void WriteStl(const std::filesystem::path& path, const std::string& bytes);
