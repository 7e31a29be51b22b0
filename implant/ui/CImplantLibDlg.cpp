/*
 * Shows the implant library by brand and diameter, previews the focused row and hands a chosen row
 * to the main window. LibraryRows is the copy of the library that the lists and the grid are drawn
 * from. FillBrandList, FillDiameterList and FillGrid run in that order, since each filters by what
 * the one before selected, and FillGrid then brings the preview and the buttons up to date.
 * SelectedImplant and SelectedModel must be set before Close tells the main window. While
 * importing_ is set, the library belongs to the import, and the actions that use it are held back.
 */
#include "implant/ui/CImplantLibDlg.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

#include <vtkActor.h>
#include <vtkCamera.h>
#include <vtkCellArray.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkInteractorStyleTrackballCamera.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkTubeFilter.h>

#include <filesystem>

#include "basics/ImplantSize.h"
#include "basics/LanguageText.h"
#include "ports/MainWindowPort.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "basics/ui/LanguageMessageBox.h"
#include "implant/DefaultImplantSetting.h"
#include "implant/ImplantManager.h"
#include "implant/ImplantModelFile.h"
#include "implant/ui/CImplantAddDlg.h"
#include "implant/ui/CImplantReplaceDlg.h"
#include "implant/ui/CZeDataGrid.h"
#include "implant/ui/DialogKeys.h"
#include "implant/vtkZeSTLReader.h"
#include "platform/core/MessageBus.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/TextCodec.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/VtkViewHost.h"

using zect::zil::ImplantRecord;

namespace {

constexpr int kGridFormat = 0x8825;
constexpr COLORREF kGridText = 0xB86E03;
// This table, kLabelKeys and kValueIds run in parallel: one index stands for one line of the
// default implant's box. ShowDefaultImplant names the value IDs directly, so a change to kValueIds
// has to be made there too.
constexpr int kLabelIds[] = {1190, 1191, 1192, 1193, 4097, 1197};
constexpr const wchar_t* kLabelKeys[] = {L"ID_IMPLANT_BRAND", L"ID_IMPLANT_DIAMETER",
                                         L"ID_IMPLANT_MODEL", L"ID_IMPLANT_OCC",
                                         L"ID_IMPLANT_API",   L"ID_IMPLANT_LEN"};
constexpr int kValueIds[] = {1194, 4096, 4398, 4499, 1200, 1201};

// The error_code form makes a failed query count as no file instead of throwing.
bool FileExists(const std::wstring& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(plat::NativePath(path), error);
}

QString Format2(const char* format, double value) { return QString::asprintf(format, value); }

/// Items equal ignoring case count as one name.
int FindName(const QComboBox* combo, const QString& name, Qt::CaseSensitivity sensitivity) {
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemText(i).compare(name, sensitivity) == 0) return i;
  return -1;
}

/// Adds the name unless it is listed already (ignoring case).
void AddName(QComboBox* combo, const std::wstring& name) {
  const QString text = QString::fromStdWString(name);
  // The spelling met first is the one listed: after "Abc", a row named "ABC" adds nothing.
  if (FindName(combo, text, Qt::CaseInsensitive) < 0) combo->addItem(text);
}

/// Selects the exact name when listed, else the first item.
void SelectName(QComboBox* combo, const std::wstring& name) {
  // An empty name asks for the first item; an empty list ends with no selection (-1).
  const int exact = name.empty() ? -1 : FindName(combo, QString::fromStdWString(name), Qt::CaseSensitive);
  combo->setCurrentIndex(exact >= 0 ? exact : (combo->count() > 0 ? 0 : -1));
}

/// The fields a chosen row gives the default or the selected implant (not the two IDs of its
/// product line and manufacturer).
void CopyRowFields(ImplantRecord& target, const ImplantRecord& row) {
  target.ImplantID = row.ImplantID;
  target.ModelNumber = row.ModelNumber;
  target.OcclusalDiameter = row.OcclusalDiameter;
  target.ApicalDiameter = row.ApicalDiameter;
  target.ImplantLength = row.ImplantLength;
  target.ImplantColor = row.ImplantColor;
  target.ProductLine.ProductLineName = row.ProductLine.ProductLineName;
  target.ProductLine.Manufacturer.ManufacturerName = row.ProductLine.Manufacturer.ManufacturerName;
  target.DataFilepath = row.DataFilepath;
}

/// The generic implant's tube: length along z, centred on the origin, the occlusal diameter.
vtkSmartPointer<vtkPolyData> Tube(float occlusal, float apical, float length) {
  vtkNew<vtkPoints> points;
  // Half the length goes to each side of the origin: 10 mm runs from z = -5 to 5.
  points->InsertNextPoint(0, 0, -length / 2.0);
  points->InsertNextPoint(0, 0, length / 2.0);
  vtkNew<vtkCellArray> lines;
  const vtkIdType ids[2] = {0, 1};
  lines->InsertNextCell(2, ids);
  vtkNew<vtkPolyData> line;
  line->SetPoints(points);
  line->SetLines(lines);
  vtkNew<vtkTubeFilter> tube;
  tube->SetInputData(line);
  tube->SetRadius(occlusal / 2.0);
  tube->SetRadiusFactor(apical / 2.0);
  tube->SetVaryRadiusToVaryRadiusByAbsoluteScalar();
  tube->SetNumberOfSides(15);
  tube->CappingOn();
  tube->SidesShareVerticesOn();
  tube->Update();
  auto surface = vtkSmartPointer<vtkPolyData>::New();
  // The caller gets a surface of its own, independent of the filter that made it.
  surface->DeepCopy(tube->GetOutput());
  return surface;
}

bool MakesBody(const ImplantRecord& implant) {
  return implant_size::MakesBody(implant.OcclusalDiameter, implant.ApicalDiameter,
                                 implant.ImplantLength);
}

/// Why a row of no body is refused (a text key): sizes inside the range, one of them 0, are no
/// size at all; any other lies outside the range.
const wchar_t* NoBodyMessage(const ImplantRecord& implant) {
  using implant_size::InRange;
  // Meant for a row that MakesBody has refused; it does not test that itself, and a row with good
  // sizes would get the no-size text too.
  const bool inRange = InRange(implant.OcclusalDiameter) && InRange(implant.ApicalDiameter) &&
                       InRange(implant.ImplantLength);
  return inRange ? L"ID_MSG_IMPLANT_NO_SIZE" : L"ID_MSG_IMPLANT_DEM";
}

QGroupBox* AddGroup(QWidget* dialog, int controlId, const QString& text, const QRect& rect) {
  auto* group = new QGroupBox(text, dialog);
  plat::SetControlId(group, controlId);
  group->setGeometry(rect);
  return group;
}

}  // namespace

CImplantLibDlg::CImplantLibDlg(std::wstring installRoot, std::wstring configFile,
                               plat::WindowBase* parent)
    : plat::Dialog(IDD, parent),
      InstallRoot(std::move(installRoot)),
      ConfigFile(std::move(configFile)) {
  setWindowTitle(QString::fromUtf8("种植库"));
  setFixedSize(770, 500);
  AddGroup(this, 3000, QString::fromUtf8("选择"), QRect(10, 8, 490, 88));
  AddStatic(this, 3002, QString::fromUtf8("品牌:"))->setGeometry(24, 32, 70, 24);
  BrandCombo = new QComboBox(this);
  plat::SetControlId(BrandCombo, kBrandId);
  BrandCombo->setGeometry(100, 32, 390, 24);
  AddStatic(this, 3005, QString::fromUtf8("直径:"))->setGeometry(24, 62, 70, 24);
  DiameterCombo = new QComboBox(this);
  plat::SetControlId(DiameterCombo, kDiameterId);
  DiameterCombo->setGeometry(100, 62, 390, 24);
  AddGroup(this, 3040, QString::fromUtf8("种植体"), QRect(10, 104, 490, 340));

  PreviewHost = new plat::VtkViewHost(this, kPreviewId);
  PreviewHost->setGeometry(512, 14, 248, 220);
  AddGroup(this, 4589, QString::fromUtf8("当前默认种植体"), QRect(512, 242, 248, 202));
  const char* labels[] = {"品牌:", "直径:", "型号:", "咬合尺寸:", "顶端尺寸:", "长度:"};
  for (int i = 0; i < 6; ++i) {
    AddStatic(this, kLabelIds[i], QString::fromUtf8(labels[i]))->setGeometry(522, 266 + 28 * i, 110, 24);
    AddStatic(this, kValueIds[i], QString())->setGeometry(634, 266 + 28 * i, 120, 24);
  }
  const std::pair<int, const char*> buttons[] = {{kImportId, "导入种植体库"}, {kNewId, "新建"},
                                                 {kDeleteId, "删除"},        {kSetDefaultId, "设为默认"},
                                                 {kReplaceId, "替换"},       {kAddToPlanId, "加入种植"}};
  int x = 10;
  for (const auto& [id, text] : buttons) {
    AddButton(this, id, QString::fromUtf8(text))->setGeometry(x, 456, 120, 32);
    x += 127;
  }
  Grid = new zect::zdg::CZeDataGrid(0);
  Grid->setParent(this);  // placed when first opened, owned from the start: freed unopened too
  ReplaceDialog = std::make_unique<CImplantReplaceDlg>(this);

  ModelReader = vtkSmartPointer<vtkZeSTLReader>::New();
  PreviewActor = vtkSmartPointer<vtkActor>::New();
  PreviewProperty = vtkSmartPointer<vtkProperty>::New();
  PreviewPolyData = vtkSmartPointer<vtkPolyData>::New();

  // The diameters come first, because FillGrid filters by the one just selected. Empty names
  // select the first diameter and the first row.
  connect(BrandCombo, QOverload<int>::of(&QComboBox::activated), this, [this] {
    FillDiameterList({});
    FillGrid({});
  });
  connect(DiameterCombo, QOverload<int>::of(&QComboBox::activated), this, [this] { FillGrid({}); });
  MapMessage(WM_NOTIFY, [this](WPARAM w, LPARAM l) { return OnGridNotify(w, l); });
  MapMessage(UM_IMPLANT_LIB_IMPORTED, [this](WPARAM, LPARAM) { return OnLibraryImported(); });
  MapCommand(kImportId, [this] { OnImport(); });
  MapCommand(kNewId, [this] { OnNew(); });
  MapCommand(kDeleteId, [this] { OnDelete(); });
  MapCommand(kSetDefaultId, [this] { OnSetDefault(); });
  MapCommand(kAddToPlanId, [this] { OnAddToPlan(); });
  MapCommand(kReplaceId, [this] { OnReplace(); });

  // Needs the reader and the preview surface made above: it loads the default's model and copies
  // it into the preview.
  ReadDefaultImplant();
  DefaultRead = true;
}

CImplantLibDlg::~CImplantLibDlg() {
  // Comes first, because a running import owns the connection that is closed below.
  WaitForImport();
  // Written back only when changed: an unchanged default is already in the file.
  if (DefaultRead &&
      (DefaultImplant.ImplantID != DefaultAsRead.ImplantID ||
       DefaultImplant.ModelNumber != DefaultAsRead.ModelNumber ||
       DefaultImplant.DataFilepath != DefaultAsRead.DataFilepath))
    WriteDefaultImplant();
  if (Library.IsOpen()) (void)Library.Close();
}

// Copies the whole record with all its IDs, unlike CopyRowFields. A null on either side copies
// nothing and returns false.
bool CImplantLibDlg::CopyImplantRecord(ImplantRecord* destination, const ImplantRecord* source) {
  if (!destination || !source) return false;
  *destination = *source;
  return true;
}

// --- default implant ---------------------------------------------------------------------

void CImplantLibDlg::ReadDefaultImplant() {
  // Without a config file the default keeps the values it was constructed with. It also becomes
  // the selected implant, so there is a record and a model to take before a row has been chosen.
  if (!ConfigFile.empty()) DefaultImplant = zect::zil::ReadDefaultImplant(ConfigFile);
  // The copy the destructor compares with to decide whether the file must be written.
  DefaultAsRead = DefaultImplant;
  SelectedImplant = DefaultImplant;
  SelectedModel = ModelOf(DefaultImplant);
  PreviewColor = static_cast<COLORREF>(DefaultImplant.ImplantColor);
  PreviewPolyData->DeepCopy(SelectedModel);
}

void CImplantLibDlg::WriteDefaultImplant() {
  if (ConfigFile.empty()) return;
  zect::zil::WriteDefaultImplant(ConfigFile, DefaultImplant);
  // Brings the copy level with the file, so the destructor does not write the same default again.
  DefaultAsRead = DefaultImplant;
}

void CImplantLibDlg::ShowDefaultImplant() {
  const ImplantRecord& d = DefaultImplant;
  SetDlgItemText(1194, QString::fromStdWString(d.ProductLine.Manufacturer.ManufacturerName));
  SetDlgItemText(4096, QString::fromStdWString(d.ProductLine.ProductLineName));
  SetDlgItemText(4398, QString::fromStdWString(d.ModelNumber));
  SetDlgItemText(4499, Format2("%0.2f mm", d.OcclusalDiameter));
  SetDlgItemText(1200, Format2("%0.2f mm", d.ApicalDiameter));
  SetDlgItemText(1201, Format2("%0.2f mm", d.ImplantLength));
}

// --- opening and closing ------------------------------------------------------------------

void CImplantLibDlg::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  if (!DefaultRead) return EndDialog(IDCANCEL);
  if (InstallRoot.empty()) {
    ShowBox(L"ID_MSG_INI_DIR");
    // Leaves through Close, so the main window is told of the closing even when the opening fails.
    return Close(IDCANCEL);
  }
  const std::wstring folder = InstallRoot + L"/Implant/";
  // A running import owns the scratch folder and the connection.
  if (!importing_.load()) {
    Library.SetWorkFolder(folder);
    Library.ClearTempFolder();
    if (Library.Open(folder) != 0) {
      ShowBox(Library.LastFailure() == zect::zil::CImplantLib::Failure::RunsOwnSql
                  ? L"ID_MSG_LIBRARY_RUNS_SQL"
                  : L"ID_MSG_CONNECT_DATABASE ");
      return Close(IDCANCEL);
    }
  }
  // The grid comes first: SetLabelTexts writes its headers, and FillGrid returns at once without
  // its widget. InitPreview must also precede FillGrid, because the preview of the first row needs
  // a renderer.
  CreateGrid();
  SetLabelTexts();
  ShowDefaultImplant();
  UpdateButtons();
  InitPreview();
  // FillBrandList keeps the old rows when its search fails; clearing them here stops rows of an
  // earlier opening from showing up again.
  LibraryRows.clear();
  FillBrandList(DefaultImplant.ProductLine.Manufacturer.ManufacturerName);
  FillDiameterList(DefaultImplant.ProductLine.ProductLineName);
  FillGrid(DefaultImplant.ModelNumber);
  EnableLibraryActions(!importing_.load());
}

void CImplantLibDlg::SetLabelTexts() {
  for (int i = 0; i < 6; ++i)
    SetDlgItemText(kLabelIds[i], QString::fromStdWString(LoadLangString(kLabelKeys[i]) + L": "));
  // The grid outlives a closing: its headers take the language of each opening too.
  const wchar_t* headers[] = {L"ID_IMPLANT_MODEL", L"ID_IMPLANT_LEN", L"ID_IMPLANT_COLOR",
                              L"ID_IMPLANT_DIAMETER"};
  for (int column = 0; column < 4; ++column)
    Grid->SetItemText(0, column, LoadLangString(headers[column]));
}

void CImplantLibDlg::CreateGrid() {
  if (Grid->GetGridWidget()) return;  // made at the first opening
  const QRect group = GetDlgItem(3040)->geometry();
  Grid->Create(group.adjusted(10, 20, -10, -20), this);
  Grid->CreateGrid(kGridId, 100, 24, 100, 4, 1, 0, kGridFormat);
  Grid->SetRowHeight(0, 32);
  Grid->SetCellColors(0xFFFFFF, kGridText);
  Grid->SetSelectionColors(0xC0C0C0, kGridText);
  for (int column = 0; column < 4; ++column) Grid->SetColumnWidth(column, 120);
}

void CImplantLibDlg::keyPressEvent(QKeyEvent* event) {
  if (!SwallowCloseKeys(event)) plat::Dialog::keyPressEvent(event);
}

void CImplantLibDlg::OnOK() { Close(IDOK); }
void CImplantLibDlg::OnCancel() { Close(IDCANCEL); }

// The main window gets UM_IMPLANT_CHOSEN on a cancel too, so the message tells of the closing and
// does not prove a new choice. Sent at once, it has been handled before this method goes on;
// posted, it waits in the queue. Without a linked main window the application's own is used.
void CImplantLibDlg::Close(int result, bool tellAtOnce) {
  ClosePreview();
  if (plat::WindowBase* main = MainWindow ? MainWindow->Window() : GetMainWindow()) {
    if (tellAtOnce)
      plat::SendMessage(main->GetSafeHwnd(), UM_IMPLANT_CHOSEN, 0, 0);
    else
      plat::PostMessage(main->GetSafeHwnd(), UM_IMPLANT_CHOSEN, 0, 0);
  }
  EndDialog(result);
}

void CImplantLibDlg::ShowBox(const wchar_t* key) {
  plat::MessageBox(GetSafeHwnd(), LoadLangString(key), std::wstring(), MB_OK);
}

// --- lists and grid -------------------------------------------------------------------------

void CImplantLibDlg::FillBrandList(const std::wstring& brand) {
  int count = 0;
  ImplantRecord* first = nullptr;
  // A failed search leaves the rows and the brand list as they were.
  if (Library.SearchImplants(count, first, 0, 0, 0, 0, 0, 0) != 0) return;
  // An empty library empties the lists and the grid: no deleted row may stay plantable.
  if (count > 0 && first)
    LibraryRows.assign(first, first + count);
  else
    LibraryRows.clear();
  BrandCombo->clear();
  for (const ImplantRecord& row : LibraryRows)
    AddName(BrandCombo, row.ProductLine.Manufacturer.ManufacturerName);
  SelectName(BrandCombo, brand);
}

void CImplantLibDlg::FillDiameterList(const std::wstring& productLine) {
  // Uses the brand now selected, so the brand list has to be filled before.
  const std::wstring brand = BrandCombo->currentText().toStdWString();
  DiameterCombo->clear();
  for (const ImplantRecord& row : LibraryRows)
    if (row.ProductLine.Manufacturer.ManufacturerName == brand)
      AddName(DiameterCombo, row.ProductLine.ProductLineName);
  SelectName(DiameterCombo, productLine);
}

void CImplantLibDlg::ClearGrid() {
  // Starts at 1 to keep the headers in row 0. Item data 0 marks a row that shows no implant.
  for (int row = 1; row < Grid->GetRowCount(); ++row) {
    for (int column = 0; column < 4; ++column) Grid->SetItemText(row, column, {});
    Grid->SetItemData(row, 0, 0);
    Grid->SetItemColors(row, 2, 0xFFFFFF, kGridText);
  }
  Grid->Refresh();
}

void CImplantLibDlg::FillGrid(const std::wstring& model) {
  if (!Grid->GetGridWidget()) return;
  // True while the asked-for model has still to be found.
  bool pending = !model.empty();
  const int libraryRowCount = static_cast<int>(LibraryRows.size());
  // Sized for the whole library plus the header, not for the filtered rows, and at least 100: 20
  // implants give 100 rows, 250 give 251. Beyond kGridLimit the user is told and the grid stops at
  // the limit.
  int rows = std::max(libraryRowCount + 1, 100);
  if (rows > kGridLimit + 1) {
    plat::MessageBox(GetSafeHwnd(),
                     QString::fromStdWString(LoadLangString(L"ID_MSG_OVER_LIMIT"))
                         .replace(QStringLiteral("%d"), QString::number(kGridLimit)),
                     QString(), MB_OK);
    rows = kGridLimit + 1;
  }
  Grid->SetRows(rows, std::min(libraryRowCount, kGridLimit));
  ClearGrid();
  const std::wstring brand = BrandCombo->currentText().toStdWString();
  const std::wstring diameter = DiameterCombo->currentText().toStdWString();
  ShownRowCount = 0;
  for (int index = 0; index < libraryRowCount; ++index) {
    const ImplantRecord& row = LibraryRows[index];
    if (row.ProductLine.Manufacturer.ManufacturerName != brand ||
        row.ProductLine.ProductLineName != diameter)
      continue;
    // Counts every match, including those past the last grid row, which are counted but not shown.
    const int gridRow = ++ShownRowCount;
    if (gridRow >= rows) continue;
    Grid->SetItemText(gridRow, 0, row.ModelNumber);
    // One is added so that 0 stays free for an empty row: library row 4 is stored as 5, and
    // GetGridSelectedImplant takes the one off again.
    Grid->SetItemData(gridRow, 0, index + 1);
    Grid->SetItemText(gridRow, 1, Format2("%.2f", row.ImplantLength).toStdWString());
    Grid->SetItemColors(gridRow, 2, static_cast<COLORREF>(row.ImplantColor), kGridText);
    Grid->SetItemText(gridRow, 3, row.ProductLine.ProductLineName);
    // The first row with this model takes the selection; later ones of the same name leave it
    // alone.
    if (pending && row.ModelNumber == model) {
      Grid->SelectRow(gridRow);
      Grid->SetFocusCell(gridRow, 0);
      pending = false;
    }
  }
  // No model was asked for, or it is not among the shown rows. With no rows at all, row 1 still
  // gets the focus, but its item data is 0 and so it counts as no choice.
  if (pending || model.empty()) {
    Grid->SelectRow(1);
    Grid->SetFocusCell(1, 0);
  }
  Grid->Refresh();
  UpdatePreview();
}

// Returns a copy, so the caller may refill LibraryRows and go on using the row, as OnDelete does.
// There is no result for the header, for a grid without focus or for an empty row.
std::optional<ImplantRecord> CImplantLibDlg::GetGridSelectedImplant() const {
  int row = -1, column = -1;
  Grid->GetFocusCell(row, column);
  if (row <= 0 || column < 0 || LibraryRows.empty()) return std::nullopt;
  // The row carries the library row it shows, wherever a sort has moved it.
  const LPARAM index = Grid->GetItemData(row, 0) - 1;
  if (index < 0 || index >= static_cast<LPARAM>(LibraryRows.size())) return std::nullopt;
  return LibraryRows[static_cast<size_t>(index)];
}

void CImplantLibDlg::UpdateButtons() {
  // The row buttons need both a real row and a library that is not being imported into.
  const bool chosen = GetGridSelectedImplant().has_value() && !importing_.load();
  for (int id : {kDeleteId, kReplaceId, kAddToPlanId, kSetDefaultId})
    if (QWidget* button = GetDlgItem(id)) button->setEnabled(chosen);
}

// A click moves the preview to the focused row, and a double click plants it. Notifications of
// other controls return 0 as not handled.
LRESULT CImplantLibDlg::OnGridNotify(WPARAM wParam, LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (wParam != kGridId || !header) return 0;
  if (header->code == NM_DBLCLK)
    OnAddToPlan();
  else if (header->code == NM_CLICK)
    UpdatePreview();
  return 1;
}

// --- preview --------------------------------------------------------------------------------

vtkSmartPointer<vtkPolyData> CImplantLibDlg::ReadModelFile(const ImplantRecord& implant) {
  // Null tells ModelOf to draw a tube in place of the file's model.
  if (!FileExists(implant.DataFilepath)) return nullptr;
  // The reading a merge takes models by: a model that reads as no implant of the row's sizes
  // (one in another unit would plant too small to see) draws as a tube.
  return ReadImplantModel(
      ModelReader, plat::WideToUtf8(implant.DataFilepath),
      {implant.OcclusalDiameter, implant.ApicalDiameter, implant.ImplantLength});
}

// The result is not null in any case, so callers copy it without a check. Sizes that make no body
// give an empty surface, a readable model file gives its own, and the rest become a tube.
vtkSmartPointer<vtkPolyData> CImplantLibDlg::ModelOf(const ImplantRecord& implant) {
  if (!MakesBody(implant)) return vtkSmartPointer<vtkPolyData>::New();
  if (vtkSmartPointer<vtkPolyData> model = ReadModelFile(implant)) return model;
  return Tube(static_cast<float>(implant.OcclusalDiameter), static_cast<float>(implant.ApicalDiameter),
              static_cast<float>(implant.ImplantLength));
}

// The preview changes only when all three sizes are above 0. With update set, the selected implant
// takes the sizes even then, and ModelOf gives it an empty surface if they make no body.
void CImplantLibDlg::SetGenericImplant(float occlusal, float apical, float length, COLORREF colour,
                                       bool update) {
  if (occlusal > 0 && apical > 0 && length > 0) {
    PreviewColor = colour;
    PreviewPolyData->DeepCopy(Tube(occlusal, apical, length));
  }
  if (!update) return;
  // Not a library row: the ID is -1 and the names of model and manufacturer are emptied below.
  SelectedImplant.ImplantID = -1;
  SelectedImplant.OcclusalDiameter = occlusal;
  SelectedImplant.ApicalDiameter = apical;
  SelectedImplant.ImplantLength = length;
  SelectedImplant.ImplantColor = static_cast<int32_t>(colour);
  // The mean of both diameters serves as the product line's name: 4.0 and 3.0 give "3.50".
  SelectedImplant.ProductLine.ProductLineName =
      Format2("%0.2f", (static_cast<double>(occlusal) + apical) / 2).toStdWString();
  SelectedImplant.ModelNumber.clear();
  // Must be emptied before ModelOf runs, or the model file of the implant selected before would be
  // drawn instead of the tube.
  SelectedImplant.DataFilepath.clear();
  SelectedImplant.ProductLine.Manufacturer.ManufacturerName.clear();
  SelectedModel = ModelOf(SelectedImplant);
}

void CImplantLibDlg::UpdatePreview() {
  // Runs first and in both cases, since a click may also have moved the focus to an empty row.
  UpdateButtons();
  const std::optional<ImplantRecord> row = GetGridSelectedImplant();
  if (row) {
    // The row's own model or tube, or nothing: never the surface of a row shown before.
    PreviewColor = static_cast<COLORREF>(row->ImplantColor);
    PreviewPolyData->DeepCopy(ModelOf(*row));
    ShowPreview();
  } else if (PreviewActor->GetVisibility()) {
    PreviewActor->VisibilityOff();
    PreviewHost->Render();
  }
}

void CImplantLibDlg::ShowPreview() {
  // There is no renderer before InitPreview or after ClosePreview; the colour and the surface are
  // kept for later.
  if (!PreviewRenderer) return;
  vtkNew<vtkPolyDataMapper> mapper;
  mapper->SetInputData(PreviewPolyData);
  PreviewProperty->SetColor(GetRValue(PreviewColor) / 255.0, GetGValue(PreviewColor) / 255.0,
                            GetBValue(PreviewColor) / 255.0);
  PreviewActor->SetProperty(PreviewProperty);
  PreviewActor->SetMapper(mapper);
  if (!PreviewRenderer->HasViewProp(PreviewActor)) PreviewRenderer->AddActor(PreviewActor);
  PreviewActor->VisibilityOn();
  // Fits the view to the new surface, so short and long implants both fill it; the direction the
  // user turned it to is kept.
  PreviewRenderer->ResetCamera();
  PreviewHost->Render();
  update();
}

bool CImplantLibDlg::IsPreviewShown() const {
  return PreviewRenderer && PreviewRenderer->HasViewProp(PreviewActor) &&
         PreviewActor->GetVisibility();
}

void CImplantLibDlg::InitPreview() {
  // Drops the renderer of an earlier opening, so that two do not share the host's window.
  ClosePreview();
  PreviewRenderer = vtkSmartPointer<vtkRenderer>::New();
  PreviewRenderer->SetBackground(1, 1, 1);
  PreviewRenderer->SetBackground2(0, 0, 0.3);
  PreviewRenderer->GradientBackgroundOn();
  PreviewRenderer->LightFollowCameraOn();
  PreviewRenderer->SetAmbient(0.8, 0.8, 0.8);
  PreviewRenderer->AddActor(PreviewActor);
  PreviewHost->GetRenderWindow()->AddRenderer(PreviewRenderer);
  vtkNew<vtkInteractorStyleTrackballCamera> style;
  if (vtkRenderWindowInteractor* interactor = PreviewHost->GetInteractor())
    interactor->SetInteractorStyle(style);
  PreviewHost->Render();
  vtkCamera* camera = PreviewRenderer->GetActiveCamera();
  // Looks along the x axis with z up, so a tube, which runs along z, stands upright. ResetCamera
  // then sets the distance, so the 15 matters for the direction alone.
  camera->SetViewUp(0, 0, 1);
  camera->SetPosition(15, 0, 0);
  PreviewRenderer->ResetCamera();
}

void CImplantLibDlg::ClosePreview() {
  // Makes a second call harmless, as when InitPreview follows a Close. The actor is a member and
  // outlives the renderer, ready for the next one.
  if (!PreviewRenderer) return;
  PreviewRenderer->RemoveAllViewProps();
  PreviewHost->GetRenderWindow()->RemoveRenderer(PreviewRenderer);
  PreviewRenderer = nullptr;
}

// --- buttons --------------------------------------------------------------------------------

void CImplantLibDlg::OnNew() {
  if (importing_.load()) return;
  ImplantRecord record;
  CImplantAddDlg add(&Library, &record, this);
  (void)add.DoModal();
  // Runs whatever the dialog returned. After an add, the record's names lead to the new row; after
  // a cancel they are empty and the first brand, diameter and row are selected.
  FillBrandList(record.ProductLine.Manufacturer.ManufacturerName);
  FillDiameterList(record.ProductLine.ProductLineName);
  FillGrid(record.ModelNumber);
}

void CImplantLibDlg::OnDelete() {
  // Held as a copy, so the row confirmed is the row deleted, and its names are still there for the
  // refill.
  const std::optional<ImplantRecord> row = GetGridSelectedImplant();
  if (!row || importing_.load()) return;
  if (LanguageMessageBox(GetSafeHwnd(), LoadLangString(L"ID_MSG_DELETE_IMPLANT"), std::wstring(),
                         MB_YESNO) != IDYES)
    return;
  if (Library.DeleteImplant(&*row) != 0) return ShowBox(L"ID_MSG_DELETE_IMPLANT_FAILURE");
  // Stays at the deleted row's brand and diameter as long as other rows have them; otherwise the
  // first ones are selected.
  FillBrandList(row->ProductLine.Manufacturer.ManufacturerName);
  FillDiameterList(row->ProductLine.ProductLineName);
  FillGrid({});
  ShowBox(L"ID_MSG_DELETE_IMPLANT_OK");
}

void CImplantLibDlg::OnSetDefault() {
  const std::optional<ImplantRecord> row = GetGridSelectedImplant();
  if (!row) return;
  // Written to the file at once, then copied to the implant manager, so both hold the same
  // default. Without a main window or a manager, the file and the box are still updated.
  CopyRowFields(DefaultImplant, *row);
  WriteDefaultImplant();
  if (ImplantManager* implants = MainWindow ? MainWindow->GetImplantManager() : nullptr)
    CopyImplantRecord(&implants->CurrentImplant, &DefaultImplant);
  ShowDefaultImplant();
}

void CImplantLibDlg::OnAddToPlan() {
  const std::optional<ImplantRecord> row = GetGridSelectedImplant();
  if (!row) return;
  // Refused before anything is changed, so the earlier selection stays and the dialog remains
  // open.
  if (!MakesBody(*row)) return ShowBox(NoBodyMessage(*row));
  // Record and model are set together and before Close, whose message is handled before it returns
  // and has to find the new row.
  CopyRowFields(SelectedImplant, *row);
  SelectedModel = ModelOf(*row);
  // The main window takes the row at once: the tool the button arms finds it to plant.
  Close(IDOK, true);
  if (IToolPanel* panel = MainWindow ? MainWindow->GetToolPanel() : nullptr) {
    panel->SetButtonPressed(kImplantToolButton, true);
    // The pressed button's command arms the implant tool as a click on it would.
    plat::SendMessage(MainWindow->Window()->GetSafeHwnd(), WM_COMMAND,
                      MAKEWPARAM(kImplantToolButton, BN_CLICKED), 0);
  }
}

void CImplantLibDlg::OnReplace() {
  if (importing_.load()) return;
  // The replacement takes the row's sizes and the preview of it: an implant of no body.
  const std::optional<ImplantRecord> row = GetGridSelectedImplant();
  if (row && !MakesBody(*row)) return ShowBox(NoBodyMessage(*row));
  // Passed on at each use, because the link is not yet known when the constructor makes the
  // replace dialog.
  ReplaceDialog->MainWindow = MainWindow;
  // A finished replacement closes the library as well; a cancelled one comes back to it.
  if (ReplaceDialog->DoModal() == IDOK) Close(IDOK);
}

void CImplantLibDlg::EnableLibraryActions(bool enabled) {
  for (int id : {kImportId, kNewId, kBrandId, kDiameterId})
    if (QWidget* control = GetDlgItem(id)) control->setEnabled(enabled);
  if (QWidget* grid = Grid->GetGridWidget()) grid->setEnabled(enabled);
  // The four row buttons are left to UpdateButtons, because enabling the library is not enough for
  // them: they also need a chosen row.
  UpdateButtons();
}

// Reads the library anew and starts at its first brand, diameter and row, as the earlier selection
// may no longer exist. If the dialog has not been opened yet, there is no grid and FillGrid
// returns at once.
LRESULT CImplantLibDlg::OnLibraryImported() {
  FillBrandList({});
  FillDiameterList({});
  FillGrid({});
  return 0;
}
