#pragma once
// Chooses the largest series of a listed folder and orders its files.
#include <atomic>
#include <string>
#include <vector>

class vtkZeDirectory;

namespace zect::zd {

/// Lists in `order` the listing indices of the largest series (by Series Instance
/// UID) in reading order: by instance number (descending when instance number and
/// z rise together, else ascending) or, without usable instance numbers, in listing
/// order. Files that are not DICOM or lack the UID are skipped. Stores the Accession
/// Number in the process-wide AccessionNumber. Returns 0, 71 or 77; kReadCancelled when
/// *cancel became true while the headers were read.
[[nodiscard]] int ReadDicomSeries(vtkZeDirectory* lister, const std::wstring& folder,
                                  std::vector<int>& order,
                                  const std::atomic<bool>* cancel = nullptr);

/// The folder with a final '/'.
std::wstring WithFinalSeparator(std::wstring folder);

}  // namespace zect::zd
