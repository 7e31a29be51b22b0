/*
 * Pins down numbers that separately built code has to agree on: the fixed UM_ messages, the
 * packing of two words into one parameter, and the numbers handed out for message names at run
 * time. The fixed numbers are compared with values written out by hand, so changing a constant
 * fails here. Registered names get numbers from 0xC000 to 0xFFFF, well above the largest fixed one
 * in the table, 11024, so the two kinds cannot meet.
 */
#include "platform/core/PrivateMessages.h"
#include "platform/core/RegisteredMessages.h"

#include <gtest/gtest.h>

#include <set>

// Parts built in different folders agree only through these numbers: each must
// keep its value and no two may collide.
TEST(PrivateMessages, NumbersAreFixedAndDistinct) {
  // The expected numbers are typed in rather than taken from the header, as otherwise the
  // comparison would prove nothing.
  struct {
    UINT value;
    UINT expected;
  } cases[] = {
      {UM_IMPLANT_LIB_IMPORTED, 1124},
      {UM_RENDER_ALL_VIEWS, 1214},
      {UM_DICOM_PRINT_DONE, 1224},
      {UM_FILM_DATA_KIND, 1225},
      {UM_COLOUR_CHANGED, 2025},
      {UM_VIEW_SETUP, 2050},
      {UM_LOAD_PROGRESS, 2052},
      {UM_DATA_LOADED, 2053},
      {UM_SLICE_UPDATED, 2054},
      {UM_VIEW_PICK_HOVER, 2059},
      {UM_VIEW_REFRESH, 2060},
      {UM_RENDER_INIT_3D, 2061},
      {UM_THREAD_QUIT, 2062},
      {UM_3D_ACTORS_READY, 2063},
      {UM_WINDOW_LEVEL, 2064},
      {UM_3D_RENDER_MODE, 2065},
      {UM_PROGRESS, 2066},
      {UM_VIEW_ZOOM_SYNC, 2068},
      {UM_ORIENTATION_LABELS, 2069},
      {UM_IMPLANT_CHOSEN, 2070},
      {UM_2D_WINDOW_LEVEL, 2074},
      {UM_3D_APPEARANCE_CHANGED, 2079},
      {UM_ISO_SURFACE, 2080},
      {UM_SLAB_MODE, 2081},
      {UM_MAGNIFIER_SHOW, 2082},
      {UM_MAGNIFIER_MOVE, 2083},
      {UM_MAGNIFIER_END, 2084},
      {UM_AIRWAY_SEED, 2085},
      {UM_CROSS_CAMERA_SYNC, 2094},
      {UM_DATA_DIR_FAILED, 2105},
      {UM_DATA_READ_FAILED, 2106},
      {UM_GPU_MEMORY_FAILED, 2107},
      {UM_3D_CLIP_UPDATE, 2114},
      {UM_CROSS_SECTION_SEEK, 2117},
      {UM_CROSS_GRID_LAYOUT, 2119},
      {UM_STL_OBJECT_CHANGED, 2120},
      {UM_BITE_MODEL_BUILD, 2121},
      {UM_BITE_MODEL_SPLIT, 2122},
      {UM_RESLICE_AXIAL, 2154},
      {UM_RESLICE_SAGITTAL, 2155},
      {UM_RESLICE_CORONAL, 2156},
      {UM_PAN_DRAW_START, 2227},
      {UM_PAN_DRAW_STOP, 2228},
      {UM_PAN_ADJUST, 2229},
      {UM_PAN_DELETE, 2231},
      {UM_PAN_SELECT, 2233},
      {UM_PAN_DRAW_DONE, 2243},
      {UM_PAN_ADJUST_DONE, 2244},
      {UM_RENDER_SLICE_VIEWS, 2248},
      {UM_NERVE_SELECT, 2251},
      {UM_NERVE_DRAW_END, 2261},
      {UM_NERVE_ADJUST_DONE, 2262},
      {UM_HISTORY_ADD, 2263},
      {UM_HISTORY_REMOVE, 2264},
      {UM_IMPLANT_PLACE_AT, 2276},
      {UM_TOOL_FINISHED, 2282},
      {UM_IMPLANT_DESELECT, 2284},
      {UM_MEASURE_CLICK, 2315},
      {UM_3D_SLICE_PLANES, 2316},
      {UM_CROSS_SECTION_SCROLLED, 2354},
      {UM_CROSS_SECTION_STEP, 2355},
      {UM_NERVE_POINT_ADD, 2364},
      {UM_OBLIQUE_SLICE_POINT, 2374},
      {UM_IMPLANTS_CHANGED, 2424},
      {UM_NERVES_CHANGED, 2425},
      {UM_NERVE_HANDLES_CHANGED, 2426},
      {UM_CROSS_SECTION_HOVER, 2435},
      {UM_SLAB_THICKNESS, 2437},
      {UM_SLAB_THICKNESS_CLOSE, 2438},
      {UM_PANE_SCROLL, 2439},
      {UM_VIEW_EXPORT, 2440},
      {UM_IMAGE_FILTER, 2441},
      {UM_IMAGE_FILTER_OFF, 2442},
      {UM_VIEW_SHARE, 2443},
      {UM_PSEUDO_COLOR, 2444},
      {UM_LENS_MODE, 2445},
      {UM_PSMODE_CLOSED, 2446},
      {UM_APPLY_WINDOW_LEVEL, 2447},
      {UM_PANE_MAXIMIZE, 2448},
      {UM_2D_ENHANCE, 2449},
      {UM_LOAD_SOLUTION, 2454},
      {UM_LENS_APPLY, 2524},
      {UM_LENS_OFF, 2525},
      {UM_LENS_MODE_CYCLE, 2526},
      {UM_LENS_RESIZE, 2527},
      {UM_LENS_HOVER, 2528},
      {UM_PROGRESS_WAIT_TEXT, 3079},
      {UM_THREAD_MOVE_CROSS, 3080},
      {UM_THREAD_ROTATE, 3081},
      {UM_IMPLANT_SECTIONS_DONE, 3082},
      {UM_PANE_RESIZED, 4034},
      {UM_ALIGN_EDIT_CLICK, 11024},
  };
  // insert reports false in second when the number is already present, which catches two names
  // sharing a value.
  std::set<UINT> seen;
  for (const auto& c : cases) {
    EXPECT_EQ(c.value, c.expected);
    EXPECT_TRUE(seen.insert(c.value).second) << "duplicate " << c.value;
  }
  // Guards the table itself: a row that gets lost lowers the count. Adding a message means adding
  // its row and raising this number.
  EXPECT_EQ(seen.size(), 92u);
}

TEST(WinTypes, WordHelpersUseTheLow32Bits) {
  // 640 fills the low 16 bits and 480 the next 16, giving 0x01E00280.
  const WPARAM packed = MAKEWPARAM(640, 480);
  EXPECT_EQ(LOWORD(packed), 640);
  EXPECT_EQ(HIWORD(packed), 480);
  // A signed amount in the high word survives the round trip, as the image filter relies on.
  const LPARAM amount = MAKELPARAM(0, static_cast<WORD>(-35));
  // -35 is stored as the word 0xFFDD, or 65501; the cast to short brings the sign back.
  EXPECT_EQ(static_cast<short>(HIWORD(amount)), -35);
  // Red sits in the lowest byte and blue in the third: 3 << 16 | 2 << 8 | 1.
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
  EXPECT_EQ(GetBValue(RGB(1, 2, 3)), 3);
}

TEST(RegisteredMessages, OneNumberPerName) {
  const UINT range = plat::RegisterWindowMessage(kRangeChangedMessageName);
  EXPECT_GE(range, 0xC000u);
  EXPECT_LE(range, 0xFFFFu);
  // Asking again yields the same number, so sender and receiver can each register the name on
  // their own.
  EXPECT_EQ(plat::RegisterWindowMessage(kRangeChangedMessageName), range);
  // The name is spelled out here to hold the constant to its exact text, since a changed character
  // would give a different number.
  EXPECT_EQ(plat::RegisterWindowMessage(
                L"range_changed{2e7439a4-12db-42a2-bb95-3462b3ec39ce}crangeslider"),
            range);
  EXPECT_NE(plat::RegisterWindowMessage(L"another"), range);
  // An empty name gets 0, which lies outside the range and so cannot pass for a registered
  // message.
  EXPECT_EQ(plat::RegisterWindowMessage(L""), 0u);
}
