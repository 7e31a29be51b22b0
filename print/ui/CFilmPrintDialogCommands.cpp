// The film print page's commands of layout import, export, printing and DICOM import.
#include "print/ui/CFilmPrintDialog.h"

void CFilmPrintDialog::OnImportLayout() {}

void CFilmPrintDialog::OnDicomPrint() {}

void CFilmPrintDialog::OnPrint() {}

void CFilmPrintDialog::OnExport() {}

void CFilmPrintDialog::OnImportDicom() {}
