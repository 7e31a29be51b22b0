#pragma once
// The arithmetic of the option pages, free of widgets: slider scales, labels, the access
// code, the drive letter and the network text fields.
#include <optional>
#include <string>
#include <string_view>

/// The slider position of a setting shown at positionsPerUnit positions per unit, rounded to
/// the nearest position (a stored 0.53 is position 53, not 52) and clamped to minPos..maxPos.
int SliderPositionOf(double value, double positionsPerUnit, int minPos, int maxPos);

/// "%0.2f" of value, with suffix appended (for example "mm").
std::wstring FormatFixed2(double value, std::wstring_view suffix = {});
/// "%d" of value, with suffix appended.
std::wstring FormatInt(int value, std::wstring_view suffix = {});

/// True when typed equals code, the letters A to Z compared without their case (other
/// characters must match exactly).
bool AccessCodeMatches(std::wstring_view typed, std::wstring_view code);

/// The index of the drive combo ("A:" = 0 .. "Z:" = 25) for a drive setting: its first
/// letter minus "A"; -1 when it does not begin with a letter from A to Z.
int DriveIndexOf(std::wstring_view driveSetting);
/// "A:" .. "Z:" for index 0..25.
std::wstring DriveText(int index);

/// text cut to a field of capacity characters with its terminator (capacity - 1 kept).
std::wstring CutToField(std::wstring_view text, int capacity);

/// The port of a port edit: digits only, 0 to 65535; nothing for an empty, non-numeric or
/// out-of-range text.
std::optional<unsigned> ParsePort(std::wstring_view text);
