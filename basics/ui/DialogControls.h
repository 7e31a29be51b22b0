#pragma once
// Building blocks of the small dialogs: controls that carry their ids, and sizes
// given in dialog units.
#include <QSize>

class QLabel;
class QPushButton;
class QString;
class QWidget;
namespace plat {
class Dialog;
}

/// A static text with a control id.
QLabel* AddStatic(QWidget* dialog, int controlId, const QString& text);
/// A push button whose clicks arrive at the dialog as the command controlId.
QPushButton* AddButton(plat::Dialog* dialog, int controlId, const QString& text,
                       bool isDefault = false);
/// Dialog units (a quarter of the average character width across, an eighth of the
/// character height down) in pixels for the widget's font.
QSize DialogUnitsToPixels(const QWidget* widget, int widthUnits, int heightUnits);
