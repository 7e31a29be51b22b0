#pragma once
// Putting views on the film: the main window's handler of a view's snapshot and share
// buttons picks the image a view shows, crops it to what the view shows, burns in the
// view's measurements and hands it with its texts and labels to the film print page. Keeps
// what links the pan base view, the panoramic view and the cross-section grid on the film.
// UI thread only.
#include <vtkSmartPointer.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/ports/MainWindowParts.h"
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
  /// Shares columns x rows pixels (top row first) with the image database; true on success.
  std::function<bool(const std::int16_t* pixels, int columns, int rows, const std::wstring& label,
                     bool is3D)>
      share;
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
  /// Forgets every linked image: section lines, number labels, flags and cells.
  void ResetFilmComposer();

  /// The measurements of view viewId burnt into pixels (image's copy, top row first); their
  /// labels into MeasureLabelList.
  void DrawMeasureOverlays(int viewId, vtkImageData* image, std::int16_t* pixels);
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
  void PrepareLinkedViews();
  void PlaceOnFilm(const FilmImageItem& item);
  void Message(const wchar_t* key) const;

  FilmComposerLinks links_;
  vtkSmartPointer<vtkMatrix4x4> panBaseAxesCopy_;
};
