#pragma once
// The picture of one film sheet on the film print page: a child control that paints the
// screen image of its FilmPage, frames the cells (the selected one green), flashes a layout
// preview, redraws the bands sharply, and takes clicks on cells. Every page operation is the
// model's; this control adds the window, its paint, mouse and timer.
#include <QPoint>
#include <QRect>

#include <functional>
#include <memory>

#include "platform/ui/Window.h"
#include "print/FilmPage.h"

class QPrinter;

class CFilmPrint : public plat::Window {
 public:
  static constexpr int kControlId = 2000;
  static constexpr UINT kFlashTimer = 101;

  explicit CFilmPrint(std::unique_ptr<FilmTextRaster> raster = MakeQtFilmTextRaster());
  ~CFilmPrint() override;

  /// Makes the control a visible child of parent at rect (parent's client coordinates).
  bool Create(const QRect& rect, plat::WindowBase* parent, int controlId);

  FilmPage& Model() { return page_; }
  const FilmPage& Model() const { return page_; }

  /// A new page shown in the control's current client area.
  bool CreatePage(int width, int height, int resolution);
  void ClearPage() { page_.ClearPage(); }
  bool ClearCell(const FilmRect& rect) { return page_.ClearCell(rect); }
  bool ClearSelectedCell() { return page_.ClearSelectedCell(); }
  /// Rebuilds the screen image and repaints.
  void RenderScreen();
  bool SetHeader(const std::wstring& title, const std::wstring& subtitle) {
    return page_.SetHeader(title, subtitle);
  }
  bool SetFooter(const std::wstring& left, const std::wstring& centre, const std::wstring& right) {
    return page_.SetFooter(left, centre, right);
  }
  void ClearTexts() { page_.ClearTexts(); }
  void SetInverted(bool on) { page_.SetInverted(on); }
  void SetColorPlacement(bool on) { page_.SetColorPlacement(on); }
  void SetGrayDisplay(bool on) { page_.SetGrayDisplay(on); }
  void SetColorSource(FilmColorSource source) { page_.SetColorSource(std::move(source)); }
  /// Selects the cell and repaints; an index past the cells changes nothing.
  void SelectCell(std::size_t index);

  bool AddCellRect(double left, double top, double right, double bottom, bool preview) {
    return page_.AddCellRect(left, top, right, bottom, preview);
  }
  bool ApplyGridLayout(int rows, int columns, bool preview);
  bool ApplyGridLayoutByName(const std::wstring& name, bool preview);
  bool ApplyLayout(std::size_t index, bool preview);
  bool ApplyLayoutByName(const std::wstring& name, bool preview);
  std::vector<std::wstring> GetLayoutNames() const { return page_.GetLayoutNames(); }
  LayoutImport ImportLayoutFile(const std::wstring& path) { return page_.ImportLayoutFile(path); }
  bool LoadLayoutFolder(const std::wstring& folder) { return page_.LoadLayoutFolder(folder); }
  void ClearLayouts() { page_.ClearLayouts(); }

  bool PlaceImageInSelectedCell(const FilmImageItem& item) {
    return page_.PlaceImageInSelectedCell(item);
  }
  bool PlaceImage(const FilmRect& cell, const FilmImageItem& item) {
    return page_.PlaceImage(cell, item);
  }

  bool ExportBmp(const std::wstring& path) const { return page_.ExportBmp(path); }
  bool WriteFilmDicom(const std::wstring& path) const { return page_.WriteFilmDicom(path); }
  bool ExportDicom(const std::wstring& path) const { return page_.ExportDicom(path); }
  /// Asks for a printer (no page range, no selection) and prints the grey page; false when
  /// the user cancels or printing fails.
  bool PrintToPrinter();

  /// Called after each paint with what it showed (for whoever watches the flashing).
  std::function<void(const FilmPaintStep&)> OnPaintStep;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void OnTimer(UINT timerId) override;

 private:
  void AfterCells(bool applied, bool preview);

  FilmPage page_;
};
