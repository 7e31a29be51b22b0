// The library dialog's package import: the button, the worker and its outcome boxes. While an
// import runs every library action of the dialog is disabled: the worker uses the library.
#include <QCoreApplication>
#include <QFileDialog>
#include <QString>

#include "basics/LanguageText.h"
#include "basics/StudyInfo.h"
#include "data/archive/SevenZipArchiver.h"
#include "implant/ui/CImplantLibDlg.h"
#include "platform/core/MessageBus.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateMessages.h"
#include "platform/core/TextCodec.h"
#include "platform/core/Threads.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/UiThread.h"

namespace {

constexpr int kWaitStepMs = 2000;

/// What a merge that left implants out imported, what it left out and why.
std::wstring PartialImportText(const zect::zil::CImplantLib::MergeCounts& merge) {
  return QString::fromStdWString(LoadLangString(L"ID_MSG_IMPORT_LIB_PARTIAL"))
      .arg(merge.imported)
      .arg(merge.LeftOut())
      .arg(merge.withoutModel)
      .arg(merge.badSizes)
      .arg(merge.otherSize)
      .arg(merge.beyondReach)
      .arg(merge.withoutOwnIds)
      .toStdWString();
}

/// The text of a failed import that no longer wait would mend: why it failed.
const wchar_t* RefusalKey(zect::zil::CImplantLib::Failure failure) {
  using Failure = zect::zil::CImplantLib::Failure;
  switch (failure) {
    case Failure::RunsOwnSql: return L"ID_MSG_IMPORT_LIB_RUNS_SQL";
    case Failure::NoLibrary: return L"ID_MSG_IMPORT_LIB_NO_STORE";
    case Failure::RowsRefused: return L"ID_MSG_IMPORT_LIB_ROWS_REFUSED";
    case Failure::NotExtracted: return L"ID_MSG_IMPORT_LIB_NOT_EXTRACTED";
    case Failure::NoImplants: return L"ID_MSG_IMPORT_LIB_NO_IMPLANTS";
    default: return L"ID_MSG_IMPORT_LIB_ERROR";
  }
}

}  // namespace

void CImplantLibDlg::OnImport() {
  if (importing_.load()) return;
  const QString path = QFileDialog::getOpenFileName(
      this, QString(), QString(), QStringLiteral("Implant Library Package (*.ilp)"));
  if (!path.isEmpty()) (void)StartImport(path.toStdWString());
}

bool CImplantLibDlg::StartImport(const std::wstring& packagePath) {
  if (importing_.exchange(true)) return false;
  // The last worker has given the dialog back already: all it may have left is to return.
  if (importThread_.joinable()) importThread_.join();
  PackagePath = packagePath;
  EnableLibraryActions(false);
  importThread_ = plat::StartThread([this] { ImportPackageThread(); });
  return true;
}

void CImplantLibDlg::ImportPackageThread() {
  RunImportWithBoxes();
  // Only after the last box: an import button enabled again must find no import running.
  const auto giveBack = [this] {
    importing_ = false;
    EnableLibraryActions(true);
  };
  if (!plat::RunOnUiThread(giveBack)) importing_ = false;
}

void CImplantLibDlg::RunImportWithBoxes() {
  const std::filesystem::path sevenZip =
      SevenZipArchiver::FindProgram(std::filesystem::path(plat::NativePath(InstallRoot)) / "Bin");
  const std::string password = plat::WideToUtf8(StudyInfo.Settings.IMPLANT_PACKAGE_PASSWORD);
  const HWND dialog = GetSafeHwnd();
  int timeoutMs = 0;
  for (;;) {
    timeoutMs += kWaitStepMs;
    const int result = Library.ImportPackage(plat::WidePath(sevenZip.string()), PackagePath,
                                             timeoutMs, password);
    // A merge that left implants out saved the others: a longer wait would bring no more.
    const bool partial = result == 3 && Library.LastMerge().LeftOut() > 0;
    if (result == 0 || partial) {
      plat::SendMessage(dialog, UM_IMPLANT_LIB_IMPORTED, 0, 0);
      plat::MessageBox(dialog,
                       partial ? PartialImportText(Library.LastMerge())
                               : LoadLangString(L"ID_MSG_IMPORT_LIB_OK"),
                       std::wstring(), MB_OK);
      return;
    }
    // Only a time-out may end otherwise with a longer wait; a refusal would come again.
    const auto failure = Library.LastFailure();
    if (failure != zect::zil::CImplantLib::Failure::TimedOut) {
      plat::MessageBox(dialog, LoadLangString(RefusalKey(failure)), std::wstring(), MB_OK);
      return;
    }
    if (plat::MessageBox(dialog, LoadLangString(L"ID_MSG_IMPORT_LIB_FAILURE"), std::wstring(),
                         MB_RETRYCANCEL) != IDRETRY)
      return;
  }
}

void CImplantLibDlg::WaitForImport() {
  // Until it gives the dialog back the worker may wait for this thread (its boxes, its last
  // message): serve it meanwhile. After that it only returns.
  while (importing_.load()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  if (importThread_.joinable()) importThread_.join();
}
