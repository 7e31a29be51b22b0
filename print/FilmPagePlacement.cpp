/*
 * Places one image into a cell: the geometry is computed first, then the pixels are written, and
 * labels and texts are drawn last on top of them. Nothing on the page changes until the geometry
 * is accepted.
 */
#include <algorithm>

#include "print/FilmPage.h"
#include "print/FilmPlacement.h"

bool FilmPage::PlaceImageInSelectedCell(const FilmImageItem& item) {
  // Without a valid selection an empty rectangle is passed on, leaving the decision to
  // PlaceImage's checks.
  if (selectedCell_ >= filmCells_.size()) return PlaceImage(FilmRect{}, item);
  return PlaceImage(filmCells_[selectedCell_], item);
}

namespace {

// Labels whose anchor no page pixel samples (a reduced image, index 0) are drawn where the
// anchor maps into the image area; those outside the crop are not drawn.
template <typename Label>
void KeepDrawable(std::vector<Label>& labels, const FilmPlacementGeometry& geometry,
                  const FilmImageItem& item) {
  // A label already placed stays as it is; any other stays only if its anchor can be mapped.
  std::erase_if(labels, [&](Label& label) {
    return !label.placed && !MapUnsampledAnchor(geometry, item, label);
  });
}

}  // namespace

bool FilmPage::PlaceImage(const FilmRect& cell, const FilmImageItem& item) {
  if (page_.empty() || colorLayer_.empty()) return false;
  const std::optional<FilmPlacementGeometry> geometry =
      ComputeFilmPlacement(cell, item, width_, height_, resolution_);
  if (!geometry) return false;
  if (geometry->clearCellFirst && !ClearSelectedCell()) return false;

  // Working copies, because placing changes the labels while the item is const.
  std::vector<SNumTextInfo> numberLabels = item.NumberLabels;
  std::vector<SMeasureInfo> measureLabels = item.MeasureLabels;
  std::vector<SPaSignNumInfo> panSignLabels = item.PanSignLabels;
  // These point into the three vectors, which must not grow or shrink until PlaceFilmPixels is
  // done.
  std::vector<FilmLabel*> search;
  for (auto& label : numberLabels) search.push_back(&label);
  for (auto& label : measureLabels) search.push_back(&label);
  for (auto& label : panSignLabels) search.push_back(&label);

  const FilmPageBuffers buffers{page_.data(),   colorLayer_.data(), width_,
                                height_,        Background(),       BackgroundByte()};
  MarkChanged(geometry->cell);
  PlaceFilmPixels(buffers, *geometry, item, colorPlacement_ ? &colorSource_ : nullptr, search);
  // The colour picture serves one placement only; a placement refused above leaves the flag set.
  colorPlacement_ = false;

  // Must follow PlaceFilmPixels: the erasing makes the pointers in search stale.
  KeepDrawable(numberLabels, *geometry, item);
  KeepDrawable(measureLabels, *geometry, item);
  KeepDrawable(panSignLabels, *geometry, item);
  // Spacing divided by scale gives mm per page pixel: 0.5 mm at scale 2 becomes 0.25 mm.
  return DrawCellTexts(geometry->textArea, item.TopLeftText, item.TopRightText,
                       item.BottomLeftText, item.BottomRightText,
                       item.PixelSpacing / geometry->scale, item.Ruler, numberLabels,
                       item.SubGridRows, item.SubGridColumns, item.SubGridLabels,
                       geometry->imageArea, measureLabels, panSignLabels);
}
