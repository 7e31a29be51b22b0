// The smallest Qt + VTK program that shows a CT slice: one 800 x 800 view with one slice read
// from the data folder given on the command line (its first file by name), for the cold-start
// benchmark. When the environment names a start-up trace file, it appends the line
// "<ms since start>\tminimal: slice shown" there after its first frame.
#include <QApplication>
#include <QSurfaceFormat>
#include <QVTKOpenGLNativeWidget.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include <vtkCallbackCommand.h>
#include <vtkDICOMImageReader.h>
#include <vtkGenericOpenGLRenderWindow.h>
#include <vtkImageActor.h>
#include <vtkImageMapper3D.h>
#include <vtkImageProperty.h>
#include <vtkNew.h>
#include <vtkRenderer.h>

#include "platform/core/Trace.h"

int main(int argc, char* argv[]) {
  if (argc < 2) return 2;
  QSurfaceFormat::setDefaultFormat(QVTKOpenGLNativeWidget::defaultFormat());
  QApplication application(argc, argv);
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1]))
    if (entry.is_regular_file()) files.push_back(entry.path());
  if (files.empty()) return 3;
  std::sort(files.begin(), files.end());

  vtkNew<vtkDICOMImageReader> reader;
  reader->SetFileName(files.front().c_str());
  reader->Update();
  vtkNew<vtkImageActor> slice;
  slice->GetMapper()->SetInputConnection(reader->GetOutputPort());
  slice->GetProperty()->SetColorWindow(2000);
  slice->GetProperty()->SetColorLevel(500);
  vtkNew<vtkRenderer> renderer;
  renderer->AddActor(slice);
  vtkNew<vtkGenericOpenGLRenderWindow> window;
  window->AddRenderer(renderer);

  vtkNew<vtkCallbackCommand> shown;
  shown->SetCallback([](vtkObject*, unsigned long, void*, void*) {
    static bool traced = false;
    if (traced) return;
    traced = true;
    plat::TraceUtf8("minimal: slice shown");
  });
  window->AddObserver(vtkCommand::EndEvent, shown);

  QVTKOpenGLNativeWidget view;
  view.setRenderWindow(window);
  view.resize(800, 800);
  view.show();
  return application.exec();
}
