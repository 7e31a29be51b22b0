/*
 * Builds radio pairs and sliders that already carry their control ids, so a dialog can address
 * them by number.
 */
#include "panorama/ui/ListDialogControls.h"

#include <QButtonGroup>
#include <QRadioButton>
#include <QSlider>

#include <utility>

#include "platform/ui/ControlId.h"
#include "platform/ui/Dialog.h"

QButtonGroup* AddRadioPair(plat::Dialog* dialog, int firstId, const QString& first, int secondId,
                           const QString& second) {
  // Radio buttons with the same parent exclude one another by default; a group of its own keeps
  // each pair independent.
  auto* group = new QButtonGroup(dialog);
  for (auto [id, text] : {std::pair{firstId, &first}, std::pair{secondId, &second}}) {
    auto* button = new QRadioButton(*text, dialog);
    dialog->BindButton(id, button);
    group->addButton(button, id);
  }
  return group;
}

QSlider* AddTrackbar(QWidget* dialog, int controlId) {
  auto* slider = new QSlider(Qt::Horizontal, dialog);
  slider->setSingleStep(1);
  plat::SetControlId(slider, controlId);
  return slider;
}
