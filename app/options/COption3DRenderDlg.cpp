/*
 * Builds the options page for 3D display and moves its values between the controls and the
 * settings record. The constructor creates and wires the controls. LoadSettings fills them, then
 * sets the enabled state and the two memory texts by explicit calls, because setting a value does
 * not reliably trigger the signals that would do it. StoreSettings copies the controls back.
 * Shading stands outside this cycle: a click goes through OnShadeClicked, which writes the setting
 * at once and posts a message to the main window.
 */
#include "app/options/COption3DRenderDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "basics/AppSettings.h"
#include "app/options/OptionValues.h"
#include "app/options/PageControls.h"
#include "basics/ui/DialogControls.h"
#include "basics/ui/DialogLanguage.h"
#include "platform/core/PrivateMessages.h"

namespace {
// Control ids count per page: 1336 is the scene button here and a check box on the General page.
constexpr int kShowModelCheck = 1066, kShadeCheck = 1335, kSceneButton = 1336;
constexpr int kMemorySlider = 4265, kMemoryRatioLabel = 1316, kMemorySizeEdit = 1317;
constexpr int kModelTypeCombo = 1315, kDetailCombo = 1314;
constexpr int kMemoryRatioCaption = 1600, kMemorySizeCaption = 1601, kModelTypeCaption = 1602,
              kDetailCaption = 1603, kRestartNote = 1604;
// QSlider holds integers, so the ratio is kept in hundredths: position 45 stands for 0.45.
constexpr double kRatioPositionsPerUnit = 100;
}  // namespace

COption3DRenderDlg::COption3DRenderDlg(AppSettings* settings, plat::WindowBase* parent,
                                       const OptionsServices& services, HWND mainWindow)
    : COptionChildDlg(IDD, settings, parent), services_(services), mainWindow_(mainWindow) {
  auto* layout = new QGridLayout(this);
  showModel_ = AddCheck(this, kShowModelCheck, QStringLiteral("Show the 3D model*"));
  layout->addWidget(showModel_, 0, 0, 1, 3);
  shade_ = AddCheck(this, kShadeCheck, QStringLiteral("Shading"));
  layout->addWidget(shade_, 1, 0, 1, 2);
  sceneButton_ = new QPushButton(QStringLiteral("Scene properties..."), this);
  BindButton(kSceneButton, sceneButton_);
  layout->addWidget(sceneButton_, 1, 2);
  layout->addWidget(AddStatic(this, kMemoryRatioCaption, QStringLiteral("Display memory ratio*")),
                    2, 0);
  // 10 to 90 is a share of 0.10 to 0.90. LoadSettings passes the same limits to SliderPositionOf,
  // so the two places have to change together.
  memorySlider_ = AddSlider(this, kMemorySlider, 10, 90);
  layout->addWidget(memorySlider_, 2, 1);
  memoryRatioLabel_ = AddStatic(this, kMemoryRatioLabel, QString());
  layout->addWidget(memoryRatioLabel_, 2, 2);
  layout->addWidget(AddStatic(this, kMemorySizeCaption, QStringLiteral("Display memory (MB)*")), 3,
                    0);
  memorySizeEdit_ = AddReadOnlyEdit(this, kMemorySizeEdit);
  layout->addWidget(memorySizeEdit_, 3, 1);
  layout->addWidget(AddStatic(this, kModelTypeCaption, QStringLiteral("Default display mode*")), 4,
                    0);
  modelType_ =
      AddCombo(this, kModelTypeCombo, {QStringLiteral("VR"), QStringLiteral("MIP")}, false);
  layout->addWidget(modelType_, 4, 1);
  layout->addWidget(AddStatic(this, kDetailCaption, QStringLiteral("Level of detail*")), 5, 0);
  detailLevel_ =
      AddCombo(this, kDetailCombo,
               {QStringLiteral("Low"), QStringLiteral("Middle"), QStringLiteral("High")}, false);
  layout->addWidget(detailLevel_, 5, 1);
  QLabel* note = AddStatic(this, kRestartNote,
                           QStringLiteral("* takes effect after the program is restarted"));
  note->setWordWrap(true);
  layout->addWidget(note, 6, 0, 1, 3);
  layout->setRowStretch(7, 1);

  // clicked is not emitted by setChecked, so loading the page does not run this handler;
  // LoadSettings calls EnableModelControls itself. For the same reason, loading the shading box
  // posts no message.
  connect(showModel_, &QCheckBox::clicked, this, [this](bool on) { EnableModelControls(on); });
  connect(shade_, &QCheckBox::clicked, this, [this] { OnShadeClicked(); });
  connect(memorySlider_, &QSlider::valueChanged, this, [this] { UpdateLabels(); });
  MapCommand(kSceneButton, [this] {
    // The service is optional: without it the button does nothing.
    if (services_.openSceneProperties) services_.openSceneProperties(this);
  });
}

void COption3DRenderDlg::LoadSettings() {
  ApplyDialogLanguage(this, IDD);
  showModel_->setChecked(settings_->SHOW_3D_MODEL != 0);
  shade_->setChecked(settings_->SHADE_3D_MODEL != 0);
  memorySlider_->setValue(
      SliderPositionOf(settings_->DISPLAY_MEMORY_RADIO, kRatioPositionsPerUnit, 10, 90));
  // An index past the last entry, such as 2 in this list of two, becomes -1, which Qt shows as no
  // selection. Unless the user then picks an entry, StoreSettings writes that -1 back.
  modelType_->setCurrentIndex(
      settings_->MODEL_TYPE_3D < modelType_->count() ? settings_->MODEL_TYPE_3D : -1);
  detailLevel_->setCurrentIndex(settings_->LOD_LEVEL < detailLevel_->count() ? settings_->LOD_LEVEL
                                                                             : -1);
  EnableModelControls(showModel_->isChecked());
  // The slider signals only a changed position. If the loaded ratio matches the current one,
  // nothing would fill the labels without this call.
  UpdateLabels();
}

void COption3DRenderDlg::StoreSettings() {
  settings_->SHOW_3D_MODEL = showModel_->isChecked() ? 1 : 0;
  settings_->SHADE_3D_MODEL = shade_->isChecked() ? 1 : 0;
  // Divides as double before narrowing to float, so position 45 becomes 0.45 and not the 0 of an
  // integer division.
  settings_->DISPLAY_MEMORY_RADIO =
      static_cast<float>(memorySlider_->value() / kRatioPositionsPerUnit);
  settings_->MODEL_TYPE_3D = modelType_->currentIndex();
  settings_->LOD_LEVEL = detailLevel_->currentIndex();
}

void COption3DRenderDlg::EnableModelControls(bool enable) {
  // The casts give the braced list one element type, without which the loop could not deduce it.
  // The "show model" box is left out on purpose of use: it must stay clickable to switch the
  // others on again.
  for (QWidget* control : {static_cast<QWidget*>(shade_), static_cast<QWidget*>(sceneButton_),
                           static_cast<QWidget*>(modelType_), static_cast<QWidget*>(detailLevel_),
                           static_cast<QWidget*>(memorySlider_)}) {
    control->setEnabled(enable);
  }
}

void COption3DRenderDlg::OnShadeClicked() {
  // The setting is written before the message is posted, so a handler that reads it later finds
  // the new state. With a zero window handle the setting still changes and no message goes out.
  settings_->SHADE_3D_MODEL = shade_->isChecked() ? 1 : 0;
  if (mainWindow_) plat::PostMessage(mainWindow_, UM_3D_APPEARANCE_CHANGED, 0, 0);
}

void COption3DRenderDlg::UpdateLabels() {
  const double ratio = memorySlider_->value() / kRatioPositionsPerUnit;
  memoryRatioLabel_->setText(QString::fromStdWString(FormatFixed2(ratio)));
  // The megabytes come from DISPLAY_MEMORY in the settings, which this page does not change, and
  // lose their fraction in the cast: 2048 at position 50 gives 1024.
  memorySizeEdit_->setText(
      QString::fromStdWString(FormatInt(static_cast<int>(settings_->DISPLAY_MEMORY * ratio))));
}
