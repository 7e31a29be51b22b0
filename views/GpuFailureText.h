#pragma once
// Recognises a VTK error or warning of the GPU volume mapper, which the main window turns
// into a message and an orderly exit.
#include <string_view>

/// The name of the class that reported a VTK message. VTK 9 formats messages as
/// "ERROR: In <file>, line <n>\n<Class> (<address>): <text>"; any other text is returned
/// whole.
std::string_view VtkMessageClassName(std::string_view message);

/// True when the first 'P' of the reporting class name comes three characters after its
/// first 'G' and the first 'U' right after that 'P', as in vtkOpenGLGPUVolumeRayCastMapper.
bool IsGpuFailureText(std::string_view message);
