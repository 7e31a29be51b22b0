# Every third-party package the project uses, found once for all folders.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)

find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets PrintSupport Test)

# VTK modules, split so that headless libraries link only what they need.
set(TOLVANE_VTK_HEADLESS
  VTK::CommonCore VTK::CommonDataModel VTK::CommonExecutionModel VTK::CommonMath
  VTK::CommonTransforms VTK::CommonMisc VTK::CommonSystem VTK::CommonColor
  VTK::ImagingCore VTK::ImagingGeneral VTK::ImagingMath VTK::ImagingStencil
  VTK::ImagingSources VTK::ImagingStatistics VTK::ImagingHybrid VTK::ImagingMorphological
  VTK::FiltersCore VTK::FiltersGeneral VTK::FiltersSources VTK::FiltersModeling
  VTK::FiltersExtraction VTK::FiltersGeometry VTK::FiltersHybrid VTK::FiltersTexture
  VTK::IOCore VTK::IOImage VTK::IOLegacy VTK::IOGeometry VTK::DICOMParser)
set(TOLVANE_VTK_RENDERING
  VTK::RenderingCore VTK::RenderingOpenGL2 VTK::RenderingVolume VTK::RenderingVolumeOpenGL2
  VTK::RenderingAnnotation VTK::RenderingFreeType VTK::RenderingImage
  VTK::InteractionStyle VTK::InteractionWidgets VTK::InteractionImage VTK::GUISupportQt)
set(_vtk_components)
foreach(m IN LISTS TOLVANE_VTK_HEADLESS TOLVANE_VTK_RENDERING)
  string(REPLACE "VTK::" "" c ${m})
  list(APPEND _vtk_components ${c})
endforeach()
find_package(VTK 9.1 REQUIRED COMPONENTS ${_vtk_components})

# DICOM: the headers of DCMTK 3.6.7 as Debian installs them.
find_package(DCMTK REQUIRED NO_MODULE)

find_package(OpenCV 4 REQUIRED COMPONENTS core imgproc)
find_package(Freetype REQUIRED)
find_package(OpenGL REQUIRED)
find_package(SQLite3 REQUIRED)
pkg_check_modules(FTGL REQUIRED IMPORTED_TARGET ftgl)
pkg_check_modules(MARIADB REQUIRED IMPORTED_TARGET libmariadb)
pkg_check_modules(SMBCLIENT REQUIRED IMPORTED_TARGET smbclient)
pkg_check_modules(LIBMDB IMPORTED_TARGET libmdb)
find_package(OpenMP)
