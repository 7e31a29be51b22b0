#pragma once
// Controls the curve and nerve lists share: radio pairs and trackbars that carry their ids.
class QButtonGroup;
class QSlider;
class QString;
class QWidget;
namespace plat {
class Dialog;
}

/// Two radio buttons exclusive between themselves only (the group's ids are the control ids);
/// their clicks arrive at the dialog as commands.
QButtonGroup* AddRadioPair(plat::Dialog* dialog, int firstId, const QString& first, int secondId,
                           const QString& second);
/// A horizontal trackbar; the dialog sets its range when it opens.
QSlider* AddTrackbar(QWidget* dialog, int controlId);
