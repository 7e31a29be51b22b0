#pragma once
// Putting views on the film: the main window's handler of a view's snapshot and share
// buttons picks the image a view shows, crops it to what the view shows, burns in the
// view's measurements and hands it with its texts and labels to the film print page. Keeps
// what links the pan base view, the panoramic view and the cross-section grid on the film.
// UI thread only.
#include <vtkImageData.h>
#include <vtkSmartPointer.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ports/CtPagePort.h"
#include "ports/FilmPort.h"
#include "ports/XrayPagePort.h"
#include "print/FilmImageItem.h"

class MeasureToolManager;
class vtkMatrix4x4;
class vtkRenderer;

/// What the composer reaches of the main window; each link may be empty.
struct FilmComposerLinks {
  std::function<IFilmPage*()> filmPage;
  std::function<ICtPage*()> ctPage;
  std::function<vtkRenderer*()> renderer3D;
  std::function<const MeasureToolManager*()> measurements;
  /// The main window shows its print tab.
  std::function<void()> showPrintTab;
  /// The Print menu's ruler item (32890) is ticked.
  std::function<bool()> rulerTicked;
  /// A message box with the language text of key (empty caption, OK).
  std::function<void(const wchar_t* key)> showMessage;
  /// Shares columns x rows pixels (top row first) with the image database; true on success,
  /// else `why` may say what the server did.
  std::function<bool(const std::int16_t* pixels, int columns, int rows, const std::wstring& label,
                     bool is3D, std::wstring* why)>
      share;
  /// The 2D X-ray page.
  std::function<I2DPage*()> page2D;
  /// A message box with this text (empty caption, OK).
  std::function<void(const std::wstring& text)> showText;
};

class FilmComposer : public IViewExport {
 public:
  explicit FilmComposer(FilmComposerLinks links);
  ~FilmComposer() override;

  /// UM_VIEW_EXPORT: the view's image to the film (or shared).
  void SendViewToFilm(int viewId, bool share) override;
  /// A slice, oblique, pan base, panoramic or 2D view's image in its view window.
  void ComposeSliceViewForFilm(vtkImageData* image, vtkMFCWindowZE* view, bool share, bool is2D);
  /// A capture of the 3D view.
  void Compose3DViewForFilm(bool share);
  /// The cross-section grid as one image: its cells cropped to what they show, joined row by
  /// row with the first row on top.
  void ComposeCrossSectionsForFilm(bool share);
  /// Forgets every linked image: section lines, number labels, flags and cells.
  void ResetFilmComposer();

  /// The measurements of view viewId burnt into pixels (image's copy, top row first, as
  /// many as the image has) with the brightest of them, at least 5000; their labels into
  /// MeasureLabelList.
  void DrawMeasureOverlays(int viewId, vtkImageData* image, std::int16_t* pixels);
  /// The grid cells' measurements burnt into the composite (columns x rows pixels, top row
  /// first) of the cell images in cell order; their labels into MeasureLabelList.
  void DrawCrossSectionOverlays(const std::vector<vtkSmartPointer<vtkImageData>>& cells,
                                std::int16_t* pixels, int columns, int rows);
  /// Where the sections the grid shows lie on the pan base image and on the panoramic image:
  /// one segment list and one number label each per call.
  void CollectPanBaseSections();
  void CollectPanTicks();
  /// The linked marks burnt into a composed image (pixels its copy, top row first): the
  /// panoramic curve and the section lines on the pan base image, the ticks on the panorama.
  void BurnPanCurve(vtkImageData* image, std::int16_t* pixels);
  void BurnPanBaseSections(vtkImageData* image, std::int16_t* pixels);
  void BurnPanTicks(vtkImageData* image, std::int16_t* pixels);
  /// Whether a measurement made with measureMatrix shows on the slice of sliceAxes (both
  /// row-major 4 x 4) in view viewId.
  static bool IsOnCurrentSlice(int viewId, const double* sliceAxes, const double* measureMatrix);

  std::vector<SMeasureInfo> MeasureLabelList;
  std::vector<SNumTextInfo> PanBaseNumberLabels;
  std::vector<SPaSignNumInfo> PanNumberLabels;
  std::vector<std::vector<double>> PanBaseSectionSegments;
  std::vector<std::vector<double>> PanTickSegments;

 private:
  /// The view's image in its window, by the CT page; nothing when either is missing.
  void ComposeCtView(int viewId, bool share);
  /// The panoramic image for display mode 0, the maximum image for any other; null without.
  vtkImageData* PanoramaOfMode() const;
  ICtPage* CtPage() const { return links_.ctPage ? links_.ctPage() : nullptr; }
  /// The 2D page's image in its view, rows as stored.
  void ComposeXrayView(bool share);
  void PrepareLinkedViews();
  /// The curve, section lines or ticks the linked images on the film ask of this view.
  void BurnLinkedMarks(int viewId, vtkImageData* image, std::int16_t* pixels);
  void PlaceOnFilm(const FilmImageItem& item);
  void Message(const wchar_t* key) const;
  /// Shares the pixels and tells the user how it went (why it failed, when the server said).
  void Share(const std::int16_t* pixels, int columns, int rows, const std::wstring& label,
             bool is3D) const;

  FilmComposerLinks links_;
  vtkSmartPointer<vtkMatrix4x4> panBaseAxesCopy_;
};
