/*
 * Shows a cut region coloured by grey-level class, with the share of each class beside its colour
 * picker. The classification in classes_ feeds everything: ClassifyRegion fills it and writes the
 * shares, and UpdateOverlay turns its picture buffer into the pixmap. A successful ClassifyRegion
 * does not draw, so UpdateOverlay has to follow it. A changed colour recolours the stored region
 * without needing the image again.
 */
#include "measure/ui/CCROIBoneDensityDlg.h"

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "basics/AppPaths.h"
#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "data/shell/ImageIndex.h"
#include "data/shell/ScreenCapture.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/CXColourPicker.h"
#include "platform/ui/ControlId.h"
#include "views/ViewSnapshot.h"

namespace {
/// Record kind of a region picture in the image database.
constexpr int kRegionPictureKind = 4;
}  // namespace

CCROIBoneDensityDlg::CCROIBoneDensityDlg(plat::WindowBase* parent) : plat::Dialog(IDD, parent) {
  setWindowTitle(QStringLiteral("Grey levels"));
  auto* layout = new QGridLayout(this);
  picture_ = AddStatic(this, kPictureId, QString());
  picture_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  picture_->setMinimumSize(200, 200);
  layout->addWidget(picture_, 0, 0, 1, 2);
  for (int cls = 0; cls < RegionClasses::kClassCount; ++cls) {
    // Control ids and grid rows both follow the class order, so D1 has the first id and row 1, and
    // the save button fits below in row 5.
    colours_[cls] = new plat::CXColourPicker(this, kFirstColourId + cls);
    colours_[cls]->SetColour(RegionClasses::kStartColours[cls]);
    texts_[cls] = AddStatic(this, kFirstTextId + cls, QString());
    layout->addWidget(colours_[cls], cls + 1, 0);
    layout->addWidget(texts_[cls], cls + 1, 1);
  }
  layout->addWidget(AddButton(this, kSaveId, QStringLiteral("Save BMP")), 5, 0, 1, 2);
  MapCommand(kSaveId, [this] { SaveAsBmp(); });
  // Both calls are needed: the first only rewrites the buffer and the texts, the second puts the
  // buffer on screen.
  MapMessage(UM_COLOUR_CHANGED, [this](WPARAM, LPARAM) -> LRESULT {
    RecolorOverlay();
    UpdateOverlay();
    return 0;
  });
}

// Puts the pickers back to the start colours, so colours chosen before this runs are dropped.
void CCROIBoneDensityDlg::OnInitDialog() {
  ApplyDialogLanguage(this, IDD);
  for (int cls = 0; cls < RegionClasses::kClassCount; ++cls)
    colours_[cls]->SetColour(RegionClasses::kStartColours[cls]);
  setWindowTitle(QString::fromStdWString(LoadLangString(L"ID_TEXT_GRAYLEVEL")));
  SetDlgItemText(kSaveId, QString::fromStdWString(LoadLangString(L"ID_TEXT_SAVEBMP")));
}

RegionClasses::Colours CCROIBoneDensityDlg::ChosenColours() const {
  RegionClasses::Colours chosen{};
  for (int cls = 0; cls < RegionClasses::kClassCount; ++cls) chosen[cls] = colours_[cls]->GetColour();
  return chosen;
}

void CCROIBoneDensityDlg::ShowTexts() {
  for (int cls = 0; cls < RegionClasses::kClassCount; ++cls)
    texts_[cls]->setText(QString::fromStdString(classes_.PercentText(cls)));
}

// A failed Classify leaves the old result in place, which is why it is cleared by hand here. The
// width of 0 that follows makes RecolorOverlay and UpdateOverlay do nothing, so the message stays
// visible.
bool CCROIBoneDensityDlg::ClassifyRegion(vtkImageData* cut) {
  if (classes_.Classify(cut, ChosenColours())) {
    ShowTexts();
    return true;
  }
  // Never the previous region's picture and shares beside the new contour.
  classes_.Clear();
  picture_->clear();
  picture_->setText(QString::fromStdWString(LoadLangString(L"ID_TEXT_GRAYLEVEL_NONE")));
  for (QLabel* text : texts_) text->clear();
  return false;
}

void CCROIBoneDensityDlg::RecolorOverlay() {
  // Going on would also fill the emptied labels with shares of 0.00%.
  if (classes_.Width() <= 0) return;  // no region: the message stays
  classes_.Recolour(ChosenColours());
  ShowTexts();
}

void CCROIBoneDensityDlg::UpdateOverlay() {
  // The QImage below only borrows the buffer of classes_; scaling makes a copy, so the pixmap
  // survives a later Recolour. A crop of 100 by 60 pixels is shown at 200 by 120.
  if (classes_.Width() <= 0 || classes_.Height() <= 0) return;
  // Blue, green, red and a flag byte per pixel: 32-bit RGB with the flag ignored.
  const QImage image(classes_.Picture().data(), classes_.Width(), classes_.Height(),
                     classes_.Width() * 4, QImage::Format_RGB32);
  picture_->setPixmap(QPixmap::fromImage(image.scaled(2 * classes_.Width(), 2 * classes_.Height())));
  update();
}

// The path comes back even when nothing was written, so it is no proof that the file exists. The
// database record and the desktop viewer follow only a successful save.
std::wstring CCROIBoneDensityDlg::SaveAsBmp() {
  const std::wstring folder = MakeSnapshotFolder(AppPaths::GetDataPath(), StudyInfo.PatientID,
                                                 StudyInfo.SeriesInstanceUID);
  const std::wstring path = folder + SnapshotFileName(SnapshotTime::Now());
  // Failures of the folder or the file are not reported: the picture is a convenience.
  if (SaveWindowToBmp(this, path)) {
    AddImageRecord(kRegionPictureKind, path);
    OpenWithDesktop(path);
  }
  return path;
}
