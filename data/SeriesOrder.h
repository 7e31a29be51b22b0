#pragma once
// Chooses the largest series of a listed folder and orders its files.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "data/CZeDcm.h"

class vtkZeDirectory;

namespace zect::zd {

/// Files of a listing that the series reading loaded whole (their pixel data left in the
/// file), by listing index; empty where a file was not loaded whole or not kept. The slice
/// reading takes them instead of parsing the files again.
using LoadedSeriesFiles = std::vector<std::unique_ptr<CZeDcm>>;

/// Lists in `order` the listing indices of the largest series (by Series Instance
/// UID) in reading order: by instance number (descending when instance number and
/// z rise together, else ascending) or, without usable instance numbers, in listing
/// order. Files that are not DICOM or lack the UID are skipped. Stores the Accession
/// Number in the process-wide AccessionNumber. Returns 0, 71 or 77; kReadCancelled when
/// *cancel became true while the headers were read. With `loaded`, the files of the chosen
/// series that load whole are kept there; a file that loads only up to its pixel data is
/// ordered all the same and left to the slice reading.
[[nodiscard]] int ReadDicomSeries(vtkZeDirectory* lister, const std::wstring& folder,
                                  std::vector<int>& order,
                                  const std::atomic<bool>* cancel = nullptr,
                                  LoadedSeriesFiles* loaded = nullptr);

/// The folder with a final '/'.
std::wstring WithFinalSeparator(std::wstring folder);

}  // namespace zect::zd
