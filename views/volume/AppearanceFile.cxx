/*
 * Converts the 3D appearance settings to and from a fixed binary record and moves that record to
 * and from disk. Saving runs settings, FromSettings, Encode, file; loading runs the same path
 * backwards through Decode and ApplyTo. The byte helpers work by shifts, so the file layout does
 * not depend on the machine's byte order or on struct padding.
 */
#include "views/volume/AppearanceFile.h"

#include <cstring>

#include "platform/core/FileBytes.h"
#include "platform/core/Trace.h"

namespace volume3d {

namespace {

// Lowest byte first: 0x00000102 is appended as 02 01 00 00.
void PutU32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}
void PutF32(std::string& out, float value) {
  std::uint32_t bits = 0;
  // Copies the bit pattern, so a float comes back from GetF32 bit for bit; a cast would convert
  // the number instead.
  std::memcpy(&bits, &value, sizeof bits);
  PutU32(out, bits);
}
// Does no bounds check: the caller must ensure that at + 4 bytes exist, as Decode does with its
// size test.
std::uint32_t GetU32(std::string_view bytes, std::size_t at) {
  std::uint32_t value = 0;
  // The step through unsigned char matters where char is signed: 0x80 would otherwise widen to
  // 0xFFFFFF80 and set the bits of the higher bytes.
  for (int i = 0; i < 4; ++i)
    value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
  return value;
}
float GetF32(std::string_view bytes, std::size_t at) {
  const std::uint32_t bits = GetU32(bytes, at);
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

}  // namespace

AppearanceRecord AppearanceRecord::FromSettings(const AppSettings& settings) {
  AppearanceRecord record;
  for (int i = 0; i < 4; ++i) {
    record.positionVr[i] = settings.MODEL_POSITION_VR_3D[i];
    record.positionMip[i] = settings.MODEL_POSITION_MIP_3D[i];
    record.color[i] = settings.MODEL_COLOR_3D[i];
    record.opacity[i] = settings.MODEL_OPACITY_3D[i];
  }
  record.shade = settings.SHADE_3D_MODEL;
  return record;
}

void AppearanceRecord::ApplyTo(AppSettings& settings) const {
  for (int i = 0; i < 4; ++i) {
    settings.MODEL_POSITION_VR_3D[i] = positionVr[i];
    settings.MODEL_POSITION_MIP_3D[i] = positionMip[i];
    settings.MODEL_COLOR_3D[i] = color[i];
    settings.MODEL_OPACITY_3D[i] = opacity[i];
  }
  settings.SHADE_3D_MODEL = shade;
}

std::string AppearanceRecord::Encode() const {
  std::string out;
  out.reserve(kSize);
  // The order of these writes is the file layout; Decode reads by fixed offsets, so both must
  // change together.
  for (float v : positionVr) PutF32(out, v);
  for (float v : positionMip) PutF32(out, v);
  for (std::int32_t v : color) PutU32(out, static_cast<std::uint32_t>(v));
  for (float v : opacity) PutF32(out, v);
  PutU32(out, static_cast<std::uint32_t>(shade));
  return out;
}

std::optional<AppearanceRecord> AppearanceRecord::Decode(std::string_view bytes) {
  if (bytes.size() < kSize) return std::nullopt;
  AppearanceRecord record;
  for (int i = 0; i < 4; ++i) {
    record.positionVr[i] = GetF32(bytes, 0 + 4 * i);
    record.positionMip[i] = GetF32(bytes, 16 + 4 * i);
    record.color[i] = static_cast<std::int32_t>(GetU32(bytes, 32 + 4 * i));
    // For i = 3 this reads bytes 60 to 63, just before shade at 64.
    record.opacity[i] = GetF32(bytes, 48 + 4 * i);
  }
  record.shade = static_cast<std::int32_t>(GetU32(bytes, 64));
  return record;
}

AppearanceReadResult ReadAppearanceFile(const std::string& path, AppSettings& settings) {
  const std::optional<std::string> bytes = plat::ReadFileBytes(path);
  if (!bytes) {
    plat::TraceUtf8("3D appearance file not readable, nothing changed: " + path);
    return AppearanceReadResult::Unreadable;
  }
  const std::optional<AppearanceRecord> record = AppearanceRecord::Decode(*bytes);
  if (!record) {
    plat::TraceUtf8("3D appearance file shorter than 68 bytes (" + std::to_string(bytes->size()) +
                    "), nothing changed: " + path);
    return AppearanceReadResult::TooShort;
  }
  record->ApplyTo(settings);
  return AppearanceReadResult::Ok;
}

bool WriteAppearanceFile(const std::string& path, const AppSettings& settings) {
  if (!plat::ReplaceFileContents(path, AppearanceRecord::FromSettings(settings).Encode())) {
    plat::TraceUtf8("3D appearance file not written, the old one kept: " + path);
    return false;
  }
  return true;
}

}  // namespace volume3d
