// Linked into test programs that print on DICOM printers: their DICOM print module is the
// build tree's, not one beside the test program.
#include "print/DicomPrintModule.h"

namespace {
const bool moduleNamed = (UseDicomPrintModuleForTests(TOLVANE_DICOM_PRINT_MODULE), true);
}  // namespace
