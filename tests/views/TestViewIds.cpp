/*
 * Checks four lookups that take a view id: what a view draws and which style it gets, the start
 * state of its mode label, the width it takes in a pane, and whether it shows a slice plane. The
 * tests make no window and compare returned values only. Three of the four walk a table of cases,
 * and ids such as 9999 and 0 pin down the answer for an id outside the known views.
 */
#include <gtest/gtest.h>

#include <string>

#include "views/ViewIds.h"

TEST(ViewIdTable, WhatEachViewShows) {
  struct Case {
    int id;
    const wchar_t* label;  // null: none
    double r, g, b;
    bool scaleBar;
    ViewStyleKind style;
    bool modeLabel;
  } cases[] = {
      {3048, L"Axial", 0, 0, 1, true, ViewStyleKind::Image, false},
      {3049, L"Sagittal", 1, 0, 0, true, ViewStyleKind::Image, false},
      {3050, L"Coronal", 0, 1, 0, true, ViewStyleKind::Image, false},
      {3051, L"3D", 0, 1, 1, false, ViewStyleKind::TrackballCamera, true},
      {3052, nullptr, 1, 1, 1, false, ViewStyleKind::Image, false},
      {3059, nullptr, 1, 1, 1, true, ViewStyleKind::Image, false},
      {3060, L"Panorama", 0, 1, 0, true, ViewStyleKind::Image, true},
      {6052, L"X-ray", 0, 1, 0, false, ViewStyleKind::Image, false},
      {3055, nullptr, 1, 1, 1, false, ViewStyleKind::Image, false},
      {9999, nullptr, 1, 1, 1, false, ViewStyleKind::Image, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const ViewIdInfo& info = DescribeView(c.id);
    // The colour is compared only where a label is expected, so the 1, 1, 1 in rows without one is
    // filler. ASSERT_NE ends the test before a null label could be turned into a string.
    if (c.label) {
      ASSERT_NE(info.label, nullptr);
      EXPECT_EQ(std::wstring(info.label), c.label);
      EXPECT_DOUBLE_EQ(info.labelColor[0], c.r);
      EXPECT_DOUBLE_EQ(info.labelColor[1], c.g);
      EXPECT_DOUBLE_EQ(info.labelColor[2], c.b);
    } else {
      EXPECT_EQ(info.label, nullptr);
    }
    EXPECT_EQ(info.scaleBar, c.scaleBar);
    EXPECT_EQ(info.style, c.style);
    EXPECT_EQ(info.modeLabel, c.modeLabel);
  }
}

// For 3051 the click count equals modelType even while show3D is 0 and the label is off: (0, 1)
// gives a disabled label with count 1. For 3060 neither setting matters: (1, 1) still gives MPR
// with count 0.
TEST(ViewIdTable, ModeLabelBySettings) {
  struct Case {
    int id, show3D, modelType;
    const wchar_t* text;
    bool enabled;
    int clickCount;
    int fontSize;
  } cases[] = {
      {3051, 0, 0, L"", false, 0, 12},   {3051, 0, 1, L"", false, 1, 12},
      {3051, 1, 0, L"VR", true, 0, 12},  {3051, 1, 1, L"MIP", true, 1, 12},
      {3051, 1, 2, L"CAD", true, 2, 12}, {3060, 0, 0, L"MPR", true, 0, 8},
      {3060, 1, 1, L"MPR", true, 0, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.id << " " << c.show3D << " " << c.modelType);
    const ModeLabelSetup setup = DescribeModeLabel(c.id, c.show3D, c.modelType);
    EXPECT_EQ(setup.text, c.text);
    EXPECT_EQ(setup.enabled, c.enabled);
    EXPECT_EQ(setup.clickCount, c.clickCount);
    EXPECT_EQ(setup.fontSize, c.fontSize);
  }
  EXPECT_DOUBLE_EQ(DescribeModeLabel(3060, 0, 0).position[1], 0.86);
  EXPECT_DOUBLE_EQ(DescribeModeLabel(3051, 1, 0).position[1], 0.9);
}

// A column 18 pixels wide stays free, 500 - 18 = 482, except for 6052, which takes the whole 500.
// A pane narrower than the column would give 10 - 18 = -8, which is raised to 0.
TEST(ViewIdTable, WidthInPane) {
  EXPECT_EQ(ViewWidthInPane(3048, 500), 482);
  EXPECT_EQ(ViewWidthInPane(3051, 500), 482);
  EXPECT_EQ(ViewWidthInPane(6052, 500), 500);
  EXPECT_EQ(ViewWidthInPane(3048, 10), 0);
}

TEST(ViewIdTable, ViewsShowingOnePlaneThroughTheVolume) {
  // Their measurements carry the plane and reach the film only on it: a view missing here
  // draws measurements the film never burns.
  struct Case {
    int id;
    bool plane;
  } cases[] = {
      {IDC_VIEW_AXIAL, true},        {IDC_VIEW_SAGITTAL, true},     {IDC_VIEW_CORONAL, true},
      {IDC_VIEW_OBLIQUE1, true},     {IDC_VIEW_OBLIQUE2, true},     {IDC_VIEW_OBLIQUE3, true},
      {IDC_VIEW_PAN_SLICE, true},    {IDC_VIEW_3D, false},          {IDC_VIEW_PANORAMA, false},
      {IDC_VIEW_CROSS_SECTION, false}, {IDC_VIEW_CROSS_CELL, false}, {IDC_VIEW_XRAY, false},
      {3055, false},                 {3058, false},                 {0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasSlicePlane(c.id), c.plane) << c.id;
}
