/*
 * Keeps one implant record in a section of the settings file, one key per field. Reader and writer
 * use the same key names, so the fields written come back on reading. The manufacturer and product
 * line IDs have no key: after a read they hold their initial 0, and only the names identify the
 * product line.
 */
#include "implant/DefaultImplantSetting.h"

#include "basics/CfgFile.h"

namespace zect::zil {

ImplantRecord ReadDefaultImplant(const std::wstring& configFile) {
  ImplantRecord d;
  CfgFile config(configFile);
  const wchar_t* section = kDefaultImplantSection;
  config.ReadInt(section, L"IMPLANT_UID_VALUE", d.ImplantID);
  config.ReadDouble(section, L"IMPLANT_OCCLUSAL_DIM", d.OcclusalDiameter);
  config.ReadDouble(section, L"IMPLANT_APICAL_DIM", d.ApicalDiameter);
  config.ReadDouble(section, L"IMPLANT_LENGTH_DIM", d.ImplantLength);
  // The odd spelling of this key matches the writer; changing it on one side alone would lose the
  // stored colour.
  config.ReadInt(section, L"IMPLANT_COLOR_VAULUE", d.ImplantColor);
  config.ReadStringBuffer(section, L"IMPLANT_COMPANY_NAME",
                          d.ProductLine.Manufacturer.ManufacturerName, 512);
  config.ReadStringBuffer(section, L"IMPLANT_COMPANY_PRODUCTLINE", d.ProductLine.ProductLineName,
                          260);
  config.ReadStringBuffer(section, L"IMPLANT_COMPANY_MODEL", d.ModelNumber, 260);
  config.ReadStringBuffer(section, L"IMPLANT_POLYDATA_PATH", d.DataFilepath, 260);
  return d;
}

void WriteDefaultImplant(const std::wstring& configFile, const ImplantRecord& d) {
  CfgFile config(configFile);
  const wchar_t* section = kDefaultImplantSection;
  config.WriteInt(section, L"IMPLANT_UID_VALUE", d.ImplantID);
  config.WriteDouble(section, L"IMPLANT_OCCLUSAL_DIM", d.OcclusalDiameter);
  config.WriteDouble(section, L"IMPLANT_APICAL_DIM", d.ApicalDiameter);
  config.WriteDouble(section, L"IMPLANT_LENGTH_DIM", d.ImplantLength);
  config.WriteString(section, L"IMPLANT_COMPANY_NAME", d.ProductLine.Manufacturer.ManufacturerName);
  config.WriteString(section, L"IMPLANT_COMPANY_PRODUCTLINE", d.ProductLine.ProductLineName);
  config.WriteString(section, L"IMPLANT_COMPANY_MODEL", d.ModelNumber);
  config.WriteInt(section, L"IMPLANT_COLOR_VAULUE", d.ImplantColor);
  config.WriteString(section, L"IMPLANT_POLYDATA_PATH", d.DataFilepath);
}

bool NamesDefaultImplant(const std::wstring& configFile) {
  CfgFile config(configFile);
  // Read with an empty fallback rather than through ReadDefaultImplant, where a missing model
  // number comes back as "0" and would pass for a name.
  return !config.ReadStringOr(kDefaultImplantSection, L"IMPLANT_COMPANY_MODEL", {}).empty();
}

}  // namespace zect::zil
