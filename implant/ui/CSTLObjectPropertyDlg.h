#pragma once
// The material of one surface object (dialog 237): its controls load from the object's
// property; Apply (1) writes a new property built from the controls into the object and
// tells the main window (UM_STL_OBJECT_CHANGED, index, 2); Close (2) hides the dialog.
// Sliders keep the range 0..100: values shown x 100 are capped at 1.0. The dialog edits an
// object, not a row: a delete before it moves the object up and Apply still finds it.
#include <vtkSmartPointer.h>

#include <cstdint>

#include "platform/ui/Dialog.h"

class QCheckBox;
class QComboBox;
class QSlider;
class CStlObject;
class StlObjectList;
class vtkProperty;
namespace plat {
class CXColourPicker;
}

class CSTLObjectPropertyDlg : public plat::Dialog {
 public:
  static constexpr UINT IDD = 237;
  static constexpr int kInterpolationId = 1409, kRepresentationId = 1410, kOpacityId = 1411;
  static constexpr int kShadingId = 1335, kPointSizeId = 1412, kStippleRepeatId = 1415;
  static constexpr int kStipplePatternId = 1414, kLineWidthId = 1413, kLightingId = 1338;
  static constexpr int kFrontCullingId = 1336, kBackCullingId = 1337, kColourId = 1420;
  static constexpr int kAmbientId = 1416, kAmbientColourId = 1421, kDiffuseId = 1417;
  static constexpr int kDiffuseColourId = 1422, kSpecularId = 1418, kSpecularPowerId = 1419;
  static constexpr int kSpecularColourId = 1423, kEdgeColourId = 1424, kEdgeVisibilityId = 1339;

  CSTLObjectPropertyDlg(plat::WindowBase* parent, StlObjectList& objects, HWND mainWindow);
  ~CSTLObjectPropertyDlg() override;

  /// Edits the object at index from now on; the controls take property's values (none: they
  /// keep theirs).
  void Load(int index, vtkProperty* property);
  /// Where the edited object is in the list now; -1 when none.
  int Index() const;
  /// The object is about to be deleted: when it is the edited one the dialog edits nothing
  /// and hides.
  void Forget(const CStlObject* object);
  /// A new property with the controls' values (unshown members at VTK's defaults).
  vtkSmartPointer<vtkProperty> PropertyFromControls() const;

 protected:
  void OnInitDialog() override;
  /// Apply: the edited object, wherever it is now, takes the property (with render objects).
  void OnOK() override;
  void OnCancel() override { EndDialog(IDCANCEL); }

 private:
  QSlider* Slider(int controlId) const;
  QCheckBox* Box(int controlId) const;
  plat::CXColourPicker* Picker(int controlId) const;

  StlObjectList& objects_;
  HWND mainWindow_;
  uint64_t object_ = 0;  ///< the edited object's serial; 0 for none
};
