/*
 * Gives each options test the same starting point: SetUp points the global language path at the
 * source tree and refills settings_, then Open puts a modeless COptionDlg on those settings and on
 * the recording main window. Tests reach controls by page number and numeric id, and pass the
 * password prompt through Unlock before using a locked page. AnswerPassword and MessageBoxRecorder
 * work from callbacks on modal widgets, so they have to exist before the click or selection that
 * opens the dialog. Snapshot turns settings into text, which lets a test compare the state before
 * and after an action.
 */
#pragma once
// The options dialog under test: settings with known values, the English language file of
// the installation, a main window that records what it is posted, and helpers that answer
// the password dialog and message boxes.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

#include <cstdlib>
#include <optional>
#include <string>

#include "basics/AppGlobals.h"
#include "basics/AppSettings.h"
#include "app/options/COptionChildDlg.h"
#include "app/options/COptionDlg.h"
#include "app/ui/CCPasswordDlg.h"
#include "platform/core/PrivateMessages.h"
#include "platform/ui/GuiTestApp.h"
#include "platform/ui/ModalAnswerer.h"
#include "platform/ui/Window.h"

namespace options_test {

/// The main window: counts UM_3D_APPEARANCE_CHANGED.
class RecordingMainWindow : public plat::Window {
 public:
  RecordingMainWindow() {
    // The handler counts through the captured this, so a test reads the number from the very
    // window it handed to the dialog.
    MapMessage(UM_3D_APPEARANCE_CHANGED, [this](WPARAM, LPARAM) {
      ++appearanceChanges;
      return LRESULT(0);
    });
  }
  int appearanceChanges = 0;
};

inline std::wstring EnglishLanguageFile() {
  // Without the variable the path starts at the current directory, so a run from outside the
  // source root has to set it.
  const char* source = std::getenv("TOLVANE_SOURCE_DIR");
  return QString::fromLocal8Bit(source ? source : ".").toStdWString() +
         L"/res/Config/Language/Tolvane_en.ini";
}

/// Settings with a value for every control of the pages.
inline AppSettings KnownSettings() {
  // Fields not assigned below, such as EXACT_MOVE_PAN, EXACT_MOVE_MPR and
  // FilmPrint.CURRENT_PRINTER_ID, keep what AppSettings starts with.
  AppSettings s;
  s.SLICE_STEP_VALUE = 0.25f;
  s.EXACT_MOVE_ASC = 1;
  s.EXACT_MOVE_CS = 1;
  s.CUT_PLANE_FROM_2D_3D = 1;
  s.ENABLE_SHARE_DATA = false;
  s.PAN_CURVE_SURFACE_COLOR = 0x00336699;
  s.PAN_CURVE_SURFACE_OPACITY = 0.53;
  s.PAN_PROCESSED = true;
  s.SLICE_LENGTH = 30;
  s.SLICE_SPACEBETWEEN = 4;
  s.NERVE_LINE_COLOR = 0x000000FF;
  s.NERVE_LINE_RADIUS = 1.5;
  s.IMPLANT_TOOTH_COLOR = 0x00FFFFFF;
  s.IMPLANT_LINE_LENGTH = 20;
  s.SHOW_3D_MODEL = 1;
  s.SHADE_3D_MODEL = 0;
  s.DISPLAY_MEMORY = 1024;
  // As a float this is about 0.52999997, so a scale of 100 gives slightly less than 53 and the
  // slider position depends on rounding.
  s.DISPLAY_MEMORY_RADIO = 0.53f;
  s.MODEL_TYPE_3D = 1;
  s.LOD_LEVEL = 2;
  s.NET_IP_ADDRESS = L"192.168.1.20";
  s.NET_IP_PORT = 3306;
  s.NET_SHARE_IP_ADDRESS = L"10.0.0.5";
  s.NET_SHARE_HOST_DIR = L"projects";
  s.NET_SHARE_USER = L"planner";
  s.NET_SHARE_PWD = L"secret";
  s.NET_SHARE_LOCAL_DIRVER = L"Z:";
  s.SAVE_SOLUTION_IN_SERVER = 3;
  for (int i = 0; i < kFilmPrinterCount; ++i) {
    const size_t e = static_cast<size_t>(i);
    s.FilmPrint.Description[e] = L"printer " + std::to_wstring(i + 1);
    s.FilmPrint.Aec[e] = L"PRINTSCP";
    s.FilmPrint.Hostname[e] = L"10.0.0." + std::to_wstring(i + 1);
    s.FilmPrint.Port[e] = 104 + i;
    s.FilmPrint.Copies[e] = 1;
    s.FilmPrint.MediumType[e] = L"BLUE FILM";
    s.FilmPrint.FilmDestination[e] = L"PROCESSOR";
    s.FilmPrint.MagnificationType[e] = L"CUBIC";
    s.FilmPrint.Orientation[e] = 1;
    s.FilmPrint.Trim[e] = 0;
    s.FilmPrint.MinDensity[e] = L"20";
    s.FilmPrint.MaxDensity[e] = L"320";
    s.FilmPrint.EmptyImageDensity[e] = L"BLACK";
    s.FilmPrint.BorderDensity[e] = L"WHITE";
  }
  return s;
}

/// Every setting the pages edit, as one comparable text.
inline std::wstring Snapshot(const AppSettings& s) {
  // A comparison sees only the fields added here. A new setting needs its own add call, and fields
  // left out, such as MYSQL_USER and MYSQL_PASSWORD, can change without changing the text.
  std::wstring out;
  auto add = [&out](const std::wstring& name, const std::wstring& value) {
    out += name + L"=" + value + L"\n";
  };
  // Numbers, flags and colours all pass through double and come out with six decimals: 0.25
  // becomes 0.250000 and colour 0x00336699 becomes 3368601.000000. Differences too small for the
  // sixth decimal are lost.
  auto num = [](double v) { return std::to_wstring(v); };
  add(L"SLICE_STEP_VALUE", num(s.SLICE_STEP_VALUE));
  // The four values need no separator, because each ends exactly six digits after its decimal
  // point.
  add(L"EXACT",
      num(s.EXACT_MOVE_ASC) + num(s.EXACT_MOVE_PAN) + num(s.EXACT_MOVE_CS) + num(s.EXACT_MOVE_MPR));
  add(L"CUT", num(s.CUT_PLANE_FROM_2D_3D));
  add(L"SHARE", num(s.ENABLE_SHARE_DATA));
  add(L"PAN", num(s.PAN_CURVE_SURFACE_COLOR) + L"," + num(s.PAN_CURVE_SURFACE_OPACITY) + L"," +
                  num(s.PAN_PROCESSED));
  add(L"SLICE", num(s.SLICE_LENGTH) + L"," + num(s.SLICE_SPACEBETWEEN));
  add(L"NERVE", num(s.NERVE_LINE_COLOR) + L"," + num(s.NERVE_LINE_RADIUS));
  add(L"IMPLANT", num(s.IMPLANT_TOOTH_COLOR) + L"," + num(s.IMPLANT_LINE_LENGTH));
  add(L"3D", num(s.SHOW_3D_MODEL) + L"," + num(s.SHADE_3D_MODEL) + L"," +
                 num(s.DISPLAY_MEMORY_RADIO) + L"," + num(s.MODEL_TYPE_3D) + L"," +
                 num(s.LOD_LEVEL));
  add(L"NET", s.NET_IP_ADDRESS + L"," + num(s.NET_IP_PORT) + L"," + s.NET_SHARE_IP_ADDRESS + L"," +
                  s.NET_SHARE_HOST_DIR + L"," + s.NET_SHARE_USER + L"," + s.NET_SHARE_PWD + L"," +
                  s.NET_SHARE_LOCAL_DIRVER + L"," + num(s.SAVE_SOLUTION_IN_SERVER));
  const FilmPrintSettings& f = s.FilmPrint;
  add(L"PRINTER", num(f.CURRENT_PRINTER_ID));
  for (size_t e = 0; e < size_t(kFilmPrinterCount); ++e) {
    add(L"ENTRY" + num(double(e)),
        f.Description[e] + L"," + f.Aec[e] + L"," + f.Hostname[e] + L"," + num(f.Port[e]) + L"," +
            num(f.Copies[e]) + L"," + f.MediumType[e] + L"," + f.FilmDestination[e] + L"," +
            f.MagnificationType[e] + L"," + num(f.Orientation[e]) + L"," + num(f.Trim[e]) + L"," +
            f.MinDensity[e] + L"," + f.MaxDensity[e] + L"," + f.EmptyImageDensity[e] + L"," +
            f.BorderDensity[e]);
  }
  return out;
}

/// Answers the next password dialog: types the text and presses OK, or cancels (nullopt).
inline plat::test::ModalAnswerer AnswerPassword(std::optional<std::wstring> typed,
                                                int* asked = nullptr) {
  // The text is captured by value because the callback runs after this function has returned. The
  // counter is only a pointer, so the caller's variable must outlive the answerer.
  return plat::test::ModalAnswerer([typed, asked](QWidget* modal) {
    auto* dialog = dynamic_cast<CCPasswordDlg*>(modal);
    // Other modal widgets, such as a message box, are left for another answerer.
    if (!dialog) return false;
    if (asked) ++*asked;
    if (typed) {
      // The id is looked up inside the password dialog; the Network page has a different control
      // with the same number.
      qobject_cast<QLineEdit*>(dialog->GetDlgItem(1354))->setText(QString::fromStdWString(*typed));
      qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDOK))->click();
    } else {
      qobject_cast<QAbstractButton*>(dialog->GetDlgItem(IDCANCEL))->click();
    }
    return asked == nullptr;  // with a counter: keep answering every password dialog
  });
}

/// Answers every message box with the button and records the last text and caption.
struct MessageBoxRecorder {
  explicit MessageBoxRecorder(QMessageBox::StandardButton button)
      : answerer([this, button](QWidget* modal) {
          auto* box = qobject_cast<QMessageBox*>(modal);
          // A box that lacks the wanted button is neither counted nor clicked.
          if (!box || !box->button(button)) return false;
          ++count;
          // Text and caption are copied before the click, since the click ends the box.
          text = box->text();
          caption = box->windowTitle();
          box->button(button)->click();
          // Returning false keeps the recorder active, so count also reveals a second, unexpected
          // box.
          return false;
        }) {}
  int count = 0;
  QString text;
  QString caption;
  // Declared last so that it is built after the fields its callback writes to and destroyed before
  // them. The callback holds this, so the recorder must stay at one address.
  plat::test::ModalAnswerer answerer;
};

class OptionsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LanguageFilePath = EnglishLanguageFile();
    settings_ = KnownSettings();
  }
  // The path is a global, so it is cleared to keep it from reaching tests of other fixtures in the
  // same process.
  void TearDown() override { LanguageFilePath.clear(); }

  /// Opens a modeless dialog on settings_ (pages built and loaded).
  std::unique_ptr<COptionDlg> Open(OptionsServices services = {}) {
    // The dialog receives the addresses of settings_ and mainWindow_, so it must be gone before
    // the fixture is; a local unique_ptr in the test body ensures that.
    auto dialog = std::make_unique<COptionDlg>(&settings_, &mainWindow_, std::move(services));
    EXPECT_TRUE(dialog->Create());
    dialog->show();
    return dialog;
  }
  template <class T>
  static T* Control(const COptionDlg& dialog, int page, int controlId) {
    QWidget* widget = dialog.GetPage(page)->GetDlgItem(controlId);
    EXPECT_TRUE(widget) << "page " << page << " control " << controlId;
    // A control of another class gives nullptr here even though the expectation above passed, so T
    // has to match the real widget type.
    return dynamic_cast<T*>(widget);
  }
  static void Press(COptionDlg& dialog, int buttonId) {
    qobject_cast<QAbstractButton*>(dialog.GetDlgItem(buttonId))->click();
  }
  /// Selects a page in the list as a click would; Print and Network ask for the code.
  static void Select(COptionDlg& dialog, int page) { dialog.GetPageList()->setCurrentRow(page); }
  /// Selects Print or Network with the right code typed.
  void Unlock(COptionDlg& dialog, int page) {
    // Must be in place before Select, because the row change opens the modal password dialog
    // inside that call.
    auto answer = AnswerPassword(std::wstring(L"qrwb"));
    Select(dialog, page);
    // A failed ASSERT leaves only Unlock; the calling test carries on with its next line.
    ASSERT_TRUE(answer.Finished());
    ASSERT_TRUE(dialog.GetPage(page)->isVisible());
  }

  AppSettings settings_;
  RecordingMainWindow mainWindow_;
};

}  // namespace options_test
