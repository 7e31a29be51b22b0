/*
 * Lists the planted implants in a grid and gives the chosen one the implant picked in the library
 * dialog. OnInitDialog refills the grid from the manager at each opening, and FillRow stores the
 * implant's index in its row. A click reaches OnGridNotify, which enables the replace button if
 * GetChosenIndex finds an implant; OnOK then updates the manager, the row and the main window's
 * list, and closes the dialog. Without MainWindow the grid shows no implants.
 */
#include "implant/ui/CImplantReplaceDlg.h"

#include <QGroupBox>
#include <QPushButton>

#include "basics/LanguageText.h"
#include "ports/MainWindowPort.h"
#include "basics/ui/DialogControls.h"
#include "implant/ImplantManager.h"
#include "implant/ui/CImplantLibDlg.h"
#include "implant/ui/CZeDataGrid.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/ControlId.h"

namespace {

constexpr COLORREF kGridText = 0xB86E03;

// The first three bytes are red, green and blue; the fourth is not used.
COLORREF ColourOf(const uint8_t bytes[4]) { return RGB(bytes[0], bytes[1], bytes[2]); }

}  // namespace

CImplantReplaceDlg::CImplantReplaceDlg(CImplantLibDlg* library)
    : plat::Dialog(IDD, library), Library(library) {
  setWindowTitle(QString::fromUtf8("种植体替换"));
  setFixedSize(560, 400);
  auto* group = new QGroupBox(QString::fromUtf8("已种植列表"), this);
  plat::SetControlId(group, kGroupId);
  group->setGeometry(10, 8, 540, 340);
  AddButton(this, IDOK, QString::fromUtf8("替换"), true)->setGeometry(330, 358, 100, 30);
  AddButton(this, IDCANCEL, QString::fromUtf8("关闭"))->setGeometry(450, 358, 100, 30);
  Grid = new zect::zdg::CZeDataGrid(0);
  Grid->setParent(this);  // placed when first opened, owned from the start: freed unopened too
  MapMessage(WM_NOTIFY, [this](WPARAM w, LPARAM l) { return OnGridNotify(w, l); });
}

CImplantReplaceDlg::~CImplantReplaceDlg() = default;

void CImplantReplaceDlg::OnInitDialog() {
  SetWindowText(QString::fromStdWString(LoadLangString(L"ID_IMPLANTREPLACE_DLG_TITLE")));
  SetDlgItemText(kGroupId, QString::fromStdWString(LoadLangString(L"ID_IMPLANTREPLACE_DLG_LIST")));
  SetDlgItemText(IDOK, QString::fromStdWString(LoadLangString(L"ID_IMPLANTREPLACE_DLG_REPLACE")));
  SetDlgItemText(IDCANCEL, QString::fromStdWString(LoadLangString(L"ID_IMPLANTREPLACE_DLG_CLOSE")));
  // The grid window and its headers are made at the first opening only; later openings find them
  // here and just refill the rows.
  if (!Grid->GetGridWidget()) {
    Grid->Create(GetDlgItem(kGroupId)->geometry().adjusted(10, 20, -10, -20), this);
    Grid->CreateGrid(kGridId, 100, 24, 100, 5, 1, 0, 0x8825);
    Grid->SetRowHeight(0, 32);
    Grid->SetCellColors(0xFFFFFF, kGridText);
    Grid->SetSelectionColors(0xC0C0C0, kGridText);
    const wchar_t* headers[] = {L"ID_IMPLANT_NUMBER", L"ID_IMPLANT_MODEL", L"ID_IMPLANT_LEN",
                                L"ID_IMPLANT_COLOR", L"ID_IMPLANT_DIAMETER"};
    for (int column = 0; column < 5; ++column) Grid->SetItemText(0, column, LoadLangString(headers[column]));
  }
  ImplantManager* implants = MainWindow ? MainWindow->GetImplantManager() : nullptr;
  PlantedCount = implants ? implants->Count : 0;
  // Row 0 is the header, hence the + 1. Three implants give 100 rows with the rest blank; 120
  // implants give 121 rows.
  Grid->SetRows(std::max(PlantedCount + 1, 100), PlantedCount);
  // The grid outlives one opening, so the rows of the last one are blanked first. Item data 0
  // marks a row without an implant.
  for (int row = 1; row < Grid->GetRowCount(); ++row) {
    for (int column = 0; column < 5; ++column) Grid->SetItemText(row, column, {});
    Grid->SetItemData(row, 0, 0);
    Grid->SetItemColors(row, 3, 0xFFFFFF, kGridText);
  }
  for (int index = 0; index < PlantedCount; ++index) {
    Grid->SetItemText(index + 1, 0, L"Implant" + std::to_wstring(index + 1));
    FillRow(index + 1, index);
  }
  Grid->SetFocusCell(-1, -1);
  Grid->Refresh();
  GetDlgItem(IDOK)->setEnabled(false);
}

// Row and index are separate, since a sorted grid may show implant 0 in row 5. The index is stored
// plus one so that 0 can mean an empty row; GetChosenIndex takes the one off again, turning data 3
// into index 2 and an empty row into -1.
void CImplantReplaceDlg::FillRow(int row, int index) {
  ImplantManager* implants = MainWindow ? MainWindow->GetImplantManager() : nullptr;
  const ImplantNode* node = implants ? implants->GetNode(index) : nullptr;
  if (!node) return;
  const SImplantData& record = node->record;
  Grid->SetItemData(row, 0, index + 1);
  Grid->SetItemText(row, 1, plat::Utf16ToWide(record.ModelNumber));
  Grid->SetItemText(row, 2, QString::asprintf("%.2f", record.ImplantLength).toStdWString());
  Grid->SetItemColors(row, 3, ColourOf(record.ImplantColor), kGridText);
  Grid->SetItemText(row, 4, plat::Utf16ToWide(record.ProductLineName));
}

int CImplantReplaceDlg::GetChosenIndex() const {
  int row = -1, column = -1;
  Grid->GetFocusCell(row, column);
  if (row <= 0 || column < 0 || PlantedCount <= 0) return -1;
  // The row carries its implant, wherever a header sort has moved it.
  const LPARAM index = Grid->GetItemData(row, 0) - 1;
  return index >= 0 && index < PlantedCount ? static_cast<int>(index) : -1;
}

LRESULT CImplantReplaceDlg::OnGridNotify(WPARAM wParam, LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (wParam == kGridId && header && header->code == NM_CLICK)
    GetDlgItem(IDOK)->setEnabled(GetChosenIndex() != -1);
  return 1;
}

void CImplantReplaceDlg::OnOK() {
  const int index = GetChosenIndex();
  ImplantManager* implants = MainWindow ? MainWindow->GetImplantManager() : nullptr;
  if (index < 0 || !implants) return;
  // The manager has to be updated before FillRow, which reads the record back from it. The focus
  // row is fetched separately because index is not a row number.
  implants->UpdateFromLibrary(index, Library->GetPreviewPolyData());
  int row = -1, column = -1;
  Grid->GetFocusCell(row, column);
  FillRow(row, index);
  Grid->Refresh();
  // MainWindow needs no test of its own here: implants came from it and is not null.
  MainWindow->RefreshImplantList();
  EndDialog(IDOK);
}
