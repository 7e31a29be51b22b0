#pragma once
// The OpenGL context every view gets: a compatibility profile with the deprecated
// functions, in which VTK renders correctly. The overlay text is rasterised with
// FreeType and drawn by VTK as a texture (FTGL only measures it), so no view
// depends on fixed-function drawing of its own.

namespace plat {

/// Sets the default QSurfaceFormat: VTK's widget format, but an OpenGL 3.2
/// compatibility profile with the deprecated functions and no alpha channel in the
/// windows. Call it before the QApplication and any widget exist.
void SetDefaultSurfaceFormat();

/// Qt repaints a widget as soon as it is asked, not after its idle wait (5 ms per view
/// update by default); a value the user set stays. Call it before the QApplication exists.
void SetImmediateWidgetUpdates();

}  // namespace plat
