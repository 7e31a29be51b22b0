#pragma once
// Which TrueType file draws the overlay text. The system names the Windows fonts
// "simfang.ttf" (Simplified Chinese interface) and "arial.ttf" (every other interface);
// an installation may ship them in Fonts/ under its root, otherwise Debian's stand-ins are used.
#include <string>

/// "simfang.ttf" for language index 0, "arial.ttf" for any other index.
std::string OverlayFontFileName(int languageIndex);

/// Full path (UTF-8) of the font file named fileName: installRoot/Fonts/fileName when that
/// file exists, else the Debian font standing in for it (AR PL KaitiM GB or UKai for
/// "simfang.ttf", Liberation Sans for "arial.ttf"); empty when none is installed.
std::string ResolveOverlayFontFile(const std::string& fileName, const std::string& installRoot);

/// A CJK font that supplies the characters primaryPath lacks (UKai, else KaitiM GB);
/// empty when none is installed or it is primaryPath itself.
std::string OverlayFallbackFontFile(const std::string& primaryPath);
