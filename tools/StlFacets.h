#pragma once
// STL surfaces for the demo implant library, the tests and the benchmarks: facets of surfaces
// of revolution and the bytes of binary (plain or scrambled) and ASCII STL files.
#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using StlFacet = std::array<float, 12>;  ///< normal, then three corners

/// A surface of revolution about z through the profile points (radius, z), `segments` around;
/// corners on the axis (radius 0) give one triangle instead of two.
std::vector<StlFacet> RevolvedFacets(const std::vector<std::array<double, 2>>& profile,
                                     int segments);
/// A latitude-longitude sphere of `rings` bands and `segments` around.
std::vector<StlFacet> SphereFacets(double radius, int rings, int segments);

/// Bytes 40..51 of a header: the key of the scrambled variant.
using StlKey = std::array<unsigned char, 12>;

/// A binary STL file: header (bytes 0..39 not text, `key` at 40..51), the count field, the
/// facets. `scrambled` XORs bytes 0..23 of every facet with the key in four windows 4 bytes
/// apart, so that a reader that descrambles gets the facets back; the count field must then
/// disagree with the length for a reader to know.
std::string BinaryStlBytes(const std::vector<StlFacet>& facets, uint32_t countField,
                           const StlKey& key = {}, bool scrambled = false);
/// An ASCII STL file of one solid.
std::string AsciiStlText(const std::vector<StlFacet>& facets, const std::string& solidName);
/// Writes the bytes; false when the file cannot be written whole.
bool WriteBytes(const std::filesystem::path& path, const std::string& bytes);
