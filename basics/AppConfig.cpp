/*
 * Copies the program's settings between a configuration file and a StudyInfoRecord, one key at a
 * time. ReadAppConfig fills the record and corrects a few values that would be unusable, while
 * WriteAppConfig puts a smaller set of keys back. The two functions are separate lists, so a
 * setting that is to survive a restart needs a line in both, with the same section and key. Film
 * print settings pass through a pair of helpers that work on the same CfgFile.
 */
#include "basics/AppConfig.h"

#include "basics/CfgFile.h"
#include "basics/StudyInfo.h"

namespace {

constexpr const wchar_t* kInit = kSectionInitialize;
constexpr const wchar_t* kView = kSectionCT3DView;

/// Key "<prefix><i + 1>" of the numbered 3D keys.
std::wstring Numbered(const wchar_t* prefix, int index) {
  // Index 0 with the prefix "3D_MODEL_COLOR_" gives "3D_MODEL_COLOR_1": arrays count from 0, keys
  // from 1.
  return prefix + std::to_wstring(index + 1);
}

// Any non-zero number is true. The old content of value plays no part: number starts at 0, so if
// the read leaves it alone the result is false, even where the setting was true before.
void ReadBool(CfgFile& file, const wchar_t* section, const wchar_t* key, bool& value) {
  int number = 0;
  file.ReadInt(section, key, number);
  value = number != 0;
}

}  // namespace

// Brings a factor into the range 0.2 to 1: 0.5 stays, 3 becomes 1, 0.1 and negative values become
// 0.2. Zero is tested first because it means 1 here and would otherwise end as 0.2.
float ClampCameraScaleFactor(float value) {
  if (value == 0.0f) return 1.0f;
  if (value >= 1.0f) return 1.0f;
  if (value > 0.2f) return value;
  return 0.2f;
}

// Works directly on the record passed in. The language goes into the record itself, the rest into
// its Settings.
void ReadAppConfig(const std::wstring& configPath, StudyInfoRecord& study) {
  CfgFile file(configPath);
  AppSettings& s = study.Settings;

  file.ReadInt(kInit, L"LANGUAGE", study.LANGUAGE);
  ReadBool(file, kInit, L"ENABLE_SHARE_DATA", s.ENABLE_SHARE_DATA);
  ReadBool(file, kView, L"PAN_PROCESSED", s.PAN_PROCESSED);
  file.ReadInt(kView, L"PAN_CURVE_SURFACE_COLOR", s.PAN_CURVE_SURFACE_COLOR);
  file.ReadDouble(kView, L"PAN_CURVE_SURFACE_OPACITY", s.PAN_CURVE_SURFACE_OPACITY);
  // WriteAppConfig has no line for this key, so a change made while running is not saved by it;
  // the same holds for NUM_OF_3D_RENDER_TYPE, POST_PORCESS_DCM and ONLY_ONE_INSTANCE.
  file.ReadInt(kView, L"PAN_GENERATION_WEIGHTED", s.PAN_GENERATION_WEIGHTED);
  file.ReadInt(kView, L"SLICE_LENGTH", s.SLICE_LENGTH);
  file.ReadInt(kView, L"SLICE_SPACEBETWEEN", s.SLICE_SPACEBETWEEN);
  file.ReadDouble(kView, L"NERVE_LINE_RADIUS", s.NERVE_LINE_RADIUS);
  file.ReadInt(kView, L"NERVE_LINE_COLOR", s.NERVE_LINE_COLOR);
  file.ReadInt(kView, L"IMPLANT_TOOTH_COLOR", s.IMPLANT_TOOTH_COLOR);
  file.ReadInt(kView, L"SHOW_3D_MODEL", s.SHOW_3D_MODEL);
  file.ReadInt(kView, L"NUM_OF_3D_RENDER_TYPE", s.NUM_OF_3D_RENDER_TYPE);
  file.ReadInt(kView, L"SHADE_3D_MODEL", s.SHADE_3D_MODEL);
  file.ReadInt(kView, L"DISPLAY_MEMORY", s.DISPLAY_MEMORY);
  file.ReadInt(kView, L"3D_MODEL_TYPE", s.MODEL_TYPE_3D);
  // The type in use starts as the stored one, so this must follow the read above. WriteAppConfig
  // saves MODEL_TYPE_3D alone; a change to CurrentRenderType3D by itself is not kept.
  s.CurrentRenderType3D = s.MODEL_TYPE_3D;
  file.ReadInt(kView, L"LOD_LEVEL", s.LOD_LEVEL);
  file.ReadFloat(kView, L"DISPLAY_MEMORY_RADIO", s.DISPLAY_MEMORY_RADIO);
  file.ReadFloat(kView, L"3D_SCENE_AMBIENT", s.SCENE_AMBIENT_3D);
  file.ReadFloat(kView, L"3D_SCENE_DIFFUSE", s.SCENE_DIFFUSE_3D);
  file.ReadFloat(kView, L"3D_SCENE_SPECULAR", s.SCENE_SPECULAR_3D);
  file.ReadFloat(kView, L"3D_SCENE_SPECULARPOWER", s.SCENE_SPECULARPOWER_3D);
  for (int i = 0; i < 4; ++i)
    file.ReadInt(kView, Numbered(L"3D_MODEL_COLOR_", i), s.MODEL_COLOR_3D[i]);
  for (int i = 0; i < 4; ++i)
    file.ReadFloat(kView, Numbered(L"3D_MODEL_POSITION_VR_", i), s.MODEL_POSITION_VR_3D[i]);
  for (int i = 0; i < 4; ++i)
    file.ReadFloat(kView, Numbered(L"3D_MODEL_POSITION_MIP_", i), s.MODEL_POSITION_MIP_3D[i]);
  for (int i = 0; i < 4; ++i)
    file.ReadFloat(kView, Numbered(L"3D_MODEL_OPACITY_", i), s.MODEL_OPACITY_3D[i]);
  file.ReadInt(kView, L"EXACT_MOVE_ASC", s.EXACT_MOVE_ASC);
  file.ReadInt(kView, L"EXACT_MOVE_PAN", s.EXACT_MOVE_PAN);
  file.ReadInt(kView, L"EXACT_MOVE_CS", s.EXACT_MOVE_CS);
  file.ReadInt(kView, L"EXACT_MOVE_MPR", s.EXACT_MOVE_MPR);
  file.ReadFloat(kView, L"SLICE_STEP_VALUE", s.SLICE_STEP_VALUE);
  file.ReadInt(kView, L"IMPLANT_LINE_LENGTH", s.IMPLANT_LINE_LENGTH);
  file.ReadInt(kView, L"POST_PORCESS_DCM", s.POST_PORCESS_DCM);
  file.ReadInt(kView, L"ONLY_ONE_INSTANCE", s.ONLY_ONE_INSTANCE);
  // The text goes into a buffer of limited size, so the capacity passed must be no larger than the
  // field.
  file.ReadStringBuffer(kView, L"NET_IP_ADDRESS", s.NET_IP_ADDRESS, kNetTextCapacity);
  file.ReadInt(kView, L"NET_IP_PORT", s.NET_IP_PORT);
  file.ReadStringBuffer(kView, L"NET_SHARE_IP_ADDRESS", s.NET_SHARE_IP_ADDRESS, kNetTextCapacity);
  file.ReadStringBuffer(kView, L"NET_SHARE_HOST_DIR", s.NET_SHARE_HOST_DIR, kNetTextCapacity);
  file.ReadStringBuffer(kView, L"NET_SHARE_USER", s.NET_SHARE_USER, kNetTextCapacity);
  file.ReadStringBuffer(kView, L"NET_SHARE_PWD", s.NET_SHARE_PWD, kNetTextCapacity);
  // The key is spelled the same in WriteAppConfig; changing it in one place only would separate
  // what is saved from what is loaded. This buffer has a capacity constant of its own, unlike the
  // other net texts.
  file.ReadStringBuffer(kView, L"NET_SHARE_LOCAL_DIRVER", s.NET_SHARE_LOCAL_DIRVER,
                        kNetDriveCapacity);
  file.ReadInt(kView, L"SAVE_SOLUTION_IN_SERVER", s.SAVE_SOLUTION_IN_SERVER);
  file.ReadInt(kView, L"3D_CUT_PLANE_FROM_2D", s.CUT_PLANE_FROM_2D_3D);

  // The two arrays run in parallel: the key at a position must belong to the field at the same
  // position.
  float* scaleFactors[] = {&s.PA_IMAGE_CAMERA_SCALE_FACTOR, &s.CE_IMAGE_CAMERA_SCALE_FACTOR,
                           &s.CT_IMAGE_CAMERA_SCALE_FACTOR, &s.PCT_IMAGE_CAMERA_SCALE_FACTOR};
  const wchar_t* scaleKeys[] = {L"PA_IMAGE_CAMERA_SCALE_FACTOR", L"CE_IMAGE_CAMERA_SCALE_FACTOR",
                                L"CT_IMAGE_CAMERA_SCALE_FACTOR", L"PCT_IMAGE_CAMERA_SCALE_FACTOR"};
  for (int i = 0; i < 4; ++i) file.ReadFloat(kView, scaleKeys[i], *scaleFactors[i]);
  // Runs after the reads and on all four fields, so a zero or out-of-range factor is corrected
  // whether it came from the file or was already in the record.
  for (float* factor : scaleFactors) *factor = ClampCameraScaleFactor(*factor);

  file.ReadInt(kView, L"CROSS_WINDOW_COL", s.CROSS_WINDOW_COL);
  // The grid needs at least one column: 0 or -2 becomes 5, while 1 and above is taken as it
  // stands. Rows below 1 become 1.
  if (s.CROSS_WINDOW_COL < 1) s.CROSS_WINDOW_COL = 5;
  file.ReadInt(kView, L"CROSS_WINDOW_ROW", s.CROSS_WINDOW_ROW);
  if (s.CROSS_WINDOW_ROW < 1) s.CROSS_WINDOW_ROW = 1;

  ReadFilmPrintSettings(file, s.FilmPrint);

  ReadBool(file, kView, L"PRINT_SHOW_RULER", s.PRINT_SHOW_RULER);
  ReadBool(file, kView, L"PRINT_SHOW_RULER_2D", s.PRINT_SHOW_RULER_2D);
  ReadBool(file, kView, L"PRINT_REVERSE_BG", s.PRINT_REVERSE_BG);
  ReadBool(file, kView, L"PRINT_REVERSE_BG_2D", s.PRINT_REVERSE_BG_2D);
  ReadBool(file, kView, L"PRINT_CEPH_REALSIZE", s.PRINT_CEPH_REALSIZE);
  ReadBool(file, kView, L"PRINT_PAN_REALSIZE", s.PRINT_PAN_REALSIZE);
  ReadBool(file, kInit, L"MCA", s.MCA);
  file.ReadInt(kInit, L"SHARE_DATA_THUMB_W", s.SHARE_DATA_THUMB_W);
  file.ReadInt(kInit, L"SHARE_DATA_THUMB_H", s.SHARE_DATA_THUMB_H);

  // Secrets that used to be built in keep their old values when the key is absent.
  const AppSettings builtIn;
  // The fallback comes from a fresh AppSettings, not from s, which may hold values of an earlier
  // read. WriteAppConfig has no line for these four, so it does not copy a fallback into the file.
  s.MYSQL_USER = file.ReadStringOr(kView, L"MYSQL_USER", builtIn.MYSQL_USER);
  s.MYSQL_PASSWORD = file.ReadStringOr(kView, L"MYSQL_PASSWORD", builtIn.MYSQL_PASSWORD);
  s.OPTIONS_ACCESS_CODE =
      file.ReadStringOr(kInit, L"OPTIONS_ACCESS_CODE", builtIn.OPTIONS_ACCESS_CODE);
  s.IMPLANT_PACKAGE_PASSWORD =
      file.ReadStringOr(kInit, L"IMPLANT_PACKAGE_PASSWORD", builtIn.IMPLANT_PACKAGE_PASSWORD);
}

// Writes the values as they are, without the corrections of ReadAppConfig; those are applied at
// the next read.
void WriteAppConfig(const std::wstring& configPath, const StudyInfoRecord& study) {
  CfgFile file(configPath);
  const AppSettings& s = study.Settings;

  file.WriteInt(kInit, L"LANGUAGE", study.LANGUAGE);
  // Flags are stored as 1 or 0, which ReadBool turns back into true or false.
  file.WriteInt(kInit, L"ENABLE_SHARE_DATA", s.ENABLE_SHARE_DATA ? 1 : 0);
  file.WriteInt(kView, L"PAN_CURVE_SURFACE_COLOR", s.PAN_CURVE_SURFACE_COLOR);
  file.WriteDouble(kView, L"PAN_CURVE_SURFACE_OPACITY", s.PAN_CURVE_SURFACE_OPACITY);
  file.WriteInt(kView, L"PAN_PROCESSED", s.PAN_PROCESSED ? 1 : 0);
  file.WriteInt(kView, L"SLICE_LENGTH", s.SLICE_LENGTH);
  file.WriteInt(kView, L"SLICE_SPACEBETWEEN", s.SLICE_SPACEBETWEEN);
  file.WriteDouble(kView, L"NERVE_LINE_RADIUS", s.NERVE_LINE_RADIUS);
  file.WriteInt(kView, L"NERVE_LINE_COLOR", s.NERVE_LINE_COLOR);
  file.WriteInt(kView, L"IMPLANT_TOOTH_COLOR", s.IMPLANT_TOOTH_COLOR);
  file.WriteInt(kView, L"SHOW_3D_MODEL", s.SHOW_3D_MODEL);
  file.WriteInt(kView, L"SHADE_3D_MODEL", s.SHADE_3D_MODEL);
  file.WriteInt(kView, L"DISPLAY_MEMORY", s.DISPLAY_MEMORY);
  file.WriteInt(kView, L"3D_MODEL_TYPE", s.MODEL_TYPE_3D);
  file.WriteInt(kView, L"LOD_LEVEL", s.LOD_LEVEL);
  file.WriteFloat(kView, L"DISPLAY_MEMORY_RADIO", s.DISPLAY_MEMORY_RADIO);
  file.WriteFloat(kView, L"3D_SCENE_AMBIENT", s.SCENE_AMBIENT_3D);
  file.WriteFloat(kView, L"3D_SCENE_DIFFUSE", s.SCENE_DIFFUSE_3D);
  file.WriteFloat(kView, L"3D_SCENE_SPECULAR", s.SCENE_SPECULAR_3D);
  file.WriteFloat(kView, L"3D_SCENE_SPECULARPOWER", s.SCENE_SPECULARPOWER_3D);
  // Same numbering as in ReadAppConfig: element 3 goes to the key ending in 4.
  for (int i = 0; i < 4; ++i)
    file.WriteInt(kView, Numbered(L"3D_MODEL_COLOR_", i), s.MODEL_COLOR_3D[i]);
  for (int i = 0; i < 4; ++i)
    file.WriteFloat(kView, Numbered(L"3D_MODEL_POSITION_VR_", i), s.MODEL_POSITION_VR_3D[i]);
  for (int i = 0; i < 4; ++i)
    file.WriteFloat(kView, Numbered(L"3D_MODEL_POSITION_MIP_", i), s.MODEL_POSITION_MIP_3D[i]);
  for (int i = 0; i < 4; ++i)
    file.WriteFloat(kView, Numbered(L"3D_MODEL_OPACITY_", i), s.MODEL_OPACITY_3D[i]);
  file.WriteInt(kView, L"EXACT_MOVE_ASC", s.EXACT_MOVE_ASC);
  file.WriteInt(kView, L"EXACT_MOVE_PAN", s.EXACT_MOVE_PAN);
  file.WriteInt(kView, L"EXACT_MOVE_CS", s.EXACT_MOVE_CS);
  file.WriteInt(kView, L"EXACT_MOVE_MPR", s.EXACT_MOVE_MPR);
  file.WriteFloat(kView, L"SLICE_STEP_VALUE", s.SLICE_STEP_VALUE);
  file.WriteInt(kView, L"IMPLANT_LINE_LENGTH", s.IMPLANT_LINE_LENGTH);

  // The counterpart of ReadFilmPrintSettings, given the same file object as the keys around it.
  WriteFilmPrintSettings(file, s.FilmPrint);

  file.WriteInt(kView, L"PRINT_SHOW_RULER", s.PRINT_SHOW_RULER ? 1 : 0);
  file.WriteInt(kView, L"PRINT_SHOW_RULER_2D", s.PRINT_SHOW_RULER_2D ? 1 : 0);
  file.WriteInt(kView, L"PRINT_REVERSE_BG", s.PRINT_REVERSE_BG ? 1 : 0);
  file.WriteInt(kView, L"PRINT_REVERSE_BG_2D", s.PRINT_REVERSE_BG_2D ? 1 : 0);
  file.WriteInt(kView, L"PRINT_CEPH_REALSIZE", s.PRINT_CEPH_REALSIZE ? 1 : 0);
  file.WriteInt(kView, L"PRINT_PAN_REALSIZE", s.PRINT_PAN_REALSIZE ? 1 : 0);
  file.WriteString(kView, L"NET_IP_ADDRESS", s.NET_IP_ADDRESS);
  file.WriteInt(kView, L"NET_IP_PORT", s.NET_IP_PORT);
  file.WriteString(kView, L"NET_SHARE_IP_ADDRESS", s.NET_SHARE_IP_ADDRESS);
  file.WriteString(kView, L"NET_SHARE_HOST_DIR", s.NET_SHARE_HOST_DIR);
  file.WriteString(kView, L"NET_SHARE_USER", s.NET_SHARE_USER);
  file.WriteString(kView, L"NET_SHARE_PWD", s.NET_SHARE_PWD);
  file.WriteString(kView, L"NET_SHARE_LOCAL_DIRVER", s.NET_SHARE_LOCAL_DIRVER);
  file.WriteInt(kView, L"SAVE_SOLUTION_IN_SERVER", s.SAVE_SOLUTION_IN_SERVER);
  file.WriteInt(kView, L"3D_CUT_PLANE_FROM_2D", s.CUT_PLANE_FROM_2D_3D);
}
