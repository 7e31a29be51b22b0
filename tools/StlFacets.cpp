/*
 * Builds triangle lists for surfaces of revolution and turns them into STL file contents.
 * SphereFacets makes a pole-to-pole profile and hands it to RevolvedFacets, which gets each
 * triangle's normal from Facet. The list then goes to BinaryStlBytes or AsciiStlText, and
 * WriteBytes puts the resulting string on disk. The functions share no state.
 */
#include "tools/StlFacets.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

using Point = std::array<float, 3>;

// The normal is the unit cross product (b - a) x (c - a), so the corner order decides which way it
// points: (0,0,0), (1,0,0), (0,1,0) gives (0,0,1). A triangle without area gets a zero normal
// instead of a division by zero.
StlFacet Facet(const Point& a, const Point& b, const Point& c) {
  const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  for (double& x : n) x = length > 0 ? x / length : 0;
  StlFacet f{};
  for (int k = 0; k < 3; ++k) {
    f[k] = static_cast<float>(n[k]);
    f[3 + k] = a[k];
    f[6 + k] = b[k];
    f[9 + k] = c[k];
  }
  return f;
}

}  // namespace

std::vector<StlFacet> RevolvedFacets(const std::vector<std::array<double, 2>>& profile,
                                     int segments) {
  auto point = [&](std::size_t i, int s) {
    const double phi = 2 * M_PI * s / segments;
    const double r = profile[i][0];
    return Point{static_cast<float>(r * std::cos(phi)), static_cast<float>(r * std::sin(phi)),
                 static_cast<float>(profile[i][1])};
  };
  std::vector<StlFacet> facets;
  for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
    for (int s = 0; s < segments; ++s) {
      // The modulo closes the ring on the very corners it began with; an angle of 2 pi would give
      // slightly different floats and leave a seam. Normals point away from the axis only while z
      // rises along the profile.
      const Point p00 = point(i, s), p01 = point(i, (s + 1) % segments);
      const Point p10 = point(i + 1, s), p11 = point(i + 1, (s + 1) % segments);
      // At radius 0 p00 and p01 coincide, so this triangle would have no area; the next test does
      // the same for p10 and p11.
      if (profile[i][0] > 0) facets.push_back(Facet(p00, p01, p10));
      if (profile[i + 1][0] > 0) facets.push_back(Facet(p01, p11, p10));
    }
  }
  return facets;
}

std::vector<StlFacet> SphereFacets(double radius, int rings, int segments) {
  std::vector<std::array<double, 2>> profile;
  // Counting down starts at z = -radius, which gives RevolvedFacets the rising z it needs for
  // outward normals.
  for (int r = rings; r >= 0; --r) {
    const double theta = M_PI * r / rings;
    // sin(pi) is not quite 0: the poles lie on the axis.
    const double ringRadius = r == 0 || r == rings ? 0.0 : radius * std::sin(theta);
    profile.push_back({ringRadius, radius * std::cos(theta)});
  }
  return RevolvedFacets(profile, segments);
}

std::string BinaryStlBytes(const std::vector<StlFacet>& facets, uint32_t countField,
                           const StlKey& key, bool scrambled) {
  std::string bytes(80, '\0');
  for (int i = 0; i < 40; ++i) bytes[i] = static_cast<char>(0x80 + i);
  std::memcpy(bytes.data() + 40, key.data(), key.size());
  for (int shift = 0; shift < 32; shift += 8)
    bytes += static_cast<char>((countField >> shift) & 0xff);
  bytes.reserve(bytes.size() + 50 * facets.size());
  for (const StlFacet& f : facets) {
    unsigned char body[48];
    std::memcpy(body, f.data(), 48);
    // The four 12-byte windows overlap: byte 8 is XORed with key[8], key[4] and key[0]. XOR undoes
    // itself, so the same loop restores the facet. Bytes 24..47, the last two corners, stay plain.
    if (scrambled)
      for (int j = 0; j < 4; ++j)
        for (std::size_t i = 0; i < key.size(); ++i) body[4 * j + i] ^= key[i];
    bytes.append(reinterpret_cast<const char*>(body), 48);
    bytes.append(2, '\0');
  }
  return bytes;
}

std::string AsciiStlText(const std::vector<StlFacet>& facets, const std::string& solidName) {
  std::ostringstream out;
  // Nine significant digits bring a float back exactly when the text is read.
  out.precision(9);
  out << "solid " << solidName << "\n";
  for (const StlFacet& f : facets) {
    out << "  facet normal " << f[0] << " " << f[1] << " " << f[2] << "\n    outer loop\n";
    for (int k = 0; k < 3; ++k)
      out << "      vertex " << f[3 + 3 * k] << " " << f[4 + 3 * k] << " " << f[5 + 3 * k] << "\n";
    out << "    endloop\n  endfacet\n";
  }
  out << "endsolid " << solidName << "\n";
  return out.str();
}

bool WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Flushing first brings out errors of buffered writes; a failed open also ends as false here.
  return static_cast<bool>(out.flush());
}
