// The DICOM print module's one entry: the program finds it with dlsym.
#include "print/DicomPrintModule.h"
#include "print/dicom/DicomPrintSession.h"

extern "C" __attribute__((visibility("default"))) int TolvanePrintDicomFile(
    const char* path, const PrintSettings* settings, DicomPrintCancel* cancel) {
  return RunDicomPrintSession(path, settings, cancel);
}
