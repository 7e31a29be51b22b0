/*
 * Forwards DICOM printing to a shared library held by one process-wide object, which the print,
 * the missing-module text and the test override all go through. If the holder yields no function
 * table, PrintDicomFile returns kPrintModuleMissing without touching its arguments.
 */
#include "print/DicomPrintModule.h"

#include "data/clientlibs/ClientLibrary.h"
#include "platform/core/Paths.h"

namespace {
ClientLibrary<DicomPrintApi>& Process() {
  static ClientLibrary<DicomPrintApi> module(
      L"DICOM print", plat::NativePath(plat::ExecutableFolder()) + kDicomPrintModuleFile,
      &LoadDicomPrintApi);
  return module;
}
}  // namespace

std::unique_ptr<const DicomPrintApi> LoadDicomPrintApi(const char* fileName, std::string& error) {
  return LoadClientApi<DicomPrintApi>(fileName, error, [](SharedLibrary& library,
                                                          DicomPrintApi& api) {
    // The string must equal the module's exported name; renaming one side alone makes the lookup
    // fail.
    return library.Resolve("TolvanePrintDicomFile", api.TolvanePrintDicomFile);
  });
}

std::wstring DicomPrintModuleMissingText() { return Process().MissingText(); }
void UseDicomPrintModuleForTests(const char* fileName) { Process().UseFile(fileName); }

int PrintDicomFile(const char* path, const PrintSettings* settings, DicomPrintCancel* cancel) {
  const DicomPrintApi* api = Process().Get();
  return api ? api->TolvanePrintDicomFile(path, settings, cancel) : kPrintModuleMissing;
}
