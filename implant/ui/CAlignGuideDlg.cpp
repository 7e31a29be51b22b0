/*
 * Collects three point pairs in the 3D view and hands them to the registration that moves one
 * surface onto another. The first Next stores the chosen list indices and names, the second copies
 * the six handle positions into the source and target point sets, and the Register button uses
 * both, so it depends on those two steps having run. Clicking an edit selects the handle with the
 * same index, and the end of an interaction writes that handle's position back into the edit. The
 * edits only display: the handle representation holds the coordinates.
 */
#include "implant/ui/CAlignGuideDlg.h"

#include <QBoxLayout>
#include <QListWidget>
#include <QPushButton>

#include <vtkActor.h>
#include <vtkCallbackCommand.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkProp.h>
#include <vtkRenderWindowInteractor.h>

#include "basics/LanguageText.h"
#include "basics/ui/CZeAlignEdit.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "implant/StlObjectList.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/ControlId.h"
#include "platform/ui/Window.h"
#include "widgets/vtkZeAlignHandleRepresentation.h"
#include "widgets/vtkZeAlignHandleWidget.h"

namespace {
const std::wstring kCtImage = L"CTImage";

QString Title(UINT page) {
  return QString::fromStdWString(LoadLangString(L"IDD" + std::to_wstring(page) + L"_Title"));
}
}  // namespace

CAlignGuideDlg::CAlignGuideDlg(plat::WindowBase* parent, StlObjectList& objects, Links links)
    : WizardSheet(kPage1, parent), objects_(objects), links_(std::move(links)) {
  setWindowTitle(QString::fromWCharArray(L"配准"));
  pages_[0] = AddPage();
  auto* lists = new QHBoxLayout(pages_[0]);
  objectList_ = new QListWidget(pages_[0]);
  targetList_ = new QListWidget(pages_[0]);
  plat::SetControlId(objectList_, kObjectListId);
  plat::SetControlId(targetList_, kTargetListId);
  lists->addWidget(objectList_);
  lists->addWidget(targetList_);
  for (int i = 0; i < objects_.Count(); ++i) {
    const CStlObject* object = objects_.At(i);
    if (!object->HasRenderObjects) continue;
    objectList_->addItem(QString::fromStdWString(object->Name));
    // Objects without render objects are skipped, so a row number is not an object index. With
    // objects 0 and 2 listed and 1 skipped, listedObjects_ is {0, 2} and row 1 means object 2.
    listedObjects_.push_back(i);
  }
  // The CT entry must stay in row 0: OnWizardNext treats that row as the volume and subtracts one
  // from the others.
  targetList_->addItem(QString::fromStdWString(kCtImage));
  for (int i = 0; i < objectList_->count(); ++i) targetList_->addItem(objectList_->item(i)->text());

  pages_[1] = AddPage();
  auto* grid = new QGridLayout(pages_[1]);
  // Each grid row is one point pair, object on the left and target on the right. Index 3 lands in
  // row 1, column 1: the target point of the second pair.
  for (int i = 0; i < 6; ++i) {
    edits_[i] = new CZeAlignEdit(pages_[1], kFirstEditId + i);
    edits_[i]->setReadOnly(true);
    grid->addWidget(edits_[i], i / 2, i % 2);
  }
  pages_[1]->MapMessage(UM_ALIGN_EDIT_CLICK, [this](WPARAM id, LPARAM) -> LRESULT {
    OnEditClicked(static_cast<int>(id) - kFirstEditId);
    return 0;
  });

  pages_[2] = AddPage();
  auto* registerLayout = new QVBoxLayout(pages_[2]);
  registerButton_ = new QPushButton(QStringLiteral("Register"), pages_[2]);
  plat::SetControlId(registerButton_, kRegisterId);
  connect(registerButton_, &QPushButton::clicked, this, [this] { OnRegister(); });
  registerLayout->addWidget(registerButton_);

  // The VTK callback is a captureless function, so the dialog reaches it through the client data.
  pickCommand_->SetClientData(this);
  pickCommand_->SetCallback([](vtkObject*, unsigned long event, void* sheet, void*) {
    if (event == vtkCommand::EndInteractionEvent)
      static_cast<CAlignGuideDlg*>(sheet)->OnHandlePlaced();
  });
  handleWidget_->SetRepresentation(handleRep_);
  handleWidget_->AddObserver(vtkCommand::PlacePointEvent, pickCommand_);
  handleWidget_->AddObserver(vtkCommand::EndInteractionEvent, pickCommand_);
  handleWidget_->SetInteractor(links_.interactor);
  // SetPoint writes by index without growing the array, so the three places must exist before
  // OnWizardNext fills them.
  sourcePoints_->SetNumberOfPoints(3);
  targetPoints_->SetNumberOfPoints(3);
}

CAlignGuideDlg::~CAlignGuideDlg() {
  if (handleWidget_->GetInteractor()) handleWidget_->SetEnabled(0);
  Render();
}

void CAlignGuideDlg::Render() {
  if (links_.render) links_.render();
}

// Rendering happens only if the widget was on, since otherwise nothing in the view has changed.
void CAlignGuideDlg::OnSheetHidden() {
  // The six handles would keep taking clicks in the 3D view.
  if (handleWidget_->GetInteractor() && handleWidget_->GetEnabled()) {
    handleWidget_->SetEnabled(0);
    Render();
  }
}

void CAlignGuideDlg::OnPageActivated(int page) {
  const UINT idd[3] = {kPage1, kPage2, kPage3};
  // The texts are loaded on the first visit only; pageTexts_ remembers it for each page.
  if (!pageTexts_[page]) ApplyDialogLanguage(pages_[page], idd[page]);
  pageTexts_[page] = true;
  setWindowTitle(Title(idd[page]));
  if (page == 0) SetWizardButtons(kNext);
  if (page == 1) {
    SetWizardButtons(kBack | kNext);
    // Also runs when Back returns from the third page, where the handles had been switched off by
    // Next.
    if (handleWidget_->GetInteractor()) handleWidget_->SetEnabled(1);
    Render();
  }
  if (page == 2) SetWizardButtons(kBack | kFinish);
}

bool CAlignGuideDlg::OnWizardNext(int page) {
  if (page == 0) {
    QListWidgetItem* object = objectList_->currentItem();
    QListWidgetItem* target = targetList_->currentItem();
    if (!object || !target) {
      links_.message(LoadLangString(L"ID_MESSAGE_PLEASE_SELECT_OBJECT_FOR_ALIGNMENT"));
      return false;
    }
    // Names are compared, not indices, so two different objects that share a name are refused as
    // well.
    if (object->text() == target->text()) {
      links_.message(LoadLangString(L"ID_MESSAGE_SAME_ALIGNING_OBJECT_AND_TARGET"));
      return false;
    }
    objectName_ = object->text().toStdWString();
    targetName_ = target->text().toStdWString();
    objectIndex_ = listedObjects_[objectList_->currentRow()];
    const int targetRow = targetList_->currentRow();
    // With listedObjects_ {0, 2}, target row 2 gives listedObjects_[1], object 2; row 0 gives -1
    // for the CT volume.
    targetIndex_ = targetRow == 0 ? -1 : listedObjects_[targetRow - 1];
    return true;
  }
  if (page == 1) {
    for (CZeAlignEdit* edit : edits_)
      if (!edit->HasValue()) {
        links_.message(LoadLangString(L"ID_MESSAGE_ALIGN_POINT_SELECTION_UNCOMPLETED"));
        return false;
      }
    // The points come from the handles, not from the texts.
    for (int i = 0; i < 6; ++i) {
      // Reading a handle means making it the current one, so handle 5 is current after the loop.
      // Handle 3 goes to point 1 of the target set.
      handleRep_->SetCurrentHandle(i);
      double p[3];
      handleRep_->GetWorldPosition(p);
      (i % 2 == 0 ? sourcePoints_ : targetPoints_)->SetPoint(i / 2, p);
    }
    if (handleWidget_->GetInteractor()) handleWidget_->SetEnabled(0);
  }
  return true;
}

// The name is checked along with the index because an index may point to a different object once
// the list has changed.
CStlObject* CAlignGuideDlg::Chosen(int index, const std::wstring& name) const {
  CStlObject* object = objects_.At(index);
  return object && object->Name == name ? object : nullptr;
}

void CAlignGuideDlg::SetPickable(int index, const std::wstring& name, bool pickable) {
  vtkProp* prop = nullptr;
  if (index < 0 && name == kCtImage)
    prop = links_.ctImage ? links_.ctImage() : nullptr;
  else if (CStlObject* object = Chosen(index, name))
    prop = object->Actor;
  if (prop) prop->SetPickable(pickable);
}

bool CAlignGuideDlg::HasValue(int index) const { return edits_[index]->HasValue(); }

// Leaves just one side of the pair pickable, so a pick for an even index cannot land on the
// target, nor one for an odd index on the object. Props other than these two keep their state.
void CAlignGuideDlg::OnEditClicked(int index) {
  if (!handleRep_->SetCurrentHandle(index)) return;
  const bool onObject = index % 2 == 0;
  SetPickable(objectIndex_, objectName_, onObject);
  SetPickable(targetIndex_, targetName_, !onObject);
  for (int i = 0; i < 6; ++i)
    if (i != index && edits_[i]->IsPicked()) edits_[i]->SetPicked(false);
}

// Without a current handle in 0 to 5 there is no edit to write to. The text is rounded to two
// decimals, which is why the registration reads the handles.
void CAlignGuideDlg::OnHandlePlaced() {
  const int index = handleRep_->GetCurrentHandle();
  if (index < 0 || index > 5) return;
  double p[3];
  handleRep_->GetWorldPosition(p);
  edits_[index]->setText(QString::asprintf("(%.2f, %.2f, %.2f)", p[0], p[1], p[2]));
  edits_[index]->SetHasValue(true);
}

void CAlignGuideDlg::OnRegister() {
  CStlObject* object = Chosen(objectIndex_, objectName_);
  // The Registered check keeps a second call from registering an object that has already been
  // moved.
  if (!object || registration_.Registered()) return;
  registration_.Register(object->PolyData, sourcePoints_, targetPoints_);
  Render();
  registerButton_->setEnabled(false);
}

// Only leaving the third page needs work: the registration is undone and the button enabled for
// another try. The first edit is then marked as picked and OnEditClicked run by hand, so that
// handle 0 and the pickable props match what the page shows.
bool CAlignGuideDlg::OnWizardBack(int page) {
  if (page != 2) return true;
  if (CStlObject* object = Chosen(objectIndex_, objectName_)) {
    registration_.Undo(object->PolyData);
    registerButton_->setEnabled(true);
    edits_[0]->SetPicked(true);
    edits_[0]->deselect();
    edits_[0]->end(false);
    OnEditClicked(0);
    Render();
  }
  return true;
}
