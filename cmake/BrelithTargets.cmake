# The heavy headers of the toolkit layer, parsed once per build: the
# desktop's library and the display-test programs precompile the same list.
set(BRELITH_UI_PCH
  <wx/wx.h>
  <wx/glcanvas.h>
  <wx/treectrl.h>
  <wx/splitter.h>
  <wx/notebook.h>
  <vtkActor.h>
  <vtkCamera.h>
  <vtkGenericOpenGLRenderWindow.h>
  <vtkPolyDataMapper.h>
  <vtkProperty.h>
  <vtkRenderer.h>
  <vtkSmartPointer.h>)

include(${CMAKE_CURRENT_LIST_DIR}/BrelithSides.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/BrelithFolders.cmake)

# brelith_library(<target> <folder> [deps...] [EXCLUDE files...])
# A static library of every .cpp in <folder> and its subfolders but those in
# ui/ folders (the toolkit layer's, BrelithSides.cmake); a folder with no
# sources yet gives an interface library so dependants still configure.
function(brelith_library target folder)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  brelith_logic_sources(_src ${CMAKE_SOURCE_DIR}/${folder})
  foreach(_ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM _src ${CMAKE_SOURCE_DIR}/${_ex})
  endforeach()
  if(_src)
    add_library(${target} STATIC ${_src})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC ${ARG_UNPARSED_ARGUMENTS} brelith_flags)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_UNPARSED_ARGUMENTS} brelith_flags)
  endif()
endfunction()

# What nearly every test file includes, parsed once per test program.
set(BRELITH_TEST_PCH <gtest/gtest.h> <algorithm> <cmath> <cstdint> <filesystem> <functional> <limits>
  <memory> <string> <vector>)

# Test programs compile in batches of eight files (one translation unit per
# batch): most of a test file's compile time is the headers it parses. Each
# test file keeps its helpers in a namespace of its own. The batches name
# their files from the checkout's root, so the compiler cache finds them from
# any clone (CMake's own unity files name them by absolute path).
option(BRELITH_UNITY_TESTS "Compile test programs in batches of files" ON)
function(brelith_unity target)
  if(NOT BRELITH_UNITY_TESTS)
    return()
  endif()
  # A fixture in an unnamed namespace is fine in a test file; the warning
  # is meant for headers, and a batch includes its files as headers.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  get_target_property(_src ${target} SOURCES)
  set(_batch "")
  set(_count 0)
  set(_number 0)
  list(LENGTH _src _left)
  foreach(_f IN LISTS _src)
    math(EXPR _left "${_left} - 1")
    # The solver's message table and the desktop's catalogue both name
    # MessageEntry: a file that sees the solver's compiles on its own.
    file(STRINGS ${_f} _solver_table REGEX
      "#include \"(core/report|core/message_table|ert/exchange/export_text|tests/code/ert/report_capture)\\.h\"")
    if(NOT _solver_table)
      file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_f})
      string(APPEND _batch "#include \"${_rel}\"\n")
      set_source_files_properties(${_f} PROPERTIES HEADER_FILE_ONLY ON)
      math(EXPR _count "${_count} + 1")
    endif()
    if(_batch AND (_count EQUAL 8 OR _left EQUAL 0))
      set(_out ${CMAKE_CURRENT_BINARY_DIR}/batches/${target}_${_number}.cpp)
      file(CONFIGURE OUTPUT ${_out} CONTENT "// Generated: these test files compile as one unit.\n${_batch}" @ONLY)
      target_sources(${target} PRIVATE ${_out})
      set(_batch "")
      set(_count 0)
      math(EXPR _number "${_number} + 1")
    endif()
  endforeach()
endfunction()

# brelith_test_folder(<name> <folder> <libs...>)
# One GoogleTest program for the *_test.cpp files of the folder and its
# subfolders (display tests, *_gui_test.cpp, excepted) and, when heavy
# tests are on, one more for its *_heavy_test.cpp files labelled "heavy".
function(brelith_test_folder name folder)
  file(GLOB_RECURSE _all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_test.cpp)
  file(GLOB_RECURSE _heavy CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_heavy_test.cpp)
  file(GLOB_RECURSE _gui CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_gui_test.cpp)
  if(_gui)
    list(REMOVE_ITEM _all ${_gui})
  endif()
  set(_light ${_all})
  if(_heavy)
    list(REMOVE_ITEM _light ${_heavy})
  endif()
  if(_light)
    add_executable(${name}_tests ${_light})
    brelith_unity(${name}_tests)
    target_precompile_headers(${name}_tests PRIVATE ${BRELITH_TEST_PCH})
    target_link_libraries(${name}_tests PRIVATE ${ARGN} brelith_test_support GTest::gtest_main brelith_flags)
    gtest_discover_tests(${name}_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES LABELS "${name}")
  endif()
  if(_heavy AND BRELITH_HEAVY_TESTS)
    add_executable(${name}_heavy_tests ${_heavy})
    brelith_unity(${name}_heavy_tests)
    target_precompile_headers(${name}_heavy_tests PRIVATE ${BRELITH_TEST_PCH})
    target_link_libraries(${name}_heavy_tests PRIVATE ${ARGN} brelith_test_support GTest::gtest_main brelith_flags)
    # Heavy cases take tens of seconds: started first (COST) in a fresh run.
    gtest_discover_tests(${name}_heavy_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES LABELS "heavy;${name}" COST 100)
  endif()
endfunction()

# brelith_gui_test_folder(<name> <folder> [TOP_ONLY])
# One GoogleTest program, <name>_gui_tests, for the display tests
# (*_gui_test.cpp) of the folder (and its subfolders unless TOP_ONLY), linked
# with the display test main and the toolkit libraries its files need: the
# folder's own, those of the code/ folders its test files and the test
# headers they include name and, where they use the test services or the
# scene fixture (both build the main window), app_ui; label "gui". Native build
# only: the tests need the X server that ./dev test starts.
function(brelith_gui_test_folder name folder)
  cmake_parse_arguments(ARG "TOP_ONLY" "" "" ${ARGN})
  if(ARG_TOP_ONLY)
    file(GLOB _gui CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_gui_test.cpp)
  else()
    file(GLOB_RECURSE _gui CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*_gui_test.cpp)
  endif()
  if(NOT _gui)
    return()
  endif()
  add_executable(${name}_gui_tests ${_gui})
  brelith_unity(${name}_gui_tests)
  set(_ui "")
  if(TARGET ${name}_ui)
    set(_ui ${name}_ui)
  endif()
  # The test files and the test headers they include (fixtures of this or
  # another test folder), followed through.
  set(_scan ${_gui})
  set(_seen "")
  while(_scan)
    list(POP_FRONT _scan _f)
    list(APPEND _seen ${_f})
    file(STRINGS ${_f} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(_line IN LISTS _includes)
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" _inc "${_line}")
      set(_test_header ${CMAKE_CURRENT_SOURCE_DIR}/${_inc})
      if(EXISTS ${_test_header})
        if(NOT _test_header IN_LIST _seen AND NOT _test_header IN_LIST _scan)
          list(APPEND _scan ${_test_header})
        endif()
        set(_lib "")
        # The test services and the scene fixture build the main window.
        if(_inc MATCHES "^gui_support/(test_services|scene_test)\\.h$")
          set(_lib app_ui)
        endif()
      elseif(_inc MATCHES "^code/([a-z0-9]+)/")
        set(_lib ${CMAKE_MATCH_1}_ui)
      else()
        set(_lib "")
      endif()
      if(_lib AND TARGET ${_lib})
        list(APPEND _ui ${_lib})
      endif()
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES _ui)
  target_link_libraries(${name}_gui_tests PRIVATE brelith_gui_test_main ${_ui} brelith_test_support
    GTest::gtest brelith_flags)
  # The wx/VTK headers come precompiled from the display-test support
  # library, which has the same flags as every display-test program.
  target_precompile_headers(${name}_gui_tests REUSE_FROM brelith_gui_test_main)
  # A display test that hangs (a modal window nobody answers) fails in
  # minutes instead of holding the whole run.
  gtest_discover_tests(${name}_gui_tests DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR} PROPERTIES LABELS "gui;${name}" TIMEOUT 300)
endfunction()
