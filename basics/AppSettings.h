#pragma once
// The settings record: one field per key of the main configuration file.
// Fields carry the key's name; a key that starts with "3D_" is spelled with "_3D" at
// the end (3D_MODEL_TYPE -> MODEL_TYPE_3D), and numbered keys _1.._4 are arrays [0..3].
// Colours are Windows colour values (COLORREF: red in the low byte).
#include <cstdint>
#include <string>

#include "basics/FilmPrintSettings.h"

/// Capacity (terminator included) of the network texts read from the file.
constexpr int kNetTextCapacity = 64;
constexpr int kNetDriveCapacity = 4;

/// Values of SAVE_SOLUTION_IN_SERVER.
enum SolutionStoreMode : int {
  SolutionStoreLocal = 0,
  SolutionStoreShare = 1,
  SolutionStoreServer = 2,
  SolutionStoreShareAndServer = 3,
};

/// 3D render types (3D_MODEL_TYPE and the current type).
constexpr int kRender3DVolume = 0;  ///< "VR"
constexpr int kRender3DMip = 1;     ///< "MIP"
constexpr int kRender3DCad = 2;     ///< "CAD"
constexpr int kRender3DTypeCount = 3;

struct AppSettings {
  // Section CT3DView unless noted.
  int PAN_CURVE_SURFACE_COLOR = 0;
  double PAN_CURVE_SURFACE_OPACITY = 0;
  int PAN_GENERATION_WEIGHTED = 0;  ///< read only
  int SLICE_LENGTH = 0;
  int SLICE_SPACEBETWEEN = 0;
  double NERVE_LINE_RADIUS = 0;
  int NERVE_LINE_COLOR = 0;
  int IMPLANT_TOOTH_COLOR = 0;
  int SHOW_3D_MODEL = 0;
  int NUM_OF_3D_RENDER_TYPE = 0;  ///< read only; use RenderTypeCycleLength() to cycle
  int DISPLAY_MEMORY = 0;         ///< MB; negative in the file: detect the adapter
  float DISPLAY_MEMORY_RADIO = 0;
  int MODEL_TYPE_3D = 0;        ///< 3D_MODEL_TYPE: render type at start
  int CurrentRenderType3D = 0;  ///< render type in use; not stored
  int LOD_LEVEL = 0;
  int SHADE_3D_MODEL = 0;
  float SCENE_AMBIENT_3D = 0;           ///< 3D_SCENE_AMBIENT
  float SCENE_DIFFUSE_3D = 0;           ///< 3D_SCENE_DIFFUSE
  float SCENE_SPECULAR_3D = 0;          ///< 3D_SCENE_SPECULAR
  float SCENE_SPECULARPOWER_3D = 0;     ///< 3D_SCENE_SPECULARPOWER
  int MODEL_COLOR_3D[4] = {};           ///< 3D_MODEL_COLOR_1.._4
  float MODEL_OPACITY_3D[4] = {};       ///< 3D_MODEL_OPACITY_1.._4
  float MODEL_POSITION_VR_3D[4] = {};   ///< 3D_MODEL_POSITION_VR_1.._4
  float MODEL_POSITION_MIP_3D[4] = {};  ///< 3D_MODEL_POSITION_MIP_1.._4
  int EXACT_MOVE_ASC = 0;
  int EXACT_MOVE_PAN = 0;
  int EXACT_MOVE_CS = 0;
  int EXACT_MOVE_MPR = 0;
  float SLICE_STEP_VALUE = 0;  ///< mm per wheel notch
  int IMPLANT_LINE_LENGTH = 0;
  int POST_PORCESS_DCM = 0;     ///< read only
  int ONLY_ONE_INSTANCE = 0;    ///< read only
  std::wstring NET_IP_ADDRESS;  ///< MySQL server; missing key: "0"
  int NET_IP_PORT = 0;
  std::wstring NET_SHARE_IP_ADDRESS;
  std::wstring NET_SHARE_HOST_DIR;
  std::wstring NET_SHARE_USER;
  std::wstring NET_SHARE_PWD;               ///< secret: never traced or shown
  std::wstring NET_SHARE_LOCAL_DIRVER;      ///< for example "Z:"
  int SAVE_SOLUTION_IN_SERVER = 0;          ///< SolutionStoreMode
  int CUT_PLANE_FROM_2D_3D = 0;             ///< 3D_CUT_PLANE_FROM_2D
  float PA_IMAGE_CAMERA_SCALE_FACTOR = 0;   ///< read only, clamped to 0.2..1.0
  float CE_IMAGE_CAMERA_SCALE_FACTOR = 0;   ///< read only, clamped
  float CT_IMAGE_CAMERA_SCALE_FACTOR = 0;   ///< read only, clamped
  float PCT_IMAGE_CAMERA_SCALE_FACTOR = 0;  ///< read only, clamped
  int CROSS_WINDOW_COL = 0;                 ///< read only; below 1 gives 5
  int CROSS_WINDOW_ROW = 0;                 ///< read only; below 1 gives 1
  FilmPrintSettings FilmPrint;              ///< sections CTFilmPrint, CTFilmPrint2..7
  bool PRINT_SHOW_RULER = false;
  bool PRINT_SHOW_RULER_2D = false;
  bool PRINT_REVERSE_BG = false;
  bool PRINT_REVERSE_BG_2D = false;
  bool PRINT_CEPH_REALSIZE = false;
  bool PRINT_PAN_REALSIZE = false;
  bool MCA = false;                ///< Initialize; read only
  bool ENABLE_SHARE_DATA = false;  ///< Initialize
  int SHARE_DATA_THUMB_W = 0;      ///< Initialize; read only
  int SHARE_DATA_THUMB_H = 0;      ///< Initialize; read only
  bool PAN_PROCESSED = false;

  // Secrets that used to be built in; read only, the default when the key is missing.
  std::wstring MYSQL_USER = L"root";           ///< CT3DView; account of both MySQL stores
  std::wstring MYSQL_PASSWORD = L"zj";         ///< CT3DView; secret
  std::wstring OPTIONS_ACCESS_CODE = L"QRWB";  ///< Initialize; options Print/Network pages
  std::wstring IMPLANT_PACKAGE_PASSWORD = L"KQWP73958061";  ///< Initialize; .ilp packages

  /// Number of 3D render types that a click cycles through: NUM_OF_3D_RENDER_TYPE, or
  /// all three when it is below 1 (a modulo by it must never see 0).
  int RenderTypeCycleLength() const {
    return NUM_OF_3D_RENDER_TYPE < 1 ? kRender3DTypeCount : NUM_OF_3D_RENDER_TYPE;
  }
  /// DISPLAY_MEMORY in bytes, computed in 64 bits (cards of 2 GiB and more do not wrap).
  std::int64_t DisplayMemoryBytes() const {
    return static_cast<std::int64_t>(DISPLAY_MEMORY) * 1048576;
  }
};
