#pragma once
// The view mouse modes chosen with the main window's three mode buttons; a left drag in an
// image view pans, spins or zooms the camera by the active one.
constexpr int VIEW_MODE_NONE = 3075;
constexpr int VIEW_MODE_PAN = 3076;
constexpr int VIEW_MODE_SPIN = 3077;
constexpr int VIEW_MODE_ZOOM = 3078;
