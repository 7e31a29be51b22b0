#pragma once
// One film sheet in memory: a 16-bit grey page of W x H pixels at a resolution, a colour
// layer of the same size, the screen image of the page scaled into the control, the cells
// of the current layout, the header and footer bands, and the placing of images into cells.
// Headless: the control that shows it (CFilmPrint) forwards its operations here. Used on the
// UI thread only.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "print/FilmImageItem.h"
#include "print/FilmLayoutFile.h"
#include "print/FilmRect.h"
#include "print/FilmTextRaster.h"

/// Largest page accepted, in pixels (each costs 6 bytes): 14 x 17 in at 600 DPI is
/// 8400 x 10200 = 85.7 million. Each side must also fit a DICOM Rows/Columns value.
constexpr std::int64_t kFilmMaxPagePixels = 100'000'000;
constexpr int kFilmMaxPageSide = 65535;

/// What one paint of the control shows of the cells (see FilmPage::NextPaintStep).
struct FilmPaintStep {
  bool previewFrames = false;  ///< frame the preview rectangles in green, not the cells
  int flashCounter = 0;        ///< the counter after this paint
  int nextIntervalMs = 0;      ///< > 0: start the flash timer with this interval
};

/// A 32-bit colour picture of the next image to place: blue, green, red, 0 per pixel, top row
/// first. Used only when its size equals the placed item's.
struct FilmColorSource {
  std::vector<std::uint8_t> pixels;
  int columns = 0;
  int rows = 0;
};

class FilmPage {
 public:
  explicit FilmPage(std::unique_ptr<FilmTextRaster> raster = MakeQtFilmTextRaster());
  ~FilmPage();
  FilmPage(const FilmPage&) = delete;
  FilmPage& operator=(const FilmPage&) = delete;

  // ---- page and screen ----
  /// New W x H page at `resolution` DPI shown in a client area of clientWidth x
  /// clientHeight pixels: clears the page and the stored band texts, keeps cells and
  /// layouts. False for sizes not positive, above kFilmMaxPagePixels or kFilmMaxPageSide,
  /// or an empty client area.
  [[nodiscard]] bool CreatePage(int width, int height, int resolution, int clientWidth,
                                int clientHeight);
  /// Page and colour layer to the background, screen image to white.
  void ClearPage();
  /// Background into the rectangle; false for a negative corner, an empty size, a rectangle
  /// beyond the page or no page.
  bool ClearCell(const FilmRect& rect);
  bool ClearSelectedCell();
  /// Brings the screen image up to date with the page (grey display) or the colour layer:
  /// only the screen pixels of page parts changed since the last rendering are made again.
  void RenderScreen();
  /// Renders title (left) and subtitle (right) into the header band and stores them; both
  /// empty, or the band already showing them: nothing changes. False without a page.
  bool SetHeader(const std::wstring& title, const std::wstring& subtitle);
  /// The same for the footer band: left, centred and right texts on one line each.
  bool SetFooter(const std::wstring& left, const std::wstring& centre, const std::wstring& right);
  void ClearTexts();
  /// Stores the flag, clears the page and renders the bands again (the company footer).
  void SetInverted(bool on);
  void SetColorPlacement(bool on) { colorPlacement_ = on; }
  void SetGrayDisplay(bool on);
  /// The colour picture for the next placement (replaces the previous one).
  void SetColorSource(FilmColorSource source) { colorSource_ = std::move(source); }
  /// Selects a cell; false (nothing changes) when index is not below the cell count.
  bool SelectCell(std::size_t index);

  // ---- cells and layouts ----
  /// Adds one cell from fractions of the page (preview: a preview rectangle only). False
  /// for values outside 0..1, inverted ones or no page.
  bool AddCellRect(double left, double top, double right, double bottom, bool preview);
  /// A regular grid of rows x columns between the bands, row by row.
  bool ApplyGridLayout(int rows, int columns, bool preview);
  /// A grid by its name in FilmLayoutNames ("columns X rows").
  bool ApplyGridLayoutByName(const std::wstring& name, bool preview);
  bool ApplyLayout(std::size_t index, bool preview);
  /// The first loaded layout of exactly that name (case-sensitive).
  bool ApplyLayoutByName(const std::wstring& name, bool preview);
  std::vector<std::wstring> GetLayoutNames() const;
  /// Loads a layout file unless a layout of that name (any case) is loaded or none of its
  /// records makes a cell; copies it into the layout folder unless a file of its name lies
  /// there.
  LayoutImport ImportLayoutFile(const std::wstring& path);
  /// Replaces the layouts by those of the folder's files (names not starting with "."), a
  /// file that makes no cell included.
  bool LoadLayoutFolder(const std::wstring& folder);
  void ClearLayouts() { layouts_.clear(); }

  // ---- placing images ----
  bool PlaceImageInSelectedCell(const FilmImageItem& item);
  /// Maps the item into the cell (fitted, or at real size), writes the colour layer and
  /// draws the cell's texts and labels. False before touching the page for a bad cell, crop
  /// or window; false after placing when the texts cannot be drawn.
  bool PlaceImage(const FilmRect& cell, const FilmImageItem& item);
  /// Draws corner texts, sub-grid labels, labels and the ruler into the text area and
  /// merges every non-black text pixel into the page. mmPerPixel: mm per page pixel.
  bool DrawCellTexts(const FilmRect& textArea, const std::wstring& topLeft,
                     const std::wstring& topRight, const std::wstring& bottomLeft,
                     const std::wstring& bottomRight, double mmPerPixel, bool ruler,
                     const std::vector<SNumTextInfo>& numberLabels, int subGridRows,
                     int subGridColumns, const std::vector<std::wstring>& subGridLabels,
                     const FilmRect& imageArea, const std::vector<SMeasureInfo>& measureLabels,
                     const std::vector<SPaSignNumInfo>& panSignLabels);

  // ---- output ----
  /// The colour layer (or the grey page with grey display) as a 32-bit BMP.
  bool ExportBmp(const std::wstring& path) const;
  /// The whole page as the DICOM film file (into a loadable template, else a new image).
  bool WriteFilmDicom(const std::wstring& path) const;
  /// The page without its bands as a new DICOM image, with the patient and study values of
  /// the study template (none: empty) where it has them.
  bool ExportDicom(const std::wstring& path, const std::wstring& studyTemplate = {}) const;

  // ---- control ----
  /// The cell under a client position, or -1.
  int HitCell(int clientX, int clientY) const;
  /// Left button released: selects the hit cell; true when it did.
  bool LeftClick(int clientX, int clientY);
  /// Right button released: clears the selected cell when hit, selects another hit cell,
  /// then flags PanBaseCellCleared when the selection is the pan base cell. True when the
  /// page (cleared) or the selection changed.
  bool RightClick(int clientX, int clientY, bool* pageCleared);
  /// Counts the preview flashing down by one paint.
  FilmPaintStep NextPaintStep();

  // ---- state ----
  int Width() const { return width_; }
  int Height() const { return height_; }
  int Resolution() const { return resolution_; }
  bool Inverted() const { return inverted_; }
  bool ColorPlacement() const { return colorPlacement_; }
  bool GrayDisplay() const { return grayDisplay_; }
  /// Page values, Width() x Height(), top row first; empty without a page.
  const std::vector<std::int16_t>& Page() const { return page_; }
  /// Red, green, blue, 0 per pixel.
  const std::vector<std::uint8_t>& ColorLayer() const { return colorLayer_; }
  /// Blue, green, red, 0 per pixel, PageRect() sized.
  const std::vector<std::uint8_t>& ScreenImage() const { return screenImage_; }
  FilmRect PageRect() const { return pageRect_; }
  double ScreenScale() const { return screenScale_; }
  const std::vector<FilmRect>& FilmCells() const { return filmCells_; }
  const std::vector<FilmRect>& ScreenCells() const { return screenCells_; }
  const std::vector<FilmRect>& PreviewRects() const { return previewRects_; }
  std::size_t SelectedCell() const { return selectedCell_; }
  int FlashCounter() const { return flashCounter_; }
  const std::wstring& LayoutFolder() const { return layoutFolder_; }
  const std::wstring& Title() const { return title_; }
  const std::wstring& Subtitle() const { return subtitle_; }
  const std::wstring& FooterLeft() const { return footerLeft_; }
  const std::wstring& FooterCentre() const { return footerCentre_; }
  const std::wstring& FooterRight() const { return footerRight_; }
  std::int16_t Background() const;
  std::uint8_t BackgroundByte() const { return inverted_ ? 255 : 0; }

  /// Set by a right click that leaves the selection on the pan base cell; the main window
  /// reads and clears it.
  bool PanBaseCellCleared = false;
  std::uint16_t PanBaseCell = 0;
  /// Labels collected by placements; emptied only by the main window.
  std::vector<SNumTextInfo> NumberLabels;
  std::vector<SPaSignNumInfo> PanSignLabels;

  static constexpr int kFlashSteps = 6;
  static constexpr int kFlashOnMs = 900;
  static constexpr int kFlashOffMs = 200;

 private:
  /// ImportLayoutFile; cellRequired false takes a file that makes no cell too.
  LayoutImport AddLayoutFile(const std::wstring& path, bool cellRequired);
  bool RenderBand(int firstRow, int rows, const std::wstring* texts, const int* heights,
                  const FilmTextAlign* aligns, int count);
  void StartCells(bool preview);
  void FinishCells(bool preview);
  /// The page part changed: the next RenderScreen makes its screen pixels again.
  void MarkChanged(const FilmRect& part);
  void MarkAllChanged() { MarkChanged(FilmRect{0, 0, width_, height_}); }
  /// Page pixel i as shown on screen and in the BMP export: blue, green, red, 0.
  void ShownPixel(std::size_t i, std::uint8_t* out) const;
  std::size_t PixelIndex(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  std::unique_ptr<FilmTextRaster> raster_;
  bool colorPlacement_ = false;
  bool grayDisplay_ = false;
  FilmColorSource colorSource_;
  int width_ = 0;
  int height_ = 0;
  int resolution_ = 0;
  std::wstring layoutFolder_;
  std::vector<FPLayout> layouts_;
  std::vector<FilmRect> screenCells_;
  std::vector<FilmRect> filmCells_;
  FilmRect pageRect_;
  double screenScale_ = 0;
  std::size_t selectedCell_ = 0;
  std::vector<std::int16_t> page_;
  std::vector<std::uint8_t> colorLayer_;
  std::vector<std::uint8_t> screenImage_;
  std::vector<FilmRect> changed_;  ///< page parts not yet rendered to the screen image
  bool headerCurrent_ = false;     ///< the header band shows title_ and subtitle_
  std::wstring title_, subtitle_;
  std::wstring footerLeft_, footerCentre_, footerRight_;
  int flashCounter_ = 0;
  std::vector<FilmRect> previewRects_;
  bool inverted_ = false;
};
