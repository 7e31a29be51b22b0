#pragma once
// The OpenGL context every view gets. The overlay text draws with FTGL, which
// uses the fixed-function calls of a compatibility profile; VTK renders in it too.

namespace plat {

/// Sets the default QSurfaceFormat: VTK's widget format, but an OpenGL 3.2
/// compatibility profile with the deprecated functions. Call it before the
/// QApplication and any widget exist.
void SetDefaultSurfaceFormat();

}  // namespace plat
