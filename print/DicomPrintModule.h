#pragma once
// The DICOM print module, Bin/libtolvane-dicomprint.so: DCMTK's print client with its network,
// presentation state and structured report libraries (and OpenSSL and Kerberos below them).
// Few sessions print to a DICOM printer, so the program loads it at the first DICOM print, not
// at every start; when it is missing, DICOM print fails with a message that names it and the
// rest of the program runs on.
#include <memory>
#include <string>

#include "print/DicomPrintClient.h"

/// The module's function, under the name it exports.
struct DicomPrintApi {
  int (*TolvanePrintDicomFile)(const char* path, const PrintSettings* settings,
                               DicomPrintCancel* cancel) = nullptr;
};

/// The module's file, beside the program.
inline constexpr const char* kDicomPrintModuleFile = "libtolvane-dicomprint.so";

/// Loads the module from `fileName`; nullptr, with `error` saying why, when the file or its
/// function is missing.
std::unique_ptr<const DicomPrintApi> LoadDicomPrintApi(const char* fileName, std::string& error);

/// The user's message for a missing module, naming the file and the loader's reason ("" while
/// the module is there). Loads it when it is not loaded yet.
std::wstring DicomPrintModuleMissingText();

/// Loads the process's module from another file (tests: the build tree's module, or a file
/// that is not there). Only before the first DICOM print.
void UseDicomPrintModuleForTests(const char* fileName);
