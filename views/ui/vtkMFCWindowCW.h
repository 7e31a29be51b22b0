#pragma once
// The window of one cell of the cross-section grid: its own render window with a 2D image
// actor showing a cross-section through a window/level table, the section number, the grey
// value under the cursor and the side letters "B" and "L". Input is routed like the view
// window's, except: keys all reach the interactor, measurement clicks carry lParam 0, the
// wheel moves the grid pane's scroll position, and there is no panoramic seek, oblique tool,
// airway seed, lens or occlusion pick. Its view id is always 3083.
#include <string>

#include <vtkCollection.h>
#include <vtkImageActor.h>
#include <vtkImageData.h>
#include <vtkSmartPointer.h>
#include <vtkTextActor.h>

#include "platform/ui/VtkViewHost.h"
#include "views/ViewPickInfo.h"

class ChildWnd;
class vtkCollection;
class vtkGenericOpenGLRenderWindow;
class vtkImageActor;
class vtkImageData;
class vtkTextActor;

class vtkMFCWindowCW : public plat::VtkViewHost {
 public:
  /// parent is the grid cell; the window fills the cell.
  vtkMFCWindowCW(plat::WindowBase* parentCell, int cellIndex, int columns, int rows, int mode);
  ~vtkMFCWindowCW() override;

  /// Attaches a render window with the cell's renderer; sized to the parent cell.
  void SetRenderWindow(vtkGenericOpenGLRenderWindow* window);

  /// Shows a cross-section: centred, mapped through a window/level table (window at least
  /// 0.00001; inverse video when the page's panorama is inverted); the mapping filter goes
  /// into collection. Null img changes nothing.
  void SetImage(vtkImageData* img, double window, double level, int sectionNumber, int curveIndex,
                vtkCollection* collection);
  /// Corner texts and side labels; an empty text hides. Nothing for a cell of at most
  /// 1 x 1 pixel.
  void SetValueText(const std::wstring& text);
  void SetIndexText(const std::wstring& text);
  void SetRightLabel(const std::wstring& text);
  void SetLeftLabel(const std::wstring& text);
  void SetInteractionMode(int mode) { mode_ = mode; }
  int GetInteractionMode() const { return mode_; }

  void ClearHandleWidgets();
  void HideLineActors();
  void ClearWidgets();
  /// Writes the cell's picture, records it in the image index and opens it.
  void SaveSnapshot();

  /// The grey value under the pick record's world point, kNoGreyValue for none.
  double GreyValueAtPick() const;

  int GetViewId() const { return 3083; }
  int GetCellIndex() const { return cellIndex_; }
  int GetSectionNumber() const { return sectionNumber_; }
  int GetCurveIndex() const { return curveIndex_; }
  vtkImageData* GetImage() const { return image_; }
  vtkRenderer* GetRenderer() const { return renderer_; }
  vtkImageActor* GetImageActor() const { return imageActor_; }
  vtkTextActor* GetIndexTextActor() const { return indexText_; }
  vtkTextActor* GetValueTextActor() const { return valueText_; }
  vtkTextActor* GetRightLabelActor() const { return rightLabel_; }
  vtkTextActor* GetLeftLabelActor() const { return leftLabel_; }
  vtkCollection* GetHandleWidgets() const { return handleWidgets_; }
  vtkCollection* GetLineActors() const { return lineActors_; }
  vtkCollection* GetWidgets() const { return widgets_; }
  const ViewPickInfo& GetPickInfo() const { return pick_; }
  ViewPickInfo& GetPickInfo() { return pick_; }
  const double* GetLastClickPoint() const { return lastClick_; }

 protected:
  bool event(QEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void OnMouseMove();
  void OnLeftButtonDown();
  void OnRightButtonDown();
  void OnMouseWheel(int delta);
  void FillPick(int x, int y, vtkRenderer* poked);
  bool HasUsableSize() const;
  /// The section number and side letters of SetImage, set without a frame of their own.
  void SetCellTexts();
  ChildWnd* GetPane() const;
  HWND PageHandle() const;
  HWND MainHandle() const;
  HWND AppHandle() const;

  int cellIndex_;
  int columns_;
  int rows_;
  int mode_;
  int sectionNumber_ = -1;
  int curveIndex_ = 0;
  vtkSmartPointer<vtkImageData> image_;  // counted: the grey value reads it later
  vtkSmartPointer<vtkRenderer> renderer_;
  vtkSmartPointer<vtkTextActor> indexText_;
  vtkSmartPointer<vtkTextActor> valueText_;
  vtkSmartPointer<vtkTextActor> rightLabel_;
  vtkSmartPointer<vtkTextActor> leftLabel_;
  vtkSmartPointer<vtkImageActor> imageActor_;
  vtkSmartPointer<vtkCollection> handleWidgets_;
  vtkSmartPointer<vtkCollection> lineActors_;
  vtkSmartPointer<vtkCollection> widgets_;
  ViewPickInfo pick_;
  double lastClick_[3] = {0, 0, 0};
};
