/*
 * Shows and changes how the two jaws of the occlusion scene are drawn. UpdateControls copies the
 * scene's state into the controls, and OnApply writes the controls back and renders; until then a
 * picked colour or a moved slider changes nothing in the view. The scene is asked for through a
 * callback at each use and not kept, so it may come and go between calls. In the arrays, index 0
 * is the upper jaw and 1 the lower.
 */
#include "implant/ui/CJawPropertyDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QSlider>

#include <vtkActor.h>
#include <vtkProperty.h>

#include "basics/ui/DialogControls.h"
#include "implant/OcclusionScene.h"
#include "implant/ui/ColourRefs.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/CXColourPicker.h"
#include "platform/ui/ControlId.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"
#include "widgets/vtkZeImplant3DHandleWidget.h"

CJawPropertyDlg::CJawPropertyDlg(plat::WindowBase* parent, std::function<OcclusionScene*()> scene,
                                 std::function<void()> render)
    : plat::Dialog(IDD, parent), scene_(std::move(scene)), render_(std::move(render)) {
  setWindowTitle(QStringLiteral("Jaws"));
  setWindowFlags(Qt::Tool);
  auto* layout = new QVBoxLayout(this);
  const char* titles[2] = {"Upper jaw", "Lower jaw"};
  const int showIds[2] = {kUpperShowId, kLowerShowId};
  const int colourIds[2] = {kUpperColourId, kLowerColourId};
  const int clearIds[2] = {kUpperClearId, kLowerClearId};
  for (int j = 0; j < 2; ++j) {
    auto* group = new QGroupBox(QString::fromUtf8(titles[j]), this);
    auto* grid = new QGridLayout(group);
    show_[j] = new QCheckBox(QStringLiteral("Show"), group);
    plat::SetControlId(show_[j], showIds[j]);
    colour_[j] = new plat::CXColourPicker(this, colourIds[j]);
    colour_[j]->setParent(group);
    clear_[j] = new QSlider(Qt::Horizontal, group);
    plat::SetControlId(clear_[j], clearIds[j]);
    grid->addWidget(show_[j], 0, 0);
    grid->addWidget(colour_[j], 0, 1);
    grid->addWidget(clear_[j], 1, 0, 1, 2);
    layout->addWidget(group);
  }
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(AddButton(this, kApplyId, QStringLiteral("Apply")));
  buttons->addWidget(AddButton(this, IDCANCEL, QStringLiteral("Close")));
  layout->addLayout(buttons);
  MapCommand(kApplyId, [this] { OnApply(); });
  // The message is answered without acting on it: a new colour waits in its picker until OnApply
  // reads it.
  MapMessage(UM_COLOUR_CHANGED, [](WPARAM, LPARAM) -> LRESULT { return 0; });
}

CJawPropertyDlg::~CJawPropertyDlg() = default;

void CJawPropertyDlg::OnInitDialog() {
  for (QSlider* slider : clear_) {
    slider->setRange(0, 10);
    slider->setTickInterval(1);
    slider->setTickPosition(QSlider::TicksBelow);
  }
  UpdateControls();
}

void CJawPropertyDlg::UpdateControls() {
  OcclusionScene* scene = scene_ ? scene_() : nullptr;
  // The search takes in nested children too. Close is left out so that the panel can still be shut
  // when there is no scene.
  for (QWidget* child : findChildren<QWidget*>()) {
    if (plat::ControlId(child) != IDCANCEL) child->setEnabled(scene != nullptr);
  }
  if (!scene) return;
  show_[0]->setChecked(scene->SurfaceActor->GetVisibility());
  show_[1]->setChecked(scene->JawWidget->GetEnabled());
  vtkProperty* properties[2] = {scene->SurfaceActor->GetProperty(), scene->JawRep->GetProperty()};
  for (int j = 0; j < 2; ++j) {
    colour_[j]->SetColour(ColourRefFromRgb(properties[j]->GetColor()));
    // The slider runs against opacity: opacity 1 gives 0, and 0.25 gives 7.5, cut to 7. In the
    // other direction OnApply turns a slider value of 3 into opacity 0.7.
    clear_[j]->setValue(static_cast<int>(10 - properties[j]->GetOpacity() * 10));
  }
}

void CJawPropertyDlg::OnApply() {
  OcclusionScene* scene = scene_ ? scene_() : nullptr;
  if (!scene) return;
  vtkProperty* properties[2] = {scene->SurfaceActor->GetProperty(), scene->JawRep->GetProperty()};
  for (int j = 0; j < 2; ++j) {
    double rgb[3];
    RgbFromColourRef(colour_[j]->GetColour(), rgb);
    properties[j]->SetColor(rgb);
    properties[j]->SetOpacity(1 - clear_[j]->value() / 10.0);
  }
  scene->SurfaceActor->SetVisibility(show_[0]->isChecked());
  // A VTK widget reports an error when it is switched without an interactor, so the check box has
  // no effect until there is one.
  if (scene->JawWidget->GetInteractor()) scene->JawWidget->SetEnabled(show_[1]->isChecked());
  if (render_) render_();
}
