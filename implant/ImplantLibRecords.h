#pragma once
// Rows of the implant library as callers see them: an implant with its product line, a product
// line with its manufacturer. The tails nest, so the lookups that find or add a product line or
// a manufacturer work on the embedded parts and write their IDs back into them.
#include <cstdint>
#include <string>

namespace zect::zil {

struct ManufacturerRecord {
  int32_t ManufacturerID = 0;
  std::wstring ManufacturerName;
};

struct ProductLineRecord {
  int32_t ProductLineID = 0;
  std::wstring ProductLineName;  ///< shown to the user as the implant's "diameter"
  ManufacturerRecord Manufacturer;
};

/// ImplantID -1 is a generic implant that is not in the library.
struct ImplantRecord {
  int32_t ImplantID = 0;
  int32_t ImplantColor = 0;  ///< 0x00BBGGRR
  std::wstring ModelNumber;
  std::wstring DataFilepath;  ///< the model file; a source path when adding
  double OcclusalDiameter = 0;  ///< mm
  double ApicalDiameter = 0;    ///< mm
  double ImplantLength = 0;     ///< mm
  ProductLineRecord ProductLine;
};

}  // namespace zect::zil
