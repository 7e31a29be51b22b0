# tolvane_add_library(<target> SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...] [QT])
# One static library per folder; the include root is the source tree, so headers
# are included as "platform/core/IniFile.h", "data/CZeDcm.h" and so on.
function(tolvane_add_library target)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# tolvane_add_test(<folder> <Subject> SOURCES ... LIBS ... [GUI] [SCREEN] [LABELS ...] [TIMEOUT s])
# Target Test<Subject> in folder, CTest name <folder>.<Subject>, label unit or gui.
# GUI tests run under the X display that scripts/test.sh provides (xvfb-run) and hold a connection
# to it while they run (tests/support/HoldDisplay.cpp). SCREEN tests read
# pixels back from the screen: they run alone, since other tests' windows on the shared display
# could cover theirs.
function(tolvane_add_test folder subject)
  cmake_parse_arguments(ARG "GUI;SCREEN" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  string(REPLACE "/" "_" folder_id ${folder})
  set(target test_${folder_id}_${subject})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LIBS} test_scratch GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  # No test source declares a Qt object: no moc step for each of some 240 programs.
  set_target_properties(${target} PROPERTIES OUTPUT_NAME Test${subject}
    RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/tests/${folder})
  # A test's own code needs neither debug information (its link strips it) nor full
  # optimisation: half the compile time of the suite. Sanitizer builds keep theirs for reports.
  if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    target_compile_options(${target} PRIVATE -g0 -O1)
  endif()
  add_test(NAME ${folder}.${subject} COMMAND ${target})
  if(ARG_GUI AND CMAKE_CXX_FLAGS MATCHES "-fsanitize=address")
    find_file(TOLVANE_GL_DRIVER swrast_dri.so
      PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/dri /usr/lib/dri NO_DEFAULT_PATH)
    if(TOLVANE_GL_DRIVER)
      if(NOT TARGET test_keep_gl_driver_mapped)
        add_library(test_keep_gl_driver_mapped OBJECT
          ${PROJECT_SOURCE_DIR}/tests/support/KeepGlDriverMapped.cpp)
        target_compile_definitions(test_keep_gl_driver_mapped
          PRIVATE TOLVANE_GL_DRIVER_PATH="${TOLVANE_GL_DRIVER}")
      endif()
      target_link_libraries(${target} PRIVATE test_keep_gl_driver_mapped)
    endif()
  endif()
  if(ARG_GUI)
    find_library(TOLVANE_XCB_LIBRARY xcb)
    if(TOLVANE_XCB_LIBRARY)
      # Compiled once; its object (a static constructor) joins every GUI test's link.
      if(NOT TARGET test_hold_display)
        add_library(test_hold_display OBJECT ${PROJECT_SOURCE_DIR}/tests/support/HoldDisplay.cpp)
        target_link_libraries(test_hold_display INTERFACE ${TOLVANE_XCB_LIBRARY})
      endif()
      target_link_libraries(${target} PRIVATE test_hold_display)
    endif()
    set(labels gui)
  else()
    set(labels unit)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  # Sanitized code runs several times slower, GUI tests most of all.
  if(CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
    math(EXPR ARG_TIMEOUT "${ARG_TIMEOUT} * 4")
  endif()
  # Tests labelled `threads` run the program's own worker threads; scripts/test.sh --tsan builds
  # just these (target thread_tests) and runs them under ThreadSanitizer.
  if("threads" IN_LIST ARG_LABELS)
    if(NOT TARGET thread_tests)
      add_custom_target(thread_tests)
    endif()
    add_dependencies(thread_tests ${target})
  endif()
  set_tests_properties(${folder}.${subject} PROPERTIES
    LABELS "${labels};${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT}
    RUN_SERIAL ${ARG_SCREEN}
    ENVIRONMENT "TOLVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};TOLVANE_BUILD_DIR=${PROJECT_BINARY_DIR};TOLVANE_TESTDATA=${PROJECT_SOURCE_DIR}/.cache/testdata;TOLVANE_MDBREAD=$<TARGET_FILE:tolvane-mdbread>")
endfunction()
