/*
 * Finds the page's view that uses a given interactor or renderer by asking the page for each
 * candidate until one matches.
 */
#include "ports/CtRegionViews.h"

#include "ports/CtPagePort.h"

namespace {

constexpr int kCrossSectionCell = 3083;

template <class Match>
CtViewImage FindFirst(ICtPage& page, const Match& match) {
  for (int viewId : kRegionViewWindows) {
    CtViewImage view = page.GetViewImage(viewId, -1);
    if (match(view)) return view;
  }
  // A grid of 3 columns and 2 rows gives cells 0 to 5; without a grid the loop is skipped.
  const int cells = page.GetCrossGridColumns() * page.GetCrossGridRows();
  for (int cell = 0; cell < cells; ++cell) {
    CtViewImage view = page.GetViewImage(kCrossSectionCell, cell);
    if (match(view)) return view;
  }
  return {};
}

}  // namespace

CtViewImage FindRegionView(ICtPage& page, vtkRenderWindowInteractor* interactor) {
  // A null interactor would match the first empty view.
  if (!interactor) return {};
  return FindFirst(page, [interactor](const CtViewImage& view) {
    return view.interactor == interactor;
  });
}

CtViewImage FindRegionViewOfRenderer(ICtPage& page, vtkRenderer* renderer) {
  if (!renderer) return {};
  return FindFirst(page, [renderer](const CtViewImage& view) { return view.renderer == renderer; });
}
