/*
 * Manages the list of STL surfaces: import, export, renaming, deletion and the way to the material
 * dialog. The list widget mirrors objects_ row for row, so a row number serves as an object index,
 * and FillList has to follow each change to objects_. SelectedRow checks the choice and reports a
 * missing one itself. File and name questions, messages and the main window are reached through
 * links_, and UM_STL_OBJECT_CHANGED tells the main window of an added or removed object.
 */
#include "implant/ui/CSTLImpExpDlg.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <filesystem>

#include <vtkPolyData.h>
#include <vtkProperty.h>

#include "basics/LanguageText.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "implant/StlFileIO.h"
#include "implant/StlObjectList.h"
#include "implant/ui/CSTLObjectPropertyDlg.h"
#include "implant/vtkZeSTLReader.h"
#include "platform/core/MessageBus.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/ControlId.h"

namespace {
constexpr wchar_t kSelectObject[] = L"Please select an object!";
}

CSTLImpExpDlg::CSTLImpExpDlg(plat::WindowBase* parent, StlObjectList& objects,
                             SurfaceDialogLinks links)
    : plat::Dialog(IDD, parent),
      objects_(objects),
      links_(SurfaceDialogLinks::WithDefaults(std::move(links), this)),
      reader_(vtkSmartPointer<vtkZeSTLReader>::New()) {
  setWindowTitle(QStringLiteral("STL objects"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* layout = new QHBoxLayout(this);
  list_ = new QListWidget(this);
  plat::SetControlId(list_, kListId);
  layout->addWidget(list_);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(AddButton(this, kImportId, QStringLiteral("Import...")));
  buttons->addWidget(AddButton(this, kExportId, QStringLiteral("Export...")));
  buttons->addWidget(AddButton(this, kRenameId, QStringLiteral("Rename...")));
  buttons->addWidget(AddButton(this, kRefreshId, QStringLiteral("Refresh")));
  buttons->addWidget(AddButton(this, kMoreId, QStringLiteral("More...")));
  buttons->addWidget(AddButton(this, kDeleteId, QStringLiteral("Delete")));
  buttons->addStretch();
  layout->addLayout(buttons);

  connect(list_, &QListWidget::currentRowChanged, this, [this] { OnSelChange(); });
  MapCommand(kImportId, [this] { OnImport(); });
  MapCommand(kExportId, [this] { OnExport(); });
  MapCommand(kRenameId, [this] { OnRename(); });
  MapCommand(kRefreshId, [this] { FillList(); });
  MapCommand(kMoreId, [this] { OnMore(); });
  MapCommand(kDeleteId, [this] { OnDelete(); });
}

CSTLImpExpDlg::~CSTLImpExpDlg() = default;

void CSTLImpExpDlg::OnInitDialog() {
  ApplyLanguageTexts();
  FillList();
}

void CSTLImpExpDlg::ApplyLanguageTexts() { ApplyDialogLanguage(this, IDD); }

void CSTLImpExpDlg::FillList() {
  // Keeps the refilling from running OnSelChange while the rows are incomplete.
  const QSignalBlocker quiet(list_);
  list_->clear();
  for (int i = 0; i < objects_.Count(); ++i)
    list_->addItem(QString::fromStdWString(objects_.At(i)->Name));
}

int CSTLImpExpDlg::SelectedRow(const wchar_t* noSelection, const wchar_t* emptyList) {
  const int row = list_->currentRow();
  // Tested first, because an empty list has no current row either and would get the wrong message.
  // After a -1 the user has already been told, so callers just leave.
  if (list_->count() == 0) {
    links_.message(emptyList);
    return -1;
  }
  // In Qt the current row need not be a selected one, so both are checked.
  if (row < 0 || !list_->item(row)->isSelected()) {
    links_.message(noSelection);
    return -1;
  }
  return row;
}

// Import, export, rename and refresh are enabled whatever the row; the material dialog and
// deletion need an object that has render objects. The row is -1 when nothing is current, which
// the null test on the object has to catch.
void CSTLImpExpDlg::OnSelChange() {
  const int row = list_->currentRow();
  for (int id : {kImportId, kExportId, kRenameId, kRefreshId}) GetDlgItem(id)->setEnabled(true);
  CStlObject* object = objects_.At(row);
  const bool editable = object && object->HasRenderObjects;
  GetDlgItem(kMoreId)->setEnabled(editable);
  GetDlgItem(kDeleteId)->setEnabled(editable);
  // Once OnMore has made the material dialog, it follows the selection; before that, material_ is
  // null.
  if (editable && material_) material_->Load(row, object->Property);
}

void CSTLImpExpDlg::OnImport() {
  const std::string path = links_.chooseFile(false, std::wstring());
  std::error_code error;
  // The error_code overload keeps exists() from throwing. An empty path or a file that is not
  // there ends the import without a message.
  if (path.empty() || !std::filesystem::exists(path, error)) return;
  vtkSmartPointer<vtkPolyData> surface = ImportStlSurface(reader_, path);
  if (!surface) {
    links_.message(LoadLangString(L"ID_MESSAGE_STL_NOT_READABLE"));
    return;
  }
  // The path is UTF-8; path::wstring() would convert through the C locale and throw.
  const std::wstring title = plat::WidePath(std::filesystem::path(path).stem().string());
  const int index = objects_.AddStlObject(title, surface, true);
  FillList();
  // The last argument tells the two uses of this message apart: 1 after an object is added, 0
  // before one is removed. The index is that of the object in objects_.
  plat::SendMessage(links_.mainWindow, UM_STL_OBJECT_CHANGED, static_cast<WPARAM>(index), 1);
}

void CSTLImpExpDlg::OnExport() {
  const int row = SelectedRow(L"Please select the object for exportation!",
                              L"No object for exportation!");
  // A -1 from SelectedRow goes straight into At, so At must answer it with null; OnDelete and
  // OnMore count on the same.
  CStlObject* object = objects_.At(row);
  if (!object) return;
  const std::string path = links_.chooseFile(true, object->Name);
  if (path.empty()) return;
  if (!ExportStlSurface(object->PolyData, path))
    links_.message(LoadLangString(L"ID_MESSAGE_STL_NOT_WRITTEN"));
}

void CSTLImpExpDlg::OnRename() {
  const int row = SelectedRow(kSelectObject, kSelectObject);
  if (row < 0) return;
  const std::optional<std::wstring> name = links_.askName();
  // No name given: the renaming ends before objects_ is touched.
  if (!name) return;
  if (objects_.RenameAt(row, *name) == StlObjectList::RenameResult::NameTaken)
    links_.message(L"Duplication of name, please rename!");
  FillList();
}

void CSTLImpExpDlg::OnDelete() {
  const int row = SelectedRow(kSelectObject, kSelectObject);
  if (!objects_.At(row)) return;
  // The main window takes the actor out while the object still exists; the material dialog
  // lets go of it.
  plat::SendMessage(links_.mainWindow, UM_STL_OBJECT_CHANGED, static_cast<WPARAM>(row), 0);
  if (material_) material_->Forget(objects_.At(row));
  // Comes last, because the message to the main window and Forget both need the object and its row
  // to be there still.
  objects_.RemoveAt(row);
  FillList();
}

void CSTLImpExpDlg::OnMore() {
  const int row = SelectedRow(kSelectObject, kSelectObject);
  CStlObject* object = objects_.At(row);
  if (!object) return;
  // Made at first use and then kept, so Create runs once and later calls only show the dialog and
  // load the chosen object into it.
  if (!material_) {
    material_ = std::make_unique<CSTLObjectPropertyDlg>(this, objects_, links_.mainWindow);
    material_->Create();
  }
  material_->ShowWindow(SW_SHOW);
  material_->Load(row, object->Property);
}
