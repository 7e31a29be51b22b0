#pragma once
// Controls of the option pages, each a direct child of its page carrying its control id
// (so the page's language texts reach it).
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSlider;
class QWidget;

/// A horizontal trackbar with positions minPos..maxPos.
QSlider* AddSlider(QWidget* page, int controlId, int minPos, int maxPos);
QCheckBox* AddCheck(QWidget* page, int controlId, const QString& text);
/// A combo box with fixed items; editable ones also take typed text.
QComboBox* AddCombo(QWidget* page, int controlId, const QStringList& items, bool editable);
QLineEdit* AddEdit(QWidget* page, int controlId);
/// A read-only edit, as the 3D page's memory size.
QLineEdit* AddReadOnlyEdit(QWidget* page, int controlId);
