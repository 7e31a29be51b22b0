/*
 * Copies a VTK property into a column of controls and builds a new property back from them. Load
 * remembers the object by its serial and fills the controls; OnOK finds the object again through
 * Index, gives it the result of PropertyFromControls and tells the main window. The controls
 * themselves hold the edited values between these steps, so nothing reaches the object before
 * Apply. Forget has to run while the object still exists, because it reads the object's serial.
 */
#include "implant/ui/CSTLObjectPropertyDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QSlider>

#include <vtkProperty.h>
#include <vtkSmartPointer.h>

#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "implant/StlObjectList.h"
#include "implant/ui/ColourRefs.h"
#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/CXColourPicker.h"
#include "platform/ui/ControlId.h"

namespace {

int Position(double value) { return static_cast<int>(value * 100); }

}  // namespace

// Builds each control with its numeric id, which is the only link to it afterwards: Load and
// PropertyFromControls fetch controls by id and keep no pointers. A control added here therefore
// needs a line in both of them.
CSTLObjectPropertyDlg::CSTLObjectPropertyDlg(plat::WindowBase* parent, StlObjectList& objects,
                                             HWND mainWindow)
    : plat::Dialog(IDD, parent), objects_(objects), mainWindow_(mainWindow) {
  setWindowTitle(QStringLiteral("Material"));
  // Qt hides a visible window when its flags change, so this is set here, before the dialog is
  // first shown.
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* layout = new QGridLayout(this);
  int row = 0;
  // Puts caption and control side by side and moves on one row; the final value of row is where
  // the buttons go.
  auto addRow = [&](const char* caption, QWidget* control) {
    layout->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
    layout->addWidget(control, row++, 1);
  };
  auto combo = [&](int id, QStringList items) {
    auto* box = new QComboBox(this);
    box->addItems(items);
    plat::SetControlId(box, id);
    return box;
  };
  // One range serves both the scaled values and the unscaled stipple values.
  auto slider = [&](int id) {
    auto* bar = new QSlider(Qt::Horizontal, this);
    bar->setRange(0, 100);
    plat::SetControlId(bar, id);
    return bar;
  };
  auto box = [&](int id, const char* text) {
    auto* check = new QCheckBox(QString::fromUtf8(text), this);
    plat::SetControlId(check, id);
    return check;
  };
  // The order of the items is the meaning: the item index is stored as VTK's constant, where flat,
  // Gouraud and Phong are 0, 1 and 2, and points, wireframe and surface are 0, 1 and 2. Reordering
  // or translating into another order would change what Apply writes.
  addRow("Interpolation", combo(kInterpolationId, {"Flat", "Gouraud", "Phong"}));
  addRow("Representation", combo(kRepresentationId, {"Points", "Wireframe", "Surface"}));
  addRow("Opacity", slider(kOpacityId));
  // A check box carries its own text, so the caption column stays empty.
  addRow("", box(kShadingId, "Shading"));
  addRow("Point size", slider(kPointSizeId));
  addRow("Line stipple repeat", slider(kStippleRepeatId));
  addRow("Line stipple pattern", slider(kStipplePatternId));
  addRow("Line width", slider(kLineWidthId));
  addRow("", box(kLightingId, "Lighting"));
  addRow("", box(kFrontCullingId, "Front-face culling"));
  addRow("", box(kBackCullingId, "Back-face culling"));
  addRow("Colour", new plat::CXColourPicker(this, kColourId));
  addRow("Ambient", slider(kAmbientId));
  addRow("Ambient colour", new plat::CXColourPicker(this, kAmbientColourId));
  addRow("Diffuse", slider(kDiffuseId));
  addRow("Diffuse colour", new plat::CXColourPicker(this, kDiffuseColourId));
  addRow("Specular", slider(kSpecularId));
  addRow("Specular power", slider(kSpecularPowerId));
  addRow("Specular colour", new plat::CXColourPicker(this, kSpecularColourId));
  addRow("Edge colour", new plat::CXColourPicker(this, kEdgeColourId));
  addRow("", box(kEdgeVisibilityId, "Edge visibility"));
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(AddButton(this, IDOK, QStringLiteral("Apply"), true));
  buttons->addWidget(AddButton(this, IDCANCEL, QStringLiteral("Close")));
  // The button row spans both columns; adding it to the grid also hands its ownership over, as it
  // was made without a parent.
  layout->addLayout(buttons, row, 0, 1, 2);
  // A pick only shows in the button; Apply reads it. The colour is VTK's: it sets the ambient,
  // diffuse and specular colours, which Apply writes after it, so a colour pick takes them
  // along (otherwise they would put back what the colour set).
  MapMessage(UM_COLOUR_CHANGED, [this](WPARAM colour, LPARAM pickerId) -> LRESULT {
    // Picks in the other four pickers stay where they were made.
    if (pickerId != kColourId) return 0;
    for (int id : {kAmbientColourId, kDiffuseColourId, kSpecularColourId})
      Picker(id)->SetColour(static_cast<COLORREF>(colour));
    return 0;
  });
}

CSTLObjectPropertyDlg::~CSTLObjectPropertyDlg() = default;

void CSTLObjectPropertyDlg::OnInitDialog() { ApplyDialogLanguage(this, IDD); }

// The cast is unchecked, here and in the next two methods: the id must be one the constructor gave
// to a control of that type.
QSlider* CSTLObjectPropertyDlg::Slider(int id) const {
  return static_cast<QSlider*>(GetDlgItem(id));
}
QCheckBox* CSTLObjectPropertyDlg::Box(int id) const {
  return static_cast<QCheckBox*>(GetDlgItem(id));
}
plat::CXColourPicker* CSTLObjectPropertyDlg::Picker(int id) const {
  return static_cast<plat::CXColourPicker*>(GetDlgItem(id));
}

// Searches the list for the stored serial on each call, so the answer follows deletions and moves.
// A serial of 0 means no object and ends the loop before its first step.
int CSTLObjectPropertyDlg::Index() const {
  for (int i = 0; object_ != 0 && i < objects_.Count(); ++i)
    if (objects_.At(i)->Serial == object_) return i;
  return -1;
}

// Clearing the serial makes Index return -1, so a later Apply has nothing to write to. For any
// other object the dialog stays as it is.
void CSTLObjectPropertyDlg::Forget(const CStlObject* object) {
  if (!object || object->Serial != object_) return;
  object_ = 0;
  ShowWindow(SW_HIDE);
}

// The serial is taken before the property is tested, so a null property still switches the edited
// object while the controls keep the previous values.
void CSTLObjectPropertyDlg::Load(int index, vtkProperty* property) {
  const CStlObject* object = objects_.At(index);
  object_ = object ? object->Serial : 0;
  if (!property) return;
  static_cast<QComboBox*>(GetDlgItem(kInterpolationId))
      ->setCurrentIndex(property->GetInterpolation());
  static_cast<QComboBox*>(GetDlgItem(kRepresentationId))
      ->setCurrentIndex(property->GetRepresentation());
  Slider(kOpacityId)->setValue(Position(property->GetOpacity()));
  Box(kShadingId)->setChecked(property->GetShading());
  Slider(kPointSizeId)->setValue(Position(property->GetPointSize()));
  // The two stipple values are whole numbers in VTK and go in and out without the factor of 100.
  Slider(kStippleRepeatId)->setValue(property->GetLineStippleRepeatFactor());
  Slider(kStipplePatternId)->setValue(property->GetLineStipplePattern());
  Slider(kLineWidthId)->setValue(Position(property->GetLineWidth()));
  Box(kLightingId)->setChecked(property->GetLighting());
  Box(kFrontCullingId)->setChecked(property->GetFrontfaceCulling());
  Box(kBackCullingId)->setChecked(property->GetBackfaceCulling());
  // VTK mixes this colour from the ambient, diffuse and specular colours, weighted by their
  // coefficients: with ambient 0, diffuse 1 and specular 0 it equals the diffuse colour.
  Picker(kColourId)->SetColour(ColourRefFromRgb(property->GetColor()));
  Slider(kAmbientId)->setValue(Position(property->GetAmbient()));
  Picker(kAmbientColourId)->SetColour(ColourRefFromRgb(property->GetAmbientColor()));
  Slider(kDiffuseId)->setValue(Position(property->GetDiffuse()));
  Picker(kDiffuseColourId)->SetColour(ColourRefFromRgb(property->GetDiffuseColor()));
  Slider(kSpecularId)->setValue(Position(property->GetSpecular()));
  Slider(kSpecularPowerId)->setValue(Position(property->GetSpecularPower()));
  Picker(kSpecularColourId)->SetColour(ColourRefFromRgb(property->GetSpecularColor()));
  Picker(kEdgeColourId)->SetColour(ColourRefFromRgb(property->GetEdgeColor()));
  Box(kEdgeVisibilityId)->setChecked(property->GetEdgeVisibility());
}

// Mirrors Load control by control, with the scaling undone: slider 25 becomes 0.25. It changes
// neither the dialog nor the object, so the result can be used or dropped.
vtkSmartPointer<vtkProperty> CSTLObjectPropertyDlg::PropertyFromControls() const {
  auto property = vtkSmartPointer<vtkProperty>::New();
  // One buffer serves all five colours, since each VTK setter copies the three numbers out of it.
  double rgb[3];
  property->SetInterpolation(static_cast<QComboBox*>(GetDlgItem(kInterpolationId))->currentIndex());
  property->SetRepresentation(
      static_cast<QComboBox*>(GetDlgItem(kRepresentationId))->currentIndex());
  property->SetOpacity(Slider(kOpacityId)->value() / 100.0);
  property->SetShading(Box(kShadingId)->isChecked());
  property->SetPointSize(Slider(kPointSizeId)->value() / 100.0f);
  // VTK raises a repeat factor below 1 to 1, so slider position 0 has the effect of 1.
  property->SetLineStippleRepeatFactor(Slider(kStippleRepeatId)->value());
  property->SetLineStipplePattern(Slider(kStipplePatternId)->value());
  property->SetLineWidth(Slider(kLineWidthId)->value() / 100.0f);
  property->SetLighting(Box(kLightingId)->isChecked());
  property->SetFrontfaceCulling(Box(kFrontCullingId)->isChecked());
  property->SetBackfaceCulling(Box(kBackCullingId)->isChecked());
  // The colour first: the three colours set after it override what it copied into them.
  RgbFromColourRef(Picker(kColourId)->GetColour(), rgb);
  property->SetColor(rgb);
  property->SetAmbient(Slider(kAmbientId)->value() / 100.0);
  RgbFromColourRef(Picker(kAmbientColourId)->GetColour(), rgb);
  property->SetAmbientColor(rgb);
  property->SetDiffuse(Slider(kDiffuseId)->value() / 100.0);
  RgbFromColourRef(Picker(kDiffuseColourId)->GetColour(), rgb);
  property->SetDiffuseColor(rgb);
  property->SetSpecular(Slider(kSpecularId)->value() / 100.0);
  property->SetSpecularPower(Slider(kSpecularPowerId)->value() / 100.0);
  RgbFromColourRef(Picker(kSpecularColourId)->GetColour(), rgb);
  property->SetSpecularColor(rgb);
  RgbFromColourRef(Picker(kEdgeColourId)->GetColour(), rgb);
  property->SetEdgeColor(rgb);
  property->SetEdgeVisibility(Box(kEdgeVisibilityId)->isChecked());
  return property;
}

// Does not end the dialog, so several changes can be applied in turn.
void CSTLObjectPropertyDlg::OnOK() {
  // The list may have changed since the dialog was loaded: the object's place now.
  const int index = Index();
  CStlObject* object = objects_.At(index);
  // Without render objects nothing is written and no message is sent.
  if (!object || !object->HasRenderObjects) return;
  // The property goes in before the message, so the main window refreshes with the new values.
  object->SetProperty(PropertyFromControls());
  plat::SendMessage(mainWindow_, UM_STL_OBJECT_CHANGED, static_cast<WPARAM>(index), 2);
}
