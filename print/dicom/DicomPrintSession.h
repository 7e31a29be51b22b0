#pragma once
// The DICOM print client's work in this process, with DCMTK's network and presentation-state
// libraries: what the DICOM print module runs for PrintDicomFile (same settings, same codes).
#include "print/DicomPrintClient.h"

[[nodiscard]] int RunDicomPrintSession(const char* path, const PrintSettings* settings,
                                       DicomPrintCancel* cancel = nullptr);
