#pragma once
// The film page and the CT page as the film composer sees them, recording what it does.
#include <vtkImageData.h>
#include <vtkPolyData.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <cstdint>
#include <vector>

#include "app/ports/MainWindowParts.h"
#include "print/FilmImageItem.h"
#include "print/FilmPage.h"
#include "print/FilmSetup.h"
#include "views/ui/vtkMFCWindowZE.h"

/// A film page that keeps a copy of every item it is given.
class RecordingFilm : public IFilmPage {
 public:
  struct Placed {
    FilmImageItem item;
    std::vector<std::int16_t> pixels;
  };
  void SetInvertedBackground(bool) override {}
  bool IsFilmBusy() const override { return busy; }
  bool AddFilmImage(const FilmImageItem& item) override {
    Placed placed{item, std::vector<std::int16_t>(item.Pixels,
                                                  item.Pixels + std::size_t(item.Columns) * item.Rows)};
    placed.item.Pixels = nullptr;
    images.push_back(std::move(placed));
    return true;
  }
  FilmLinkedCells* LinkedCells() override { return &links; }
  FilmPage* Canvas() override { return &page; }
  void SetColorPlacement(bool on) override { colorPlacement = on; }
  void SetColorSource(FilmColorSource&& source) override { colours = std::move(source); }

  bool busy = false;
  bool colorPlacement = false;
  FilmColorSource colours;
  FilmLinkedCells links;
  FilmPage page;
  std::vector<Placed> images;
};

/// The CT page as the composer reads it: one view window and its image, the cross-section
/// grid's cell renderers and the panoramic curves.
class FakeCtPage : public ICtPage {
 public:
  void SetCursorWidgetEnabled(bool) override {}
  void UpdatePanCurveWidget() override {}
  void Attach3DView() override {}
  void RenderViews() override {}
  vtkMFCWindowZE* GetViewWindow(int viewId) const override {
    return view && view->GetViewId() == viewId ? view : nullptr;
  }
  vtkImageData* GetFilmImage(int viewId) override { return GetViewWindow(viewId) ? image : nullptr; }

  int GetCrossGridColumns() const override { return gridColumns; }
  int GetCrossGridRows() const override { return gridRows; }
  int GetCrossScrollPosition() const override { return scroll; }
  vtkRenderer* GetCrossSectionRenderer(int cell) const override {
    return cell >= 0 && cell < static_cast<int>(cellRenderers.size()) ? cellRenderers[cell].Get()
                                                                      : nullptr;
  }
  PanCurveModel* GetPanCurveModel() const override { return panModel; }

  vtkMFCWindowZE* view = nullptr;
  vtkImageData* image = nullptr;
  int gridColumns = 0;
  int gridRows = 0;
  int scroll = 0;
  std::vector<vtkSmartPointer<vtkRenderer>> cellRenderers;
  PanCurveModel* panModel = nullptr;
};

