/*
 * Numbers the program's own messages as offsets from WM_USER, which is 1024; the comment after
 * each constant gives the resulting decimal value. The constants stand in ascending order and no
 * offset occurs twice, so a handler can switch on them without a clash. They are compile-time
 * values at global scope and work as case labels. The range slider's message at the end is
 * different: it is identified by a string, and its number comes from registration at run time.
 */
#pragma once
// The program's private window and thread messages. Every number is fixed: senders
// and receivers in different parts of the program agree on it. Names without a
// sender in the program are still part of their receiver's interface.
#include "platform/core/WinTypes.h"

// Global like WM_USER, so handlers read as the message tables do.
constexpr UINT UM_IMPLANT_LIB_IMPORTED = WM_USER + 100;  // 1124
// 1024 + 190 = 1214. The decimal after each constant is kept by hand, so a changed offset needs
// its comment changed too.
constexpr UINT UM_RENDER_ALL_VIEWS = WM_USER + 190;      // 1214
constexpr UINT UM_DICOM_PRINT_DONE = WM_USER + 200;      // 1224
constexpr UINT UM_FILM_DATA_KIND = WM_USER + 201;        // 1225
// The offsets jump from 201 to 1001 here. A new constant has to be compared with the whole list:
// two names with the same number compile without complaint until both are case labels in one
// switch.
constexpr UINT UM_COLOUR_CHANGED = WM_USER + 1001;       // 2025
constexpr UINT UM_VIEW_SETUP = WM_USER + 1026;           // 2050
constexpr UINT UM_LOAD_PROGRESS = WM_USER + 1028;        // 2052
// UM_DATA_LOADED, posted or sent: wParam always carries one counted reference to the volume
// (VolumeToMessageParam), which every receiver takes over exactly once (VolumeFromMessageParam)
// or drops (ReleaseMessageVolume); a sender whose post fails drops it itself.
constexpr UINT UM_DATA_LOADED = WM_USER + 1029;             // 2053
// The ownership rule above belongs to UM_DATA_LOADED alone and does not extend to this number. A
// message that is to carry something owned needs a drop function given to RegisterPayloadMessage;
// without one, DropPayload returns and releases nothing.
constexpr UINT UM_SLICE_UPDATED = WM_USER + 1030;           // 2054
constexpr UINT UM_VIEW_PICK_HOVER = WM_USER + 1035;         // 2059
constexpr UINT UM_VIEW_REFRESH = WM_USER + 1036;            // 2060
constexpr UINT UM_RENDER_INIT_3D = WM_USER + 1037;          // 2061
// Ends the loop of a MessageThread, and MessageThread::Stop posts it with both parameters 0. The
// loop tests for it before calling the handler, so a handler never sees this number and cannot use
// it for work of its own.
constexpr UINT UM_THREAD_QUIT = WM_USER + 1038;             // 2062
constexpr UINT UM_3D_ACTORS_READY = WM_USER + 1039;         // 2063
constexpr UINT UM_WINDOW_LEVEL = WM_USER + 1040;            // 2064
constexpr UINT UM_3D_RENDER_MODE = WM_USER + 1041;          // 2065
constexpr UINT UM_PROGRESS = WM_USER + 1042;                // 2066
// Offset 1043 has no constant, so the numbers are not contiguous: a range test running from
// UM_PROGRESS to here would also accept 2067, which has no name in this list.
constexpr UINT UM_VIEW_ZOOM_SYNC = WM_USER + 1044;          // 2068
constexpr UINT UM_ORIENTATION_LABELS = WM_USER + 1045;      // 2069
constexpr UINT UM_IMPLANT_CHOSEN = WM_USER + 1046;          // 2070
constexpr UINT UM_2D_WINDOW_LEVEL = WM_USER + 1050;         // 2074
constexpr UINT UM_3D_APPEARANCE_CHANGED = WM_USER + 1055;   // 2079
constexpr UINT UM_ISO_SURFACE = WM_USER + 1056;             // 2080
constexpr UINT UM_SLAB_MODE = WM_USER + 1057;               // 2081
constexpr UINT UM_MAGNIFIER_SHOW = WM_USER + 1058;          // 2082
constexpr UINT UM_MAGNIFIER_MOVE = WM_USER + 1059;          // 2083
constexpr UINT UM_MAGNIFIER_END = WM_USER + 1060;           // 2084
constexpr UINT UM_AIRWAY_SEED = WM_USER + 1061;             // 2085
constexpr UINT UM_CROSS_CAMERA_SYNC = WM_USER + 1070;       // 2094
constexpr UINT UM_DATA_DIR_FAILED = WM_USER + 1081;         // 2105
constexpr UINT UM_DATA_READ_FAILED = WM_USER + 1082;        // 2106
constexpr UINT UM_GPU_MEMORY_FAILED = WM_USER + 1083;       // 2107
constexpr UINT UM_3D_CLIP_UPDATE = WM_USER + 1090;          // 2114
constexpr UINT UM_CROSS_SECTION_SEEK = WM_USER + 1093;      // 2117
constexpr UINT UM_CROSS_GRID_LAYOUT = WM_USER + 1095;       // 2119
constexpr UINT UM_STL_OBJECT_CHANGED = WM_USER + 1096;      // 2120
constexpr UINT UM_BITE_MODEL_BUILD = WM_USER + 1097;        // 2121
constexpr UINT UM_BITE_MODEL_SPLIT = WM_USER + 1098;        // 2122
// This and the next two are consecutive, 2154 to 2156. Computing one of them as a base plus an
// index would rely on both their order and their adjacency.
constexpr UINT UM_RESLICE_AXIAL = WM_USER + 1130;           // 2154
constexpr UINT UM_RESLICE_SAGITTAL = WM_USER + 1131;        // 2155
constexpr UINT UM_RESLICE_CORONAL = WM_USER + 1132;         // 2156
constexpr UINT UM_PAN_DRAW_START = WM_USER + 1203;          // 2227
constexpr UINT UM_PAN_DRAW_STOP = WM_USER + 1204;           // 2228
constexpr UINT UM_PAN_ADJUST = WM_USER + 1205;              // 2229
constexpr UINT UM_PAN_DELETE = WM_USER + 1207;              // 2231
constexpr UINT UM_PAN_SELECT = WM_USER + 1209;              // 2233
constexpr UINT UM_PAN_DRAW_DONE = WM_USER + 1219;           // 2243
constexpr UINT UM_PAN_ADJUST_DONE = WM_USER + 1220;         // 2244
// The offset 1224 is also the final value of UM_DICOM_PRINT_DONE. They do not clash, since this
// one becomes 1024 + 1224 = 2248, but an offset must not be mistaken for a message number when
// searching for one.
constexpr UINT UM_RENDER_SLICE_VIEWS = WM_USER + 1224;      // 2248
constexpr UINT UM_NERVE_SELECT = WM_USER + 1227;            // 2251
constexpr UINT UM_NERVE_DRAW_END = WM_USER + 1237;          // 2261
constexpr UINT UM_NERVE_ADJUST_DONE = WM_USER + 1238;       // 2262
constexpr UINT UM_HISTORY_ADD = WM_USER + 1239;             // 2263
constexpr UINT UM_HISTORY_REMOVE = WM_USER + 1240;          // 2264
constexpr UINT UM_IMPLANT_PLACE_AT = WM_USER + 1252;        // 2276
constexpr UINT UM_TOOL_FINISHED = WM_USER + 1258;           // 2282
constexpr UINT UM_IMPLANT_DESELECT = WM_USER + 1260;        // 2284
constexpr UINT UM_MEASURE_CLICK = WM_USER + 1291;           // 2315
constexpr UINT UM_3D_SLICE_PLANES = WM_USER + 1292;         // 2316
constexpr UINT UM_CROSS_SECTION_SCROLLED = WM_USER + 1330;  // 2354
constexpr UINT UM_CROSS_SECTION_STEP = WM_USER + 1331;      // 2355
constexpr UINT UM_NERVE_POINT_ADD = WM_USER + 1340;         // 2364
constexpr UINT UM_OBLIQUE_SLICE_POINT = WM_USER + 1350;     // 2374
constexpr UINT UM_IMPLANTS_CHANGED = WM_USER + 1400;        // 2424
constexpr UINT UM_NERVES_CHANGED = WM_USER + 1401;          // 2425
constexpr UINT UM_NERVE_HANDLES_CHANGED = WM_USER + 1402;   // 2426
constexpr UINT UM_CROSS_SECTION_HOVER = WM_USER + 1411;     // 2435
constexpr UINT UM_SLAB_THICKNESS = WM_USER + 1413;          // 2437
constexpr UINT UM_SLAB_THICKNESS_CLOSE = WM_USER + 1414;    // 2438
constexpr UINT UM_PANE_SCROLL = WM_USER + 1415;             // 2439
constexpr UINT UM_VIEW_EXPORT = WM_USER + 1416;             // 2440
constexpr UINT UM_IMAGE_FILTER = WM_USER + 1417;            // 2441
constexpr UINT UM_IMAGE_FILTER_OFF = WM_USER + 1418;        // 2442
constexpr UINT UM_VIEW_SHARE = WM_USER + 1419;              // 2443
constexpr UINT UM_PSEUDO_COLOR = WM_USER + 1420;            // 2444
constexpr UINT UM_LENS_MODE = WM_USER + 1421;               // 2445
constexpr UINT UM_PSMODE_CLOSED = WM_USER + 1422;           // 2446
constexpr UINT UM_APPLY_WINDOW_LEVEL = WM_USER + 1423;      // 2447
constexpr UINT UM_PANE_MAXIMIZE = WM_USER + 1424;           // 2448
constexpr UINT UM_2D_ENHANCE = WM_USER + 1425;              // 2449
constexpr UINT UM_LOAD_SOLUTION = WM_USER + 1430;           // 2454
constexpr UINT UM_LENS_APPLY = WM_USER + 1500;              // 2524
constexpr UINT UM_LENS_OFF = WM_USER + 1501;                // 2525
constexpr UINT UM_LENS_MODE_CYCLE = WM_USER + 1502;         // 2526
constexpr UINT UM_LENS_RESIZE = WM_USER + 1503;             // 2527
constexpr UINT UM_LENS_HOVER = WM_USER + 1504;              // 2528
// Offsets pass 2000 from here on, where they look like the final values further up: offset 2055 is
// message 3079, whereas message 2055 would be offset 1031.
constexpr UINT UM_PROGRESS_WAIT_TEXT = WM_USER + 2055;      // 3079
constexpr UINT UM_THREAD_MOVE_CROSS = WM_USER + 2056;       // 3080
constexpr UINT UM_THREAD_ROTATE = WM_USER + 2057;           // 3081
constexpr UINT UM_IMPLANT_SECTIONS_DONE = WM_USER + 2058;   // 3082
constexpr UINT UM_PANE_RESIZED = WM_USER + 3010;            // 4034
// The highest number in the list, 11024 or 0x2B10. It stays below 0x8000, where the WM_APP range
// of Win32 begins, and below 0xC000, where Win32 starts the numbers it gives to registered names.
constexpr UINT UM_ALIGN_EDIT_CLICK = WM_USER + 10000;       // 11024

/// Name under which the range slider registers its change notification
/// (see RegisterWindowMessage).
inline constexpr wchar_t kRangeChangedMessageName[] =
    L"RANGE_CHANGED{2E7439A4-12DB-42a2-BB95-3462B3EC39CE}CRangeSlider";
