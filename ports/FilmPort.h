#pragma once
// The film page as the main window and the composers of view images reach it, and the
// route of a view to the film (or the image database).

struct FilmColorSource;
struct FilmImageItem;
struct FilmLinkedCells;
class FilmPage;

/// The film page.
class IFilmPage {
 public:
  virtual ~IFilmPage() = default;
  virtual void SetInvertedBackground(bool inverted) = 0;
  /// Re-applies the page's language texts.
  virtual void ApplyLanguage() {}

  // What the composers of view images use.
  /// True while a print job runs or when the page has no film canvas: images are refused.
  virtual bool IsFilmBusy() const { return true; }
  /// The patient line of the film header from the loaded study.
  virtual void UpdatePatientInfo() {}
  /// Places the item into the selected cell and moves the selection on; false when refused.
  virtual bool AddFilmImage(const FilmImageItem& item) { return false; }
  /// The linked pan base, panoramic and cross-section cells; null without a page.
  virtual FilmLinkedCells* LinkedCells() { return nullptr; }
  /// The film sheet (labels, pan base cell, colour source); null while the canvas is not made.
  virtual FilmPage* Canvas() { return nullptr; }
  /// Set by each successful adjustment; returns it and clears it.
  virtual bool TakeLayoutChanged() { return false; }
  /// Forwarded to the canvas when it exists.
  virtual void SetColorPlacement(bool on) {}
  virtual void SetGrayDisplay(bool on) {}
  virtual void SetColorSource(FilmColorSource&& source) {}
};

/// Putting a view on the film or sharing it (UM_VIEW_EXPORT).
class IViewExport {
 public:
  virtual ~IViewExport() = default;
  /// viewId: the sending view; share: to the image database instead of the film.
  virtual void SendViewToFilm(int viewId, bool share) = 0;
};
