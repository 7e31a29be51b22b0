/*
 * Reads and writes single keys of one profile file through the platform's private-profile
 * functions. The typed readers go through ReadString, which leaves the raw text in value_, and
 * then convert that text; the typed writers format their number and go through WriteString.
 * ReadStringOr stands apart: it looks the key up itself and leaves value_ alone. No handle stays
 * open between calls, only the path is kept.
 */
#include "basics/CfgFile.h"

#include <filesystem>

#include "basics/ConfigGuard.h"
#include "basics/ConfigText.h"
#include "platform/core/Paths.h"
#include "platform/core/PrivateProfile.h"
#include "platform/core/Trace.h"

namespace {

std::wstring LimitPath(std::wstring_view path) {
  return std::wstring(path.substr(0, CfgFile::kMaxPathLength));
}

}  // namespace

CfgFile::CfgFile(std::wstring_view filePath) : filePath_(LimitPath(filePath)) {
  GuardAndBackup(filePath_, true);
}

CfgFile::~CfgFile() = default;

int CfgFile::GuardAndBackup(std::wstring_view filePath, bool writeDailyBackup) {
  // LimitPath builds a new string before the assignment, so filePath may be a view of filePath_
  // itself, as in the constructor's call. A call with another path redirects all later reads and
  // writes.
  filePath_ = LimitPath(filePath);
  plat::OutputDebugStringW(filePath_);
  GuardConfigFile(std::filesystem::path(plat::NativePath(filePath_)), writeDailyBackup,
                  LocalToday());
  return 0;
}

int CfgFile::ReadString(std::wstring_view section, std::wstring_view key) {
  value_ = ExpandLineBreaks(
      plat::GetPrivateProfileString(section, key, L"0", filePath_, plat::kProfileBufferChars));
  return 0;
}

int CfgFile::ReadStringBuffer(std::wstring_view section, std::wstring_view key,
                              std::wstring& destination, int capacity) {
  ReadString(section, key);
  // One place is kept for the terminator: capacity 64 leaves 63 characters. A capacity of 0 or
  // less gives an empty text instead of wrapping to a huge size.
  const std::size_t room = capacity > 0 ? static_cast<std::size_t>(capacity - 1) : 0;
  destination = value_.substr(0, room);
  return 0;
}

int CfgFile::ReadInt(std::wstring_view section, std::wstring_view key, int& value) {
  ReadString(section, key);
  value = ParseLeadingInt(value_);
  return 0;
}

int CfgFile::ReadFloat(std::wstring_view section, std::wstring_view key, float& value) {
  ReadString(section, key);
  value = static_cast<float>(ParseLeadingDouble(value_));
  return 0;
}

int CfgFile::ReadDouble(std::wstring_view section, std::wstring_view key, double& value) {
  ReadString(section, key);
  value = ParseLeadingDouble(value_);
  return 0;
}

std::wstring CfgFile::ReadStringOr(std::wstring_view section, std::wstring_view key,
                                   std::wstring_view fallback) {
  const auto found = plat::FindPrivateProfileValue(section, key, filePath_);
  if (!found) return std::wstring(fallback);
  // The cut comes before the expansion, so a value with line breaks can end up shorter than the
  // limit.
  return ExpandLineBreaks(std::wstring_view(*found).substr(0, kMaxValueLength));
}

int CfgFile::WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view text) {
  // The file may hold the share password: a new file is the owner's alone.
  // A failed write leaves the file as it was; callers are not told.
  (void)plat::WritePrivateProfileString(section, key, text, filePath_,
                                        plat::ProfileFileAccess::OwnerOnly);
  return 0;
}

int CfgFile::WriteInt(std::wstring_view section, std::wstring_view key, int value) {
  return WriteString(section, key, std::to_wstring(value));
}

int CfgFile::WriteLong(std::wstring_view section, std::wstring_view key, long value) {
  return WriteString(section, key, std::to_wstring(value));
}

int CfgFile::WriteFloat(std::wstring_view section, std::wstring_view key, float value) {
  // Digits beyond the sixth decimal are lost: 0.0000001 is stored as "0.000000" and reads back as
  // 0.
  return WriteString(section, key, FormatFixed6(value));
}

int CfgFile::WriteDouble(std::wstring_view section, std::wstring_view key, double value) {
  return WriteString(section, key, FormatFixed6(value));
}
