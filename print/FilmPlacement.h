#pragma once
// The pixel pass of placing a film image into a cell: the geometry of fitting (or real
// size), the grey mapping from the item's window into the page window with bilinear
// resampling, the colour layer and the search of where the labels' anchors land.
#include <cstdint>
#include <optional>
#include <vector>

#include "print/FilmImageItem.h"
#include "print/FilmRect.h"

struct FilmColorSource;

/// The page buffers a placement writes.
struct FilmPageBuffers {
  std::int16_t* page = nullptr;       ///< width x height values
  std::uint8_t* colorLayer = nullptr;  ///< width x height x 4 bytes: red, green, blue, 0
  int width = 0;
  int height = 0;
  std::int16_t background = 0;
  std::uint8_t backgroundByte = 0;
};

/// Where an item lands in a cell (page pixels, right and bottom exclusive).
struct FilmPlacementGeometry {
  FilmRect cell;
  FilmRect target;     ///< the cell, or the real-size rectangle
  FilmRect textArea;   ///< the cell, or the shrunk real-size rectangle
  FilmRect imageArea;  ///< the part of the target the scaled image covers
  double scale = 0;    ///< page pixels per image pixel
  int offsetX = 0;
  int offsetY = 0;
  bool resampled = false;  ///< false: the crop has exactly the target's size
  bool clearCellFirst = false;  ///< real size smaller than the cell
};

/// The geometry of placing the item into the cell of a width x height page at resolution
/// DPI; nullopt when the cell, crop, window or real size is unusable.
std::optional<FilmPlacementGeometry> ComputeFilmPlacement(const FilmRect& cell,
                                                          const FilmImageItem& item, int width,
                                                          int height, int resolution);

/// Writes the target pixels: image pixels through the item's window into 0..4096, margins
/// as background; the colour layer from `colorSource` when given (same size as the item),
/// else grey. Labels not yet placed whose anchor pixel is sampled get the position of the
/// first page pixel (row order) that samples it, relative to the text area. Rows run in
/// parallel.
void PlaceFilmPixels(const FilmPageBuffers& buffers, const FilmPlacementGeometry& geometry,
                     const FilmImageItem& item, const FilmColorSource* colorSource,
                     const std::vector<FilmLabel*>& labels);

/// Where an anchor that no page pixel samples is drawn: its forward image into the image
/// area, relative to the text area; false (not drawn) for an anchor outside the crop.
bool MapUnsampledAnchor(const FilmPlacementGeometry& geometry, const FilmImageItem& item,
                        FilmLabel& label);
