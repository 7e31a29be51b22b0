/*
 * Shows the planted implants as a list beside the data of the chosen one, and lets the user
 * recolour, show, hide, resize or export them. The implant manager reached through MainWindow
 * holds the data, and the dialog works on it by index. RefreshList rebuilds the rows and
 * OnSelChange follows the user's choice; for a chosen implant both go through ShowImplant, then
 * UpdateControls and a repaint. Edits go to the manager or the implant's display property, after
 * which AfterAppearanceChange notifies the main window and renders. While MainWindow is null the
 * list stays empty.
 */
#include "implant/ui/CImplantListDlg.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

#include <vtkPolyData.h>
#include <vtkProperty.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>

#include "basics/ImplantSize.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "ports/MainWindowPort.h"
#include "ports/View3DPort.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "basics/ui/FileDialogs.h"
#include "implant/ImplantManager.h"
#include "implant/ui/CImplantLibDlg.h"
#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/CXColourPicker.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"
#include "widgets/vtkZeImpToothRepresentation3D.h"

namespace {

const std::wstring kDashes(81, L'-');
// The label column; the values start 2 px right of it.
constexpr int kLabelX = 128, kLabelWidth = 60;
// Where the brand and the model are painted (95 x 20, right of their labels).
const QRect kBrandRect(QPoint(190, 38), QPoint(285, 58));
const QRect kModelRect(QPoint(190, 68), QPoint(285, 88));

QLineEdit* AddEdit(QWidget* dialog, int controlId, const QRect& rect) {
  auto* edit = new QLineEdit(dialog);
  plat::SetControlId(edit, controlId);
  edit->setGeometry(rect);
  edit->setEnabled(false);
  return edit;
}

std::wstring Wide(const std::u16string& text) { return plat::Utf16ToWide(text); }

/// The text right-aligned in at least `width` characters (as "%*ls": longer text stays whole).
std::wstring RightAligned(const std::wstring& text, size_t width) {
  // A text of 2 characters in a width of 4 gets 2 leading blanks. The size test must come first,
  // as the unsigned subtraction would wrap for a longer text.
  return text.size() >= width ? text : std::wstring(width - text.size(), L' ') + text;
}

/// One row of the export; every field at least its width, none cut.
std::wstring ExportRow(int number, const SImplantData& r) {
  // The first snprintf only measures: 11.5 needs 7 characters, two blanks and "11.50", and a
  // longer number raises the count. A negative result means failure and leaves the field empty.
  const int digits = std::snprintf(nullptr, 0, "%7.2f", r.ImplantLength);
  std::string length(digits > 0 ? static_cast<size_t>(digits) : 0, '\0');
  std::snprintf(length.data(), length.size() + 1, "%7.2f", r.ImplantLength);
  return L" | " + RightAligned(std::to_wstring(number), 2) + L" | " +
         RightAligned(Wide(r.ModelNumber), 14) + L" | " + std::wstring(length.begin(), length.end()) +
         L" mm | " + RightAligned(Wide(r.ProductLineName), 14) + L" | " +
         RightAligned(Wide(r.ManufacturerName), 14) + L" |";
}

}  // namespace

CImplantListDlg::CImplantListDlg(CImplantLibDlg& library, plat::WindowBase* parent)
    : plat::Dialog(IDD, parent), Library(library) {
  setWindowTitle(QString::fromUtf8("种植体列表"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(380, 300);
  List = new QListWidget(this);
  plat::SetControlId(List, kListId);
  List->setGeometry(10, 10, 100, 280);
  const auto group = [this](int id, const char* text, const QRect& rect) {
    auto* box = new QGroupBox(QString::fromUtf8(text), this);
    plat::SetControlId(box, id);
    box->setGeometry(rect);
  };
  const auto label = [this](int id, const char* text, int y) {
    QLabel* added = AddStatic(this, id, QString::fromUtf8(text));
    added->setGeometry(kLabelX, y, kLabelWidth, 20);
    Labels.push_back(added);
  };
  // Notes the x a control has at construction. FitLabelColumn adds its shift to this x and not to
  // the current one, so repeated language changes do not push the controls further and further
  // right.
  const auto value = [this](QWidget* widget) {
    ValueColumn.emplace_back(widget, widget->x());
    return widget;
  };
  group(1238, "种植体信息", QRect(118, 10, 254, 150));
  label(1203, "品牌:", 38);
  // The brand field is hidden, as is the model field below: paintEvent draws both texts in their
  // place, and the fields carry the same text under their control ids.
  value(AddEdit(this, kBrandId, QRect(190, 38, 100, 20)))->hide();
  label(1204, "直径:", 98);
  value(AddEdit(this, kDiameterId, QRect(190, 98, 100, 22)));
  label(1205, "型号:", 68);
  value(AddEdit(this, kModelId, QRect(190, 68, 100, 20)))->hide();
  label(1208, "长度:", 128);
  value(AddEdit(this, kLengthId, QRect(190, 128, 100, 22)));
  QLabel* millimetres = AddStatic(this, 0, QStringLiteral("mm"));
  millimetres->setGeometry(296, 128, 30, 20);
  value(millimetres);
  group(1249, "外观", QRect(118, 168, 254, 80));
  label(1250, "颜色:", 192);
  ColourPicker = new plat::CXColourPicker(this, kColourId);
  ColourPicker->setGeometry(190, 190, 80, 24);
  value(ColourPicker);
  ShowHide = new QButtonGroup(this);
  const std::pair<int, const char*> radios[] = {{kShowId, "显示"}, {kHideId, "隐藏"}};
  int x = 128;
  for (const auto& [id, text] : radios) {
    auto* radio = new QRadioButton(QString::fromUtf8(text), this);
    radio->setGeometry(x, 220, 90, 22);
    BindButton(id, radio);
    ShowHide->addButton(radio, id);
    x += 100;
  }
  AddButton(this, kExportId, QString::fromUtf8("导出"))->setGeometry(118, 258, 100, 30);
  AddButton(this, kChangeId, QString::fromUtf8("更改"), true)->setGeometry(272, 258, 100, 30);
  GetDlgItem(kChangeId)->setEnabled(false);

  // Qt emits this for changes made by code as well as by the user, which is why RefreshList and
  // ShowImplant block the list's signals while they touch it.
  connect(List, &QListWidget::currentRowChanged, this, [this] { OnSelChange(); });
  MapCommand(kShowId, [this] { OnShowHide(true); });
  MapCommand(kHideId, [this] { OnShowHide(false); });
  MapCommand(kExportId, [this] { OnExport(); });
  MapCommand(kChangeId, [this] { OnChange(); });
  MapMessage(UM_COLOUR_CHANGED, [this](WPARAM w, LPARAM l) { return OnColourChanged(w, l); });
}

CImplantListDlg::~CImplantListDlg() = default;

void CImplantListDlg::OnInitDialog() {
  ApplyLanguage();
  RefreshList();
  UpdateControls();
}

void CImplantListDlg::ApplyLanguage() {
  ApplyDialogLanguage(this, IDD);
  FitLabelColumn();
}

void CImplantListDlg::FitLabelColumn() {
  // The widest label of the language sets the column; the values, painted ones too, follow it.
  int widest = kLabelWidth;
  for (const QLabel* label : Labels) widest = std::max(widest, label->sizeHint().width());
  // Not negative, as widest starts at kLabelWidth. A widest label of 85 px gives a shift of 25,
  // and the diameter field moves from x 190 to 215.
  ValueShift = widest - kLabelWidth;
  for (QLabel* label : Labels) label->resize(widest, label->height());
  for (const auto& [widget, x] : ValueColumn) widget->move(x + ValueShift, widget->y());
  update();
}

void CImplantListDlg::RefreshList() {
  ImplantManager* implants = MainWindow ? MainWindow->GetImplantManager() : nullptr;
  {
    // Keeps OnSelChange from running on a half-built list. The inner block ends the blocking as
    // soon as the rows are complete.
    const QSignalBlocker quiet(List);
    List->clear();
    const int count = implants ? implants->Count : 0;
    for (int i = 0; i < count; ++i) {
      auto* item = new QListWidgetItem(QStringLiteral("Implant%1").arg(i + 1), List);
      item->setData(Qt::UserRole, i);
    }
  }
  if (implants && implants->Count > 0) {
    // A selected index outside the list falls back to the first implant: with 3 implants, both 4
    // and -1 show row 0.
    const int index = implants->SelectedIndex > 0 && implants->SelectedIndex < implants->Count
                          ? implants->SelectedIndex
                          : 0;
    ShowImplant(index, true);
  } else {
    // No implant (a new data set, an empty project): nothing of the last one stays shown.
    PaintedBrand.clear();
    PaintedModel.clear();
    for (int id : {kBrandId, kDiameterId, kModelId, kLengthId}) SetDlgItemText(id, QString());
    for (int id : {kDiameterId, kLengthId, kChangeId}) GetDlgItem(id)->setEnabled(false);
  }
  UpdateControls();
  update();
}

int CImplantListDlg::SelectedIndex() const {
  const QListWidgetItem* item = List->currentItem();
  return item ? item->data(Qt::UserRole).toInt() : -1;
}

// Loads the fields from the manager's record, or leaves them as they are when the index has no
// node. OnSelChange passes false for select because the list already stands on the row. The
// painted texts change here, but the repaint is left to the callers.
void CImplantListDlg::ShowImplant(int index, bool select) {
  ImplantManager* implants = MainWindow ? MainWindow->GetImplantManager() : nullptr;
  const ImplantNode* node = implants ? implants->GetNode(index) : nullptr;
  if (!node) return;
  if (select) {
    const QSignalBlocker quiet(List);
    List->setCurrentRow(index);
  }
  const SImplantData& record = node->record;
  PaintedBrand = Wide(record.ManufacturerName);
  PaintedModel = Wide(record.ModelNumber);
  SetDlgItemText(kBrandId, QString::fromStdWString(PaintedBrand));
  SetDlgItemText(kDiameterId, QString::fromStdWString(Wide(record.ProductLineName)));
  SetDlgItemText(kModelId, QString::fromStdWString(PaintedModel));
  SetDlgItemText(kLengthId, QString::asprintf("%0.2f", record.ImplantLength));
  const QSignalBlocker quiet(ShowHide);
  ShowHide->button(record.Visible ? kShowId : kHideId)->setChecked(true);
  // The colour is read from the display property and not from the record, because OnColourChanged
  // writes it only there. VTK's 0..1 components become bytes by truncation: 1.0 gives 255, 0.5
  // gives 127.
  double rgb[3];
  node->CrownRep->GetProperty()->GetColor(rgb);
  ImplantColorValue = RGB(static_cast<BYTE>(rgb[0] * 255), static_cast<BYTE>(rgb[1] * 255),
                          static_cast<BYTE>(rgb[2] * 255));
  ColourPicker->SetColour(ImplantColorValue);
  // An id of -1 marks a generic implant, whose size may be edited; for the others the fields only
  // show the size.
  const bool generic = record.ImplantID == -1;
  for (int id : {kDiameterId, kLengthId, kChangeId}) GetDlgItem(id)->setEnabled(generic);
}

// The choice is stored in the manager, so the next RefreshList returns to the same implant as long
// as its index is still valid.
void CImplantListDlg::OnSelChange() {
  const int index = SelectedIndex();
  if (index >= 0) {
    ShowImplant(index, false);
    if (ImplantManager* implants = MainWindow ? MainWindow->GetImplantManager() : nullptr)
      implants->SelectedIndex = index;
  }
  UpdateControls();
  update();
}

// Covers the controls that need no more than a chosen row. The size fields and the change button
// also depend on the kind of implant and are set by ShowImplant and RefreshList.
void CImplantListDlg::UpdateControls() {
  ImplantManager* implants = MainWindow ? MainWindow->GetImplantManager() : nullptr;
  const bool enabled = implants && implants->Count > 0 && SelectedIndex() >= 0;
  for (int id : {kColourId, kShowId, kHideId, kExportId}) GetDlgItem(id)->setEnabled(enabled);
}

void CImplantListDlg::paintEvent(QPaintEvent* event) {
  plat::Dialog::paintEvent(event);
  QPainter painter(this);
  QFont font(QStringLiteral("Arial"));
  font.setPixelSize(18);
  font.setWeight(QFont::Normal);
  painter.setFont(font);
  // A COLORREF holds blue in its high byte, so 0xFF0000 is pure blue, not red.
  painter.setPen(plat::ColorFromColorref(0xFF0000));
  const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
  painter.drawText(kBrandRect.translated(ValueShift, 0), flags,
                   QString::fromStdWString(PaintedBrand));
  painter.drawText(kModelRect.translated(ValueShift, 0), flags,
                   QString::fromStdWString(PaintedModel));
}

void CImplantListDlg::AfterAppearanceChange() {
  if (!MainWindow) return;
  plat::PostMessage(MainWindow->Window()->GetSafeHwnd(), UM_IMPLANTS_CHANGED, 0, 0);
  if (I3DViewControl* view = MainWindow->Get3DViewControl()) view->Render();
}

LRESULT CImplantListDlg::OnColourChanged(WPARAM colour, LPARAM pickerId) {
  ImplantManager* implants = MainWindow ? MainWindow->GetImplantManager() : nullptr;
  ImplantNode* node = implants && SelectedIndex() >= 0 ? implants->GetNode(SelectedIndex()) : nullptr;
  if (!node || pickerId != kColourId) return 0;
  ImplantColorValue = static_cast<COLORREF>(colour);
  // How the implant is drawn changes; the library colour in its record stays.
  node->CrownRep->GetProperty()->SetColor(GetRValue(ImplantColorValue) / 255.0,
                                          GetGValue(ImplantColorValue) / 255.0,
                                          GetBValue(ImplantColorValue) / 255.0);
  AfterAppearanceChange();
  return 0;
}

void CImplantListDlg::OnShowHide(bool visible) {
  ImplantManager* implants = MainWindow ? MainWindow->GetImplantManager() : nullptr;
  if (!implants || SelectedIndex() < 0) return;
  implants->SetImplantVisible(SelectedIndex(), visible);
  AfterAppearanceChange();
}

// Reads both fields, refuses unusable numbers, stops if nothing has changed, has the library
// dialog build the new body, hands it to the manager and shows the result. Each early return
// leaves the implant as it was.
void CImplantListDlg::OnChange() {
  ImplantManager* implants = MainWindow ? MainWindow->GetImplantManager() : nullptr;
  const int index = SelectedIndex();
  ImplantNode* node = implants && index >= 0 ? implants->GetNode(index) : nullptr;
  if (!node) return;
  bool numbers[2] = {false, false};
  // QString::toFloat follows the C locale whatever the language of the dialog: "4.5" is a number,
  // while "4,5" is not and leads to the message box.
  const float d = GetDlgItemText(kDiameterId).toFloat(&numbers[0]);
  const float length = GetDlgItemText(kLengthId).toFloat(&numbers[1]);
  // The range every implant size keeps: no tube is made for a size that is not above 0, and
  // a larger one would be drawn across the jaw.
  const auto usable = [](bool number, float value) { return number && implant_size::MakesBody(value); };
  if (!usable(numbers[0], d) || !usable(numbers[1], length)) return ShowBox(L"ID_MSG_IMPLANT_DEM");
  // The record's value is narrowed to float first, since 4.1 as a double and 4.1 as a float are
  // not equal. A gap under 0.001 counts as unchanged.
  const auto differs = [](double a, float b) { return std::fabs(static_cast<float>(a) - b) >= 0.001f; };
  const SImplantData& record = node->record;
  // Both ends are compared with the one typed diameter, because the new body gets it at both. A
  // generic implant with 4.0 at the occlusal and 3.0 at the apical end is therefore rebuilt when
  // 4.0 is typed.
  if (!differs(record.OcclusalDiameter, d) && !differs(record.ApicalDiameter, d) &&
      !differs(record.ImplantLength, length))
    return;
  // GetSelectedModel on the next line reads what this call sets up, so the two must stay in this
  // order.
  Library.SetGenericImplant(d, d, length, 0xFF0000, true);
  const vtkSmartPointer<vtkPolyData> model = ImplantManager::PlantingModel(Library.GetSelectedModel());
  implants->ResizeImplant(index, model, d, length,
                          plat::WideToUtf16(GetDlgItemText(kDiameterId).toStdWString()));
  AfterAppearanceChange();
  RefreshList();
}

std::string CImplantListDlg::ExportBytes() const {
  ImplantManager* implants = MainWindow ? MainWindow->GetImplantManager() : nullptr;
  std::wstring text = L"\r\n" + kDashes;
  const int count = implants ? implants->Count : 0;
  for (int i = 0; i < count; ++i) {
    const ImplantNode* node = implants->GetNode(i);
    if (!node) break;
    text += L"\r\n" + ExportRow(i + 1, node->record) + L"\r\n" + kDashes;
  }
  const std::u16string units = plat::WideToUtf16(text);
  // The mark and the fixed order of low byte, then high byte make the output little-endian on
  // whatever machine runs this: "A" (0x0041) becomes 41 00. A character beyond 16 bits is two
  // units and so takes four bytes.
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : units) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

bool CImplantListDlg::ExportTo(const std::wstring& path) const {
  // Binary mode matters: the text already holds its carriage returns, and a line-end translation
  // would insert single bytes between the 2-byte units.
  std::ofstream out(plat::WideToUtf8(path), std::ios::binary | std::ios::trunc);
  if (!out) return false;
  const std::string bytes = ExportBytes();
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a full disk may show up only here; good() is asked afterwards
  // for that reason.
  out.close();
  return out.good();
}

void CImplantListDlg::ShowBox(const wchar_t* key) {
  plat::MessageBox(GetSafeHwnd(), LoadLangString(key), std::wstring(), MB_OK);
}

void CImplantListDlg::OnExport() {
  ImplantManager* implants = MainWindow ? MainWindow->GetImplantManager() : nullptr;
  // Tested before the file dialog, so nobody is asked for a name when there is nothing to write.
  if (!implants || implants->Count <= 0) return ShowBox(L"ID_MSG_IMPLANT_LIST_NONE");
  // A name typed without an extension is saved as a ".txt" file.
  const std::optional<std::wstring> path =
      AskSaveFile(this, L"Implant List Files (*.txt)|*.txt||", L".txt",
                  LoadLangString(L"IDD201_Title") + L"_" + StudyInfo.PatientName + L".txt");
  if (!path) return;
  if (!ExportTo(*path)) ShowBox(L"ID_MSG_IMPLANT_LIST_EXPORT_FAIL");
}
