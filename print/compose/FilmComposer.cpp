/*
 * Turns what a view shows into 16-bit film pixels, with measurements and linked marks burnt in,
 * and gives them to the film page or to the share callback. SendViewToFilm chooses the route by
 * view id; slice and X-ray views meet in ComposeSliceViewForFilm, while the 3D view is captured
 * from its window. The pan base, panoramic and cross-section images depend on each other, so
 * sending one can compose the others again. Their pending and placed flags live in the film page,
 * the marks and labels in this object, and ResetFilmComposer clears both together.
 */
#include "print/compose/FilmComposer.h"
#include "print/compose/FilmText.h"
#include "print/compose/ViewCorners.h"

#include <vtkCoordinate.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkTextActor.h>
#include <vtkUnsignedCharArray.h>
#include <vtkWindowToImageFilter.h>

#include <cstdio>
#include <utility>

#include "basics/AppGlobals.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "data/CodePageText.h"
#include "print/FilmCompose.h"
#include "print/FilmPage.h"
#include "print/FilmSetup.h"
#include "views/ViewIds.h"
#include "views/ui/vtkMFCWindowZE.h"

namespace {
/// A side label of the view as wide text (the labels are narrow in the ANSI code page).
std::wstring SideLabel(vtkTextActor* actor) {
  const char* text = actor ? actor->GetInput() : nullptr;
  return text ? zect::zd::NarrowToWide(text, 0) : std::wstring();
}

/// The share label of a view window.
std::wstring ShareLabel(int viewId) {
  // A view outside this list, such as an oblique one, is shared with an empty label.
  switch (viewId) {
    case IDC_VIEW_AXIAL: return L"[Axial]";
    case IDC_VIEW_SAGITTAL: return L"[Sagittal]";
    case IDC_VIEW_CORONAL: return L"[Cornal]";
    case IDC_VIEW_PAN_SLICE: return L"[Pan Base]";
    case IDC_VIEW_PANORAMA: return L"[Pan]";
    case IDC_VIEW_XRAY: return L"[2D]";
    default: return std::wstring();
  }
}

}  // namespace

void FilmViewCorners(vtkRenderer* renderer, double lowerLeft[2], double upperRight[2]) {
  vtkNew<vtkCoordinate> coordinate;
  coordinate->SetCoordinateSystemToNormalizedViewport();
  for (double* corner : {lowerLeft, upperRight}) {
    const double at = corner == lowerLeft ? 0 : 1;
    coordinate->SetValue(at, at, 0);
    // The coordinate returns a pointer to its own storage, which the next corner overwrites, so
    // the values are copied at once.
    const double* world = coordinate->GetComputedWorldValue(renderer);
    corner[0] = world[0];
    corner[1] = world[1];
  }
}

FilmComposer::FilmComposer(FilmComposerLinks links) : links_(std::move(links)) {}

FilmComposer::~FilmComposer() = default;

void FilmComposer::Message(const wchar_t* key) const {
  if (links_.showMessage) links_.showMessage(key);
}

void FilmComposer::Share(const std::int16_t* pixels, int columns, int rows,
                         const std::wstring& label, bool is3D) const {
  std::wstring why;
  const bool shared = links_.share && links_.share(pixels, columns, rows, label, is3D, &why);
  // The callback's reason is shown only after a failure that gave one and when there is a way to
  // show free text; otherwise a fixed message reports the result.
  if (shared || why.empty() || !links_.showText)
    Message(shared ? L"IDD102_1201" : L"IDD102_1202");
  else
    links_.showText(LoadLangString(L"IDD102_1202") + L"\r\n" + why);
}

// Does nothing without a film page. The linked cells may be null even with one, and then the
// images are composed without any linking.
void FilmComposer::SendViewToFilm(int viewId, bool share) {
  IFilmPage* film = links_.filmPage ? links_.filmPage() : nullptr;
  if (!film) return;
  FilmLinkedCells* linked = film->LinkedCells();
  // Must come before a pending flag is set below, because it may reset the linked state and would
  // wipe that flag.
  if (viewId == IDC_VIEW_PAN_SLICE || viewId == IDC_VIEW_PANORAMA || viewId == IDC_VIEW_CROSS_CELL)
    PrepareLinkedViews();
  // A plane other than the pan base slice starts the linked images again.
  if (HasSlicePlane(viewId) && viewId != IDC_VIEW_PAN_SLICE) {
    ResetFilmComposer();
    ComposeCtView(viewId, share);
    return;
  }
  switch (viewId) {
    case IDC_VIEW_3D: Compose3DViewForFilm(share); return;
    case IDC_VIEW_PAN_SLICE:
      if (linked) linked->PanBasePending = true;
      if (FilmPage* canvas = film->Canvas()) canvas->NumberLabels.clear();
      ComposeCtView(IDC_VIEW_PAN_SLICE, share);
      return;
    case IDC_VIEW_PANORAMA:
      // Set before composing, since the marks and labels are chosen by flags that count a pending
      // image like a placed one.
      if (linked) linked->PanViewPending = true;
      ComposeCtView(IDC_VIEW_PANORAMA, share);
      // The pan base image now carries the curve: compose it again into its cell.
      if (linked && linked->PanBasePlaced) ComposeCtView(IDC_VIEW_PAN_SLICE, share);
      return;
    case IDC_VIEW_CROSS_CELL: {
      // A one-cell film has no room for the linked images: no section lines then.
      const FilmPage* canvas = film->Canvas();
      // Assigned rather than only set, so a one-cell film or a missing canvas also clears a grid
      // still pending from before.
      if (linked) linked->CrossGridPending = canvas && canvas->FilmCells().size() != 1;
      ComposeCrossSectionsForFilm(share);
      if (share || !linked) return;
      // The images already placed take the new section lines in their cells.
      if (linked->PanBasePlaced) ComposeCtView(IDC_VIEW_PAN_SLICE, false);
      if (linked->PanViewPlaced) {
        ICtPage* ct = CtPage();
        vtkMFCWindowZE* view = ct ? ct->GetViewWindow(IDC_VIEW_PANORAMA) : nullptr;
        vtkImageData* image = PanoramaOfMode();
        if (view && image) ComposeSliceViewForFilm(image, view, false, false);
      }
      return;
    }
    case IDC_VIEW_XRAY: ComposeXrayView(share); return;
    default: return;
  }
}

// Takes its view and image from the 2D page instead of the CT page; the last argument switches the
// shared path to 2D handling.
void FilmComposer::ComposeXrayView(bool share) {
  I2DPage* page = links_.page2D ? links_.page2D() : nullptr;
  vtkMFCWindowZE* view = page ? page->GetViewWindow() : nullptr;
  vtkImageData* image = page ? page->GetFilmImage() : nullptr;
  if (view && image) ComposeSliceViewForFilm(image, view, share, true);
}

void FilmComposer::ComposeCtView(int viewId, bool share) {
  ICtPage* ct = links_.ctPage ? links_.ctPage() : nullptr;
  if (!ct) return;
  vtkMFCWindowZE* view = ct->GetViewWindow(viewId);
  vtkImageData* image = ct->GetFilmImage(viewId);
  if (view && image) ComposeSliceViewForFilm(image, view, share, false);
}

// Drops linked marks that no longer match the pan base slice or the film layout. It calls the film
// link unchecked, so a film page must already have been found, as in SendViewToFilm.
void FilmComposer::PrepareLinkedViews() {
  IFilmPage* film = links_.filmPage();
  ICtPage* ct = links_.ctPage ? links_.ctPage() : nullptr;
  vtkNew<vtkMatrix4x4> axes;
  if (ct && ct->GetViewResliceAxes(IDC_VIEW_PAN_SLICE, axes)) {
    // The first call only stores the axes, so the comparison below finds no movement.
    if (!panBaseAxesCopy_) {
      panBaseAxesCopy_ = vtkSmartPointer<vtkMatrix4x4>::New();
      panBaseAxesCopy_->DeepCopy(axes);
    }
    // The pan base slice moved: the section lines of the old slice are gone.
    if (axes->GetElement(2, 3) != panBaseAxesCopy_->GetElement(2, 3)) {
      ResetFilmComposer();
      panBaseAxesCopy_->DeepCopy(axes);
    }
  }
  if (FilmPage* canvas = film->Canvas(); canvas && canvas->PanBaseCellCleared) {
    ResetFilmComposer();
    // Cleared here so that one emptied cell causes one reset, not one at every later send.
    canvas->PanBaseCellCleared = false;
  }
  if (film->TakeLayoutChanged()) ResetFilmComposer();
}

// Empties this object's lists even without a film page, then the page's flags and labels. The
// stored pan base axes stay, as PrepareLinkedViews compares against them.
void FilmComposer::ResetFilmComposer() {
  PanBaseSectionSegments.clear();
  PanTickSegments.clear();
  MeasureLabelList.clear();
  PanBaseNumberLabels.clear();
  PanNumberLabels.clear();
  IFilmPage* film = links_.filmPage ? links_.filmPage() : nullptr;
  if (!film) return;
  if (FilmLinkedCells* linked = film->LinkedCells()) linked->Reset();
  if (FilmPage* canvas = film->Canvas()) {
    canvas->NumberLabels.clear();
    canvas->PanSignLabels.clear();
  }
}

// The path is: visible corners, crop, conversion to film pixels, burning, then either sharing or
// placing with the labels. A missing image, view, film or renderer and a busy film end it
// silently; empty pixels give a message.
void FilmComposer::ComposeSliceViewForFilm(vtkImageData* image, vtkMFCWindowZE* view, bool share,
                                           bool is2D) {
  IFilmPage* film = links_.filmPage ? links_.filmPage() : nullptr;
  if (!image || !view || !film || film->IsFilmBusy()) return;
  vtkRenderer* renderer = view->GetRenderer();
  if (!renderer) return;
  const int viewId = view->GetViewId();
  double lowerLeft[2], upperRight[2];
  FilmViewCorners(renderer, lowerLeft, upperRight);
  // The oblique views show their reslice output where it lies; the others a centred image.
  if (viewId >= IDC_VIEW_OBLIQUE1 && viewId <= IDC_VIEW_OBLIQUE3)
    CornersInCentredImage(image, lowerLeft, upperRight);
  const FilmViewCrop crop = CropImageToView(image, lowerLeft, upperRight, !is2D, is2D);
  if (!crop.visible) return;  // the view shows nothing of its image

  // The window comes from the program-wide setting, not from the view passed in.
  const double windowWidth = CurrentWindowLevel.Width;
  const double windowCentre = CurrentWindowLevel.Center;
  FilmViewPixels film16 = FilmPixelsOfImage(crop.image, windowWidth, windowCentre, is2D);
  if (is2D) film->SetGrayDisplay(true);
  film->SetColorSource(std::move(film16.colours));
  std::vector<std::int16_t>& pixels = film16.pixels;
  if (!pixels.empty()) {
    // Burnt in before the share test, so a shared image carries the same marks as a printed one.
    DrawMeasureOverlays(viewId, crop.image, pixels.data());
    BurnLinkedMarks(viewId, crop.image, pixels.data());
  }
  if (pixels.empty()) {
    Message(L"IDD207_0003");
    return;
  }
  if (share) {
    Share(pixels.data(), crop.columns, crop.rows, ShareLabel(viewId), false);
    return;
  }

  // Values shifted to fit the film pixels take their window with them.
  const double windowScale = 1.0 / (1 << film16.valueShift);
  // The item is given a pointer into film16, which lives until this method ends and so outlasts
  // the placing below.
  FilmImageItem item(pixels.data(), static_cast<int>(windowWidth * windowScale),
                     static_cast<int>(windowCentre * windowScale), crop.columns, crop.rows);
  item.TopLeftText = SideLabel(view->GetLeftLabelActor());
  item.TopRightText = SideLabel(view->GetRightLabelActor());
  const double spacing = StudyInfo.PixelSpacing[0];
  if (!is2D) {
    // A slab thinner than a pixel prints (and from now on is) one pixel thick.
    double thickness = view->slabThickness;
    // With a spacing of 0.3 and a slab of 0.1 the text reads "T:0.30mm".
    if (spacing > thickness) {
      thickness = spacing;
      view->slabThickness = spacing;
    }
    item.BottomLeftText = FilmText(L"T:%.2fmm", thickness);
  }
  if (const FilmLinkedCells* linked = film->LinkedCells()) {
    const bool grid = linked->CrossGridPending || linked->CrossGridPlaced;
    const bool panorama = linked->PanViewPending || linked->PanViewPlaced;
    // Section numbers go on the pan base once a grid is pending or placed; the panorama's labels
    // also need the panorama's own flag. These match the conditions for burning in
    // BurnLinkedMarks.
    if (viewId == IDC_VIEW_PAN_SLICE && grid) item.NumberLabels = PanBaseNumberLabels;
    if (viewId == IDC_VIEW_PANORAMA && grid && panorama) item.PanSignLabels = PanNumberLabels;
  }
  if (!MeasureLabelList.empty()) item.MeasureLabels = MeasureLabelList;
  item.Ruler = links_.rulerTicked && links_.rulerTicked();
  if (is2D) {
    const AppSettings& settings = StudyInfo.Settings;
    // Real size depends on the kind of study and its own setting; other kinds leave the item's
    // value untouched.
    item.RealSize =
        (StudyInfo.DataKind == kDataKindCephalometric && settings.PRINT_CEPH_REALSIZE) ||
        (StudyInfo.DataKind == kDataKindPanoramic && settings.PRINT_PAN_REALSIZE);
  }
  item.PixelSpacing = spacing;
  PlaceOnFilm(item);
}

// Each mark needs both of its images: the curve needs pan base and panorama, the section lines pan
// base and grid, the ticks panorama and grid. The image being composed is itself still pending on
// its first pass, so pending counts as present.
void FilmComposer::BurnLinkedMarks(int viewId, vtkImageData* image, std::int16_t* pixels) {
  IFilmPage* film = links_.filmPage();
  const FilmLinkedCells* linked = film->LinkedCells();
  if (!linked) return;
  const bool panBase = linked->PanBasePending || linked->PanBasePlaced;
  const bool panorama = linked->PanViewPending || linked->PanViewPlaced;
  const bool grid = linked->CrossGridPending || linked->CrossGridPlaced;
  if (viewId == IDC_VIEW_PAN_SLICE && panBase && panorama) BurnPanCurve(image, pixels);
  if (viewId == IDC_VIEW_PAN_SLICE && panBase && grid) BurnPanBaseSections(image, pixels);
  if (viewId == IDC_VIEW_PANORAMA && panorama && grid) BurnPanTicks(image, pixels);
}

// Patient details are refreshed before the image is added, and the print tab comes up only when
// the page accepted it.
void FilmComposer::PlaceOnFilm(const FilmImageItem& item) {
  IFilmPage* film = links_.filmPage();
  film->UpdatePatientInfo();
  if (film->AddFilmImage(item) && links_.showPrintTab) links_.showPrintTab();
}

void FilmComposer::Compose3DViewForFilm(bool share) {
  IFilmPage* film = links_.filmPage ? links_.filmPage() : nullptr;
  if (!film || film->IsFilmBusy()) return;
  vtkRenderer* renderer = links_.renderer3D ? links_.renderer3D() : nullptr;
  vtkRenderWindow* window = renderer ? renderer->GetRenderWindow() : nullptr;
  if (!window) return;
  vtkNew<vtkWindowToImageFilter> capture;
  capture->SetInput(window);
  capture->SetInputBufferTypeToRGB();
  // Reads the back buffer, so windows lying over the view on screen do not get into the picture.
  capture->ReadFrontBufferOff();
  capture->Update();
  vtkImageData* shot = capture->GetOutput();
  int dims[3] = {0, 0, 0};
  shot->GetDimensions(dims);
  const int w = dims[0], h = dims[1];
  if (w < 1 || h < 1 || shot->GetNumberOfScalarComponents() < 3) {
    Message(L"IDD207_0003");
    return;
  }
  const std::size_t count = static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  std::vector<std::int16_t> pixels(count);
  FilmColorSource colours;
  colours.columns = w;
  colours.rows = h;
  // Four bytes per pixel in the order blue, green, red; the fourth stays 0.
  colours.pixels.assign(count * 4, 0);
  const auto* rgb = static_cast<const unsigned char*>(shot->GetScalarPointer());
  const int components = shot->GetNumberOfScalarComponents();
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const unsigned char* p = rgb + (static_cast<std::size_t>(j) * w + i) * components;
      // Capture rows run bottom up; the film's top first.
      const std::size_t to = static_cast<std::size_t>(h - 1 - j) * w + i;
      // The weights add up to 128, so white gives 255 x 128 = 32640, which still fits a signed
      // 16-bit pixel. Pure red gives 9690, green 19125 and blue 3825.
      pixels[to] = static_cast<std::int16_t>(38 * p[0] + 75 * p[1] + 15 * p[2]);
      colours.pixels[to * 4 + 0] = p[2];
      colours.pixels[to * 4 + 1] = p[1];
      colours.pixels[to * 4 + 2] = p[0];
    }
  }
  if (share) {
    // A share places nothing: the colours must not reach the next film image.
    Share(pixels.data(), w, h, L"[3D]", true);
    return;
  }
  // Colour mode and colours are set before placing, so that they are there when AddFilmImage runs.
  film->SetColorPlacement(true);
  film->SetColorSource(std::move(colours));
  // Centre 16384 and width 32768 span 0 to 32768, which covers every grey value computed above
  // without clipping.
  PlaceOnFilm(FilmImageItem(pixels.data(), 32768, 16384, w, h));
}
