/*
 * Shows a form for a new implant, checks what was entered and stores it in the library through the
 * caller's record. Opening fits the label column to the language and lists the brands; choosing a
 * brand lists its diameters. OnAdd checks names, then numbers, then ranges, and leaves the record
 * untouched until all have passed. Library and Result are borrowed and must outlive the dialog; if
 * either is null, adding ends in the failure message. A refused or failed add leaves the form
 * open, and a stored one closes it with IDOK.
 */
#include "implant/ui/CImplantAddDlg.h"

#include <algorithm>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "basics/ImplantSize.h"
#include "basics/LanguageText.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "implant/CImplantLib.h"
#include "implant/ui/DialogKeys.h"
#include "platform/ui/CXColourPicker.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"

using zect::zil::ImplantRecord;

namespace {

QLineEdit* AddEdit(QWidget* dialog, int controlId, const QRect& rect) {
  auto* edit = new QLineEdit(dialog);
  plat::SetControlId(edit, controlId);
  edit->setGeometry(rect);
  return edit;
}

// Editable, so a name the library does not hold can be typed; NoInsert keeps the Enter key from
// adding that text to the list.
QComboBox* AddCombo(QWidget* dialog, int controlId, const QRect& rect) {
  auto* combo = new QComboBox(dialog);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  plat::SetControlId(combo, controlId);
  combo->setGeometry(rect);
  return combo;
}

}  // namespace

CImplantAddDlg::CImplantAddDlg(zect::zil::CImplantLib* library, ImplantRecord* result,
                               plat::WindowBase* parent)
    : plat::Dialog(IDD, parent), Library(library), Result(result) {
  setWindowTitle(QString::fromUtf8("新建植入体"));
  setFixedSize(340, 300);
  // Labels must share one left edge and width, and at least one must exist: FitLabels measures the
  // column by the first of them.
  const auto label = [this](int id, const char* text, int y) {
    QLabel* added = AddStatic(this, id, QString::fromUtf8(text));
    added->setGeometry(12, y, kLabelWidth, 24);
    Labels.push_back(added);
  };
  const auto unit = [this](int id, int y) {
    AddStatic(this, id, QStringLiteral("mm"))->setGeometry(292, y, 36, 24);
  };
  label(3002, "品牌:", 12);
  BrandCombo = AddCombo(this, kBrandId, QRect(126, 12, 200, 24));
  label(3005, "直径:", 44);
  DiameterCombo = AddCombo(this, kDiameterId, QRect(126, 44, 200, 24));
  label(3013, "种植体:", 76);
  ModelEdit = AddEdit(this, kModelId, QRect(126, 76, 200, 24));
  label(3014, "咬合直径:", 108);
  OcclusalEdit = AddEdit(this, kOcclusalId, QRect(126, 108, 160, 24));
  unit(1235, 108);
  label(3019, "顶端直径:", 140);
  ApicalEdit = AddEdit(this, kApicalId, QRect(126, 140, 160, 24));
  unit(1236, 140);
  label(1015, "长度:", 172);
  LengthEdit = AddEdit(this, kLengthId, QRect(126, 172, 160, 24));
  unit(1197, 172);
  label(3033, "颜色:", 204);
  Colour = new plat::CXColourPicker(this, kColourId);
  Colour->setGeometry(126, 204, 80, 24);
  AddButton(this, kAddId, QString::fromUtf8("添加"))->setGeometry(226, 256, 100, 30);
  // The activated signal comes from a user's choice, so refilling the list in code does not run
  // OnBrandChanged.
  connect(BrandCombo, QOverload<int>::of(&QComboBox::activated), this, [this] { OnBrandChanged(); });
  MapCommand(kAddId, [this] { OnAdd(); });
}

CImplantAddDlg::~CImplantAddDlg() = default;

void CImplantAddDlg::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  // Has to follow the language texts, since the widths are measured from them.
  FitLabels();
  FillBrandList();
  OcclusalEdit->setText(QString::number(OcclusalDiameter));
  ApicalEdit->setText(QString::number(ApicalDiameter));
  LengthEdit->setText(QString::number(ImplantLength));
}

// Works from the present width, so it can run at every opening. With a widest label of 150 the
// shift is 150 - 110 = 40: fields at x 126 go to 166 and the dialog grows from 340 to 380. A later
// language that fits 110 gives -40 and moves everything back.
void CImplantAddDlg::FitLabels() {
  // The widest label of the language sets the column; what lies right of it moves along.
  int widest = 0;
  for (const QLabel* label : Labels) widest = std::max(widest, label->sizeHint().width());
  const int shift = std::max(widest, kLabelWidth) - Labels.front()->width();
  if (shift == 0) return;
  // Read before anything is resized: it divides what moves from what stays.
  const int columnEnd = Labels.front()->geometry().right();
  // Direct children only: a nested widget, such as the edit line inside a combo, is placed
  // relative to its parent and moves with it.
  for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
    if (child->x() > columnEnd) child->move(child->x() + shift, child->y());
  for (QLabel* label : Labels) label->resize(label->width() + shift, label->height());
  setFixedSize(width() + shift, height());
}

void CImplantAddDlg::keyPressEvent(QKeyEvent* event) {
  if (!SwallowCloseKeys(event)) plat::Dialog::keyPressEvent(event);
}

// If the library is absent or the listing fails, both lists keep what they had.
void CImplantAddDlg::FillBrandList() {
  int count = 0;
  zect::zil::ManufacturerRecord* first = nullptr;
  if (!Library || Library->ListManufacturers(count, first) != 0) return;
  BrandCombo->clear();
  for (int i = 0; i < count; ++i)
    BrandCombo->addItem(QString::fromStdWString(first[i].ManufacturerName));
  // Qt selects the first item added to an empty combo; -1 undoes that, so no brand is taken
  // without a choice.
  BrandCombo->setCurrentIndex(-1);
  DiameterCombo->clear();
}

// The first diameter added becomes the selected one. A failed listing keeps the diameters shown
// before.
void CImplantAddDlg::OnBrandChanged() {
  if (!Library || BrandCombo->currentIndex() < 0) return;
  int count = 0;
  zect::zil::ProductLineRecord* first = nullptr;
  if (Library->ListProductLines(count, first, BrandCombo->currentText().toStdWString()) != 0) return;
  DiameterCombo->clear();
  for (int i = 0; i < count; ++i)
    DiameterCombo->addItem(QString::fromStdWString(first[i].ProductLineName));
}

void CImplantAddDlg::ShowBox(const wchar_t* key) {
  plat::MessageBox(GetSafeHwnd(), LoadLangString(key), std::wstring(), MB_OK);
}

// Stops at the first entry that fails, so one message is shown at a time.
void CImplantAddDlg::OnAdd() {
  if (BrandCombo->currentText().isEmpty()) return ShowBox(L"ID_MSG_CHANGSHANGMING");
  if (DiameterCombo->currentText().isEmpty()) return ShowBox(L"ID_MSG_DIAMETER");
  if (ModelEdit->text().isEmpty()) return ShowBox(L"ID_MSG_IMPLANT_I");
  bool numbers[3] = {false, false, false};
  const double occlusal = OcclusalEdit->text().trimmed().toDouble(&numbers[0]);
  const double apical = ApicalEdit->text().trimmed().toDouble(&numbers[1]);
  const double length = LengthEdit->text().trimmed().toDouble(&numbers[2]);
  QLineEdit* edits[3] = {OcclusalEdit, ApicalEdit, LengthEdit};
  for (int i = 0; i < 3; ++i) {
    if (numbers[i]) continue;
    plat::MessageBox(GetSafeHwnd(), QStringLiteral("Please enter a number."), QString(), MB_OK);
    edits[i]->setFocus();
    return;
  }
  // Kept before the range check, so the members hold the last readable numbers even when these are
  // refused.
  OcclusalDiameter = occlusal;
  ApicalDiameter = apical;
  ImplantLength = length;
  // "nan" and "inf" read as numbers; neither is inside the range.
  using implant_size::InRange;
  if (!InRange(apical) || !InRange(occlusal) || !InRange(length)) return ShowBox(L"ID_MSG_IMPLANT_DEM");
  if (!Library || !Result) return ShowBox(L"ID_MSG_ADD_IMPLANT_FAIL");
  // From here the caller's record is changed, even if AddImplant then fails. The library dialog
  // can still use it to refill its lists, because a name it does not find there falls back to the
  // first item.
  Result->OcclusalDiameter = occlusal;
  Result->ApicalDiameter = apical;
  Result->ImplantLength = length;
  Result->ImplantColor = static_cast<int32_t>(Colour->GetColour());
  Result->DataFilepath.clear();
  Result->ModelNumber = ModelEdit->text().toStdWString();
  Result->ProductLine.ProductLineName = DiameterCombo->currentText().toStdWString();
  Result->ProductLine.Manufacturer.ManufacturerName = BrandCombo->currentText().toStdWString();
  if (Library->AddImplant(Result) != 0) return ShowBox(L"ID_MSG_ADD_IMPLANT_FAIL");
  ShowBox(L"ID_MSG_ADD_IMPLANT_OK");
  ModelEdit->clear();
  FillBrandList();
  EndDialog(IDOK);
}
