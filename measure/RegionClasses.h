#pragma once
// The grey-level classes D1 to D4 of a region cut out of an image (grey values as the image
// holds them, in HU for CT; pixels outside the region hold -2000): the region cropped to an even size, its pixels coloured by class into a
// picture buffer (rows top to bottom; blue, green, red and a flag byte per pixel), and the
// share of each class. Recolouring keeps the counts.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class vtkImageData;

class RegionClasses {
 public:
  static constexpr int16_t kOutside = -2000;
  enum Class { D1 = 0, D2, D3, D4, kClassCount };
  /// 0x00BBGGRR per class, D1 first.
  using Colours = std::array<uint32_t, kClassCount>;
  static const Colours kStartColours;

  /// The class of a grey value; kClassCount for no class (and for outside pixels).
  static int ClassOf(int value);

  /// Crops and classifies a one-slice image of 16- or 32-bit signed grey values (CutRegion
  /// makes one of every image); false (nothing changed) for a missing or other image.
  bool Classify(vtkImageData* cut, const Colours& colours);
  /// No region: no picture, no counts.
  void Clear();
  /// The picture again in new colours.
  void Recolour(const Colours& colours);

  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint8_t>& Picture() const { return picture_; }
  const std::array<int, kClassCount>& Counts() const { return counts_; }
  /// Share of the class in percent; 0 when no pixel has a class.
  float Percent(int cls) const;
  /// "D1:12.34%" ... in single precision with two decimals.
  std::string PercentText(int cls) const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<int32_t> grey_;  ///< the crop mirrored left to right, rows bottom to top
  std::vector<uint8_t> picture_;
  std::array<int, kClassCount> counts_{};
};
