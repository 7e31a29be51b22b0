#pragma once
// The unit in which a composed view image reaches the film page: 16-bit grey pixels with
// their window, the four corner texts, the labels to draw over the image and the switches.
#include <cstdint>
#include <string>
#include <vector>

/// One label drawn over a film image. x, y: the anchor pixel in the item's image (column,
/// row, 0-based from the top left); placing turns them into text-area coordinates.
struct FilmLabel {
  std::wstring text;  ///< may hold "\r\n" line breaks; may be empty
  int x = 0;
  int y = 0;
  bool placed = false;
};

/// Measurement values and note texts.
struct SMeasureInfo : FilmLabel {};
/// Cross-section numbers drawn on the pan base image.
struct SNumTextInfo : FilmLabel {};
/// Cross-section numbers drawn on the panoramic image.
struct SPaSignNumInfo : FilmLabel {};

/// A view image on its way to the film. The pixels belong to the composer that made them:
/// the item only points at them and never frees them.
struct FilmImageItem {
  FilmImageItem(const std::int16_t* pixels, int windowWidth, int windowCenter, int columns,
                int rows)
      : Pixels(pixels),
        WindowWidth(windowWidth),
        WindowCenter(windowCenter),
        Columns(columns),
        Rows(rows),
        CropRight(columns),
        CropBottom(rows) {}

  const std::int16_t* Pixels;  ///< Columns x Rows values, top row first
  int WindowWidth;
  int WindowCenter;
  int Columns;
  int Rows;
  /// The part of the pixels that is placed; right and bottom exclusive.
  int CropLeft = 0;
  int CropTop = 0;
  int CropRight;
  int CropBottom;
  std::wstring TopLeftText;
  std::wstring TopRightText;
  std::wstring BottomLeftText;  ///< lines separated by "\r\n"
  std::wstring BottomRightText;
  double PixelSpacing = 0;  ///< mm per image pixel: real-size placement and the ruler
  int SubGridRows = 0;      ///< > 0 when the item is a grid of equal sub-images
  int SubGridColumns = 0;
  std::vector<std::wstring> SubGridLabels;  ///< one per sub-image, row by row
  std::vector<SNumTextInfo> NumberLabels;
  std::vector<SPaSignNumInfo> PanSignLabels;
  bool Ruler = false;
  bool RealSize = false;  ///< 1:1 physical size instead of fitting the cell
  std::vector<SMeasureInfo> MeasureLabels;
};
