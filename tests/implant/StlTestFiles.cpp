#include "StlTestFiles.h"

#include <cmath>
#include <cstring>
#include <fstream>

std::vector<StlFacet> UnitCubeFacets() {
  const float c[8][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                         {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  const int quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
  const float normals[6][3] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}};
  std::vector<StlFacet> facets;
  for (int q = 0; q < 6; ++q) {
    for (const auto& tri : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
      StlFacet f{};
      std::memcpy(f.data(), normals[q], sizeof(float) * 3);
      for (int k = 0; k < 3; ++k) std::memcpy(f.data() + 3 + 3 * k, c[quads[q][tri[k]]], 12);
      facets.push_back(f);
    }
  }
  return facets;
}

std::vector<StlFacet> SphereFacets(double radius, int rings, int segments) {
  auto point = [&](int ring, int segment) {
    const double theta = M_PI * ring / rings, phi = 2 * M_PI * segment / segments;
    return std::array<float, 3>{static_cast<float>(radius * std::sin(theta) * std::cos(phi)),
                                static_cast<float>(radius * std::sin(theta) * std::sin(phi)),
                                static_cast<float>(radius * std::cos(theta))};
  };
  std::vector<StlFacet> facets;
  facets.reserve(static_cast<std::size_t>(rings) * segments * 2);
  auto add = [&](std::array<float, 3> a, std::array<float, 3> b, std::array<float, 3> c) {
    StlFacet f{};
    std::memcpy(f.data() + 3, a.data(), 12);
    std::memcpy(f.data() + 6, b.data(), 12);
    std::memcpy(f.data() + 9, c.data(), 12);
    facets.push_back(f);
  };
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      const auto p00 = point(r, s), p01 = point(r, (s + 1) % segments);
      const auto p10 = point(r + 1, s), p11 = point(r + 1, (s + 1) % segments);
      if (r > 0) add(p00, p10, p01);
      if (r < rings - 1) add(p01, p10, p11);
    }
  }
  return facets;
}

std::string BinaryStl(const std::vector<StlFacet>& facets, uint32_t countField,
                      const std::array<unsigned char, 12>& key) {
  std::string bytes(80, '\0');
  // A header with bytes outside printable text, so that the type check sees a binary file.
  for (int i = 0; i < 40; ++i) bytes[i] = static_cast<char>(0x80 + i);
  std::memcpy(bytes.data() + 40, key.data(), key.size());
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((countField >> shift) & 0xff);
  for (const StlFacet& f : facets) {
    bytes.append(reinterpret_cast<const char*>(f.data()), 48);
    bytes.append(2, '\0');
  }
  return bytes;
}

void WriteStl(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}
