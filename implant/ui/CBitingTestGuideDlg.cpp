/*
 * Guides the user from building a jaw model to picking one point on each jaw and requesting the
 * split. Render-mode changes, the model build and the split are messages to the main window, while
 * this dialog keeps the points and its two marker spheres. A click on an edit arms pickIndex_; the
 * pick arrives through SetFirstPickedPoint or SetSecondPickedPoint, which stores it, shows the
 * sphere and disarms. holdsCadMode_ records whether the wizard still has a mode switch to take
 * back.
 */
#include "implant/ui/CBitingTestGuideDlg.h"

#include <QBoxLayout>
#include <QLabel>

#include <vtkActor.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>

#include "basics/LanguageText.h"
#include "basics/ui/CZeAlignEdit.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "implant/ui/BiteGuidePictures.h"
#include "platform/core/MessageBus.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/Window.h"

CBitingTestGuideDlg::CBitingTestGuideDlg(plat::WindowBase* parent, Links links)
    : WizardSheet(kPage1, parent), links_(std::move(links)) {
  setWindowTitle(QString::fromWCharArray(L"咬合测试"));
  plat::Window* first = pages_[0] = AddPage();
  auto* firstLayout = new QVBoxLayout(first);
  auto* instruction = AddStatic(first, kInstructionId,
                                QStringLiteral("Adjust the display of the jaws in the VR render "
                                               "mode, then press Next to build the model."));
  instruction->setWordWrap(true);
  firstLayout->addWidget(instruction);
  auto* pictures = new QHBoxLayout;
  // The picture number serves as the control id too.
  for (int id : {bitepictures::kFrontView, bitepictures::kSideView}) {
    QLabel* picture = AddStatic(first, id, QString());
    picture->setPixmap(bitepictures::Picture(id));
    pictures->addWidget(picture);
  }
  firstLayout->addLayout(pictures);

  plat::Window* second = pages_[1] = AddPage();
  auto* secondLayout = new QGridLayout(second);
  const char* captions[2] = {"Upper jaw point", "Lower jaw point"};
  for (int i = 0; i < 2; ++i) {
    secondLayout->addWidget(AddStatic(second, 1441 + i, QString::fromUtf8(captions[i])), i, 0);
    edits_[i] = new CZeAlignEdit(second, i == 0 ? kUpperEditId : kLowerEditId);
    edits_[i]->setReadOnly(true);
    secondLayout->addWidget(edits_[i], i, 1);
  }
  second->MapMessage(UM_ALIGN_EDIT_CLICK, [this](WPARAM id, LPARAM) -> LRESULT {
    // Any id other than the upper edit's counts as the lower jaw.
    OnEditClicked(id == kUpperEditId ? 0 : 1);
    return 0;
  });

  const double colours[2][3] = {{1, 0, 0}, {0, 1, 0}};
  for (int i = 0; i < 2; ++i) {
    pickSpheres_[i]->SetCenter(0, 0, 0);
    pickSpheres_[i]->SetRadius(2);
    pickMappers_[i]->SetInputConnection(pickSpheres_[i]->GetOutputPort());
    pickActors_[i]->SetMapper(pickMappers_[i]);
    pickActors_[i]->GetProperty()->SetColor(colours[i][0], colours[i][1], colours[i][2]);
    // The spheres join the renderer at once but stay hidden until a pick gives them a position.
    pickActors_[i]->VisibilityOff();
    if (links_.renderer) links_.renderer->AddActor(pickActors_[i]);
  }
}

CBitingTestGuideDlg::~CBitingTestGuideDlg() {
  // The spheres leave the view with the wizard.
  if (links_.renderer)
    for (auto& actor : pickActors_) links_.renderer->RemoveActor(actor);
}

void CBitingTestGuideDlg::Render() {
  if (links_.render) links_.render();
}

void CBitingTestGuideDlg::HidePickSpheres() {
  for (auto& actor : pickActors_) actor->VisibilityOff();
  Render();
}

void CBitingTestGuideDlg::OnPageActivated(int page) {
  if (page == 0) {
    ApplyDialogLanguage(pages_[0], kPage1);
    setWindowTitle(QString::fromStdWString(LoadLangString(L"IDD240_Title")));
    SetWizardButtons(kNext);
    return;
  }
  // SetPickedPoint calls this method again after each pick, so the flag keeps the page's texts
  // from being loaded every time.
  if (!page2Texts_) ApplyDialogLanguage(pages_[1], kPage2);
  page2Texts_ = true;
  // Finish becomes available only when both points have been set.
  SetWizardButtons(kBack | (HasValue(0) && HasValue(1) ? kFinish : kDisabledFinish));
}

bool CBitingTestGuideDlg::OnWizardNext(int page) {
  // The build request goes out before the switch to CAD mode, which is there to show the model.
  // The page is not checked because only the first page offers Next.
  plat::SendMessage(links_.mainWindow, UM_BITE_MODEL_BUILD, 0, 0);
  plat::SendMessage(links_.mainWindow, UM_3D_RENDER_MODE, 2, 0);
  holdsCadMode_ = true;
  return true;
}

bool CBitingTestGuideDlg::HasValue(int index) const { return edits_[index]->HasValue(); }

void CBitingTestGuideDlg::OnEditClicked(int index) {
  // With two edits, 1 - index is the other one: 1 for 0 and 0 for 1. Only one edit stays marked,
  // matching the single pickIndex_.
  CZeAlignEdit* other = edits_[1 - index];
  if (other->IsPicked()) other->SetPicked(false);
  pickIndex_ = index;
}

void CBitingTestGuideDlg::SetFirstPickedPoint(const double p[3]) { SetPickedPoint(0, p); }
void CBitingTestGuideDlg::SetSecondPickedPoint(const double p[3]) { SetPickedPoint(1, p); }

// The point and the edit follow index, whereas the sphere follows pickIndex_. A point set while no
// pick is armed is therefore stored and displayed without moving a sphere.
void CBitingTestGuideDlg::SetPickedPoint(int index, const double p[3]) {
  std::copy(p, p + 3, points_[index].begin());
  edits_[index]->setText(QString::asprintf("(%.2f, %.2f, %.2f)", p[0], p[1], p[2]));
  edits_[index]->SetHasValue(true);
  if (pickIndex_ == 0 || pickIndex_ == 1) {
    pickSpheres_[pickIndex_]->SetCenter(p[0], p[1], p[2]);
    pickActors_[pickIndex_]->VisibilityOn();
  }
  // Must come after the sphere is placed, which still needs the old value. Each click on an edit
  // is thus good for one pick.
  pickIndex_ = -1;
  // Running the activation again updates the Finish button, which may have just received its
  // second point.
  OnPageActivated(ActivePage());
  Render();
}

bool CBitingTestGuideDlg::OnWizardBack(int page) {
  plat::SendMessage(links_.mainWindow, UM_3D_RENDER_MODE, 0, 1);
  // Once Back has restored the mode, a later cancel must not ask for it a second time.
  holdsCadMode_ = false;
  HidePickSpheres();
  // The points and their flags stay: a later Finish splits at them.
  for (CZeAlignEdit* edit : edits_) edit->clear();
  return true;
}

bool CBitingTestGuideDlg::OnWizardFinish() {
  // The points are left untouched here, so FirstPoint and SecondPoint still return them when the
  // split is carried out.
  plat::PostMessage(links_.mainWindow, UM_BITE_MODEL_SPLIT, 0, 0);
  holdsCadMode_ = false;  // the split jaws are shown in it
  return true;
}

bool CBitingTestGuideDlg::OnQueryCancel() {
  // The main window's "previous mode" is the one before its last switch: asked for while the
  // view shows the mode the wizard found (a cancel on page 1, also after Back), it would
  // switch to an older one, such as a CAD mode with nothing to show.
  if (holdsCadMode_) plat::PostMessage(links_.mainWindow, UM_3D_RENDER_MODE, 0, 1);
  holdsCadMode_ = false;
  return true;
}

void CBitingTestGuideDlg::OnSheetHidden() {
  // A pick still wanted would land after the wizard has gone.
  pickIndex_ = -1;
  // Hides the markers but leaves the actors in the renderer; the destructor removes them.
  HidePickSpheres();
}
