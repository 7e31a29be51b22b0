#pragma once
// The 3D appearance files: the presets "3DApDef1.info" to "3DApDef3.info" and the custom
// "3DApCustom.info" in Resource/Default3DApParams/. 68 bytes, little-endian, no header:
//   0 four float32 3D_MODEL_POSITION_VR_1.._4     16 four float32 3D_MODEL_POSITION_MIP_1.._4
//  32 four int32   3D_MODEL_COLOR_1.._4           48 four float32 3D_MODEL_OPACITY_1.._4
//  64 int32        SHADE_3D_MODEL
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "basics/AppSettings.h"

namespace volume3d {

inline constexpr const char* kAppearancePresetFiles[3] = {"3DApDef1.info", "3DApDef2.info",
                                                          "3DApDef3.info"};
inline constexpr const char* kCustomAppearanceFile = "3DApCustom.info";

struct AppearanceRecord {
  float positionVr[4] = {};
  float positionMip[4] = {};
  std::int32_t color[4] = {};
  float opacity[4] = {};
  std::int32_t shade = 0;
  static constexpr std::size_t kSize = 68;

  static AppearanceRecord FromSettings(const AppSettings& settings);
  void ApplyTo(AppSettings& settings) const;
  /// The 68 bytes, field by field.
  std::string Encode() const;
  /// The record of the first 68 bytes; nullopt when fewer are given.
  static std::optional<AppearanceRecord> Decode(std::string_view bytes);
};
static_assert(AppearanceRecord::kSize == 4 * 4 + 4 * 4 + 4 * 4 + 4 * 4 + 4);

enum class AppearanceReadResult { Ok, Unreadable, TooShort };

/// Reads a whole appearance file and only then copies it into the settings; an unreadable or
/// short file changes nothing (the failure is traced; the caller shows its message).
[[nodiscard]] AppearanceReadResult ReadAppearanceFile(const std::string& path,
                                                      AppSettings& settings);

/// Writes the settings' appearance through a temporary file renamed over path, so a failed
/// save keeps the old file. False (traced) on failure.
[[nodiscard]] bool WriteAppearanceFile(const std::string& path, const AppSettings& settings);

}  // namespace volume3d
