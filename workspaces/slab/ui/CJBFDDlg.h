#pragma once
// The magnifier window (dialog 225): borderless, 202 x 202, showing the pointed neighbourhood
// three times enlarged with the data set's window/level.
#include "platform/ui/Dialog.h"
#include "workspaces/slab/MagnifierRegion.h"

class CImageShowButton;
class vtkImageData;

class CJBFDDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 225;
  static constexpr int kPicture = 1395;

  explicit CJBFDDlg(plat::WindowBase* parent = nullptr);
  ~CJBFDDlg() override;

  /// Builds the picture around cell ij of image; returns its pixel count (181 x 181 for a full
  /// neighbourhood), or 1 when no memory was obtained. The caller hides the window below 26.
  int ShowRegion(vtkImageData* image, const int ij[2], int level, int window);
  /// Hands the picture to the button and draws it. Returns 0.
  int Redraw();
  CImageShowButton* GetPicture() const { return picture_; }
  int GetPictureWidth() const { return region_.width; }
  int GetPictureHeight() const { return region_.height; }

 protected:
  void OnInitDialog() override;

 private:
  CImageShowButton* picture_;
  MagnifierPicture region_;
};
