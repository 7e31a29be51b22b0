#pragma once
// An INI-style configuration file read and written key by key. Every construction runs
// the guard (restore from dated backups, today's backup, removal of old ones). Reads go
// to the file each time; a missing key reads as the text "0", the number 0.
// Not thread-safe: the value buffer belongs to the object.
#include <string>
#include <string_view>

class CfgFile {
 public:
  /// Longest value kept by a read, in characters.
  static constexpr int kMaxValueLength = 999;
  /// Longest file path kept, in characters.
  static constexpr int kMaxPathLength = 4095;

  /// Copies the path and runs GuardAndBackup with the daily backup on.
  explicit CfgFile(std::wstring_view filePath);
  ~CfgFile();
  CfgFile(const CfgFile&) = delete;
  CfgFile& operator=(const CfgFile&) = delete;

  /// Reads the value into the value buffer: "0" when the section or key is missing,
  /// at most 999 characters, each backslash-n pair turned into a line feed. Returns 0.
  int ReadString(std::wstring_view section, std::wstring_view key);
  /// The text of the last value read.
  const std::wstring& Value() const { return value_; }
  /// ReadString, then the value cut to capacity - 1 characters into destination. Returns 0.
  int ReadStringBuffer(std::wstring_view section, std::wstring_view key, std::wstring& destination,
                       int capacity);
  /// ReadString, then its leading decimal integer (0 when none). Returns 0.
  int ReadInt(std::wstring_view section, std::wstring_view key, int& value);
  /// ReadString, then its leading number narrowed to float (0 when none). Returns 0.
  int ReadFloat(std::wstring_view section, std::wstring_view key, float& value);
  /// ReadString, then its leading number (0 when none). Returns 0.
  int ReadDouble(std::wstring_view section, std::wstring_view key, double& value);
  /// The value of a key, or `fallback` when the key is missing (not "0"): for settings
  /// whose default is not zero. Line breaks are expanded as in ReadString.
  std::wstring ReadStringOr(std::wstring_view section, std::wstring_view key,
                            std::wstring_view fallback);

  /// Writes the text unchanged; creates the section and the file (owner access only)
  /// when missing. Returns 0.
  int WriteString(std::wstring_view section, std::wstring_view key, std::wstring_view text);
  int WriteInt(std::wstring_view section, std::wstring_view key, int value);        ///< decimal
  int WriteLong(std::wstring_view section, std::wstring_view key, long value);      ///< decimal
  int WriteFloat(std::wstring_view section, std::wstring_view key, float value);    ///< "%f"
  int WriteDouble(std::wstring_view section, std::wstring_view key, double value);  ///< "%f"

  /// Restores a missing or damaged file from the backups of the last 30 days and, when
  /// asked, writes today's backup and removes those 30 to 395 days old. Returns 0.
  int GuardAndBackup(std::wstring_view filePath, bool writeDailyBackup);

  const std::wstring& FilePath() const { return filePath_; }

 private:
  std::wstring filePath_;
  std::wstring value_;
};
