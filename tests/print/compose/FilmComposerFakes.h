#pragma once
// The film page and the CT page as the film composer sees them, recording what it does.
#include <vtkCamera.h>
#include <vtkCollection.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ports/CtPagePort.h"
#include "ports/FilmPort.h"
#include "panorama/PanCurveModel.h"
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
    if (placeOnPage && !page.PlaceImageInSelectedCell(item)) return false;
    Placed placed{item, std::vector<std::int16_t>(item.Pixels,
                                                  item.Pixels + std::size_t(item.Columns) * item.Rows)};
    placed.item.Pixels = nullptr;
    images.push_back(std::move(placed));
    return true;
  }
  FilmLinkedCells* LinkedCells() override { return &links; }
  FilmPage* Canvas() override { return &page; }
  void SetColorPlacement(bool on) override { colorPlacement = on; }
  void SetGrayDisplay(bool on) override { grayDisplay = on; }
  void SetColorSource(FilmColorSource&& source) override { colours = std::move(source); }

  bool busy = false;
  bool placeOnPage = false;  ///< also places each item into the page's selected cell
  bool colorPlacement = false;
  bool grayDisplay = false;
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


/// The cross-section grid the fake CT page shows: sections of kSectionColumns x kSectionRows
/// pixels (kSectionSpacing mm) holding one value each, in off-screen cell windows that show
/// more than their whole section (20 x 10 mm around the centre).
struct FakeCrossGrid {
  static constexpr double kSectionSpacing = 0.5;
  static constexpr int kSectionColumns = 20, kSectionRows = 10;

  /// A section holding value everywhere, of the given scalar type.
  static vtkSmartPointer<vtkImageData> Section(int value, int scalarType = VTK_SHORT) {
    auto image = vtkSmartPointer<vtkImageData>::New();
    image->SetDimensions(kSectionColumns, kSectionRows, 1);
    image->SetSpacing(kSectionSpacing, kSectionSpacing, 1);
    image->AllocateScalars(scalarType, 1);
    image->GetPointData()->GetScalars()->Fill(value);
    return image;
  }

  /// columns x rows cells showing the given section values (0: an empty section) from
  /// section first, on the page ct and in model.
  void Show(FakeCtPage& ct, PanCurveModel& model, int columns, int rows,
            std::initializer_list<int> values, int first, int scalarType = VTK_SHORT) {
    std::vector<vtkSmartPointer<vtkImageData>> sections;
    for (int value : values) sections.push_back(value ? Section(value, scalarType) : nullptr);
    ShowSections(ct, model, columns, rows, sections, first);
  }

  /// The same with the given sections (null: an empty section).
  void ShowSections(FakeCtPage& ct, PanCurveModel& model, int columns, int rows,
                    const std::vector<vtkSmartPointer<vtkImageData>>& sections, int first) {
    ct.gridColumns = columns;
    ct.gridRows = rows;
    ct.scroll = first;
    ct.cellRenderers.clear();
    windows.clear();
    vtkCollection* images = model.CrossSectionImages();
    images->RemoveAllItems();
    for (const vtkSmartPointer<vtkImageData>& section : sections) {
      images->AddItem(section ? section.Get() : vtkNew<vtkImageData>().GetPointer());
      vtkNew<vtkRenderWindow> window;
      window->SetOffScreenRendering(1);
      window->SetSize(100, 50);
      auto renderer = vtkSmartPointer<vtkRenderer>::New();
      window->AddRenderer(renderer);
      vtkCamera* camera = renderer->GetActiveCamera();
      camera->ParallelProjectionOn();
      camera->SetFocalPoint(0, 0, 0);
      camera->SetPosition(0, 0, 100);
      camera->SetParallelScale(5);
      ct.cellRenderers.push_back(renderer);
      windows.push_back(window);
    }
    model.shownCrossSections = static_cast<int>(sections.size());
  }

  std::vector<vtkSmartPointer<vtkRenderWindow>> windows;
};
