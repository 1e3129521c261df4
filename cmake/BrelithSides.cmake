# Which side of the toolkit line a desktop file is on is read from its path:
# files under a folder named ui/ use wxWidgets or VTK, every other file of
# code/ is toolkit-free. The libraries are globbed by that rule, so a file
# joins its side by where it is put, and check_toolkit_side.cmake fails the
# build on a file whose includes say otherwise.

# brelith_logic_sources(<out> <dir> [EXCLUDE <relative paths>...])
# The .cpp files under <dir> (absolute) and its subfolders, none under a
# ui/ folder. Shared with the fuzz project, which compiles them on its own.
function(brelith_logic_sources out dir)
  _brelith_side_sources(_src OFF ${dir} ${ARGN})
  set(${out} ${_src} PARENT_SCOPE)
endfunction()

# brelith_ui_sources(<out> <dir> [EXCLUDE <relative paths>...])
# The .cpp files under ui/ folders below <dir>: the toolkit layer.
function(brelith_ui_sources out dir)
  _brelith_side_sources(_src ON ${dir} ${ARGN})
  set(${out} ${_src} PARENT_SCOPE)
endfunction()

# The side is read from the path below <dir>, the way the check reads it,
# so every file lands on exactly one side wherever the checkout is.
function(_brelith_side_sources out want_ui dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _rel RELATIVE ${dir} CONFIGURE_DEPENDS ${dir}/*.cpp)
  set(_src "")
  foreach(_f IN LISTS _rel)
    if(_f MATCHES "(^|/)ui/")
      set(_is_ui ON)
    else()
      set(_is_ui OFF)
    endif()
    if(_is_ui STREQUAL want_ui AND NOT _f IN_LIST ARG_EXCLUDE)
      list(APPEND _src ${dir}/${_f})
    endif()
  endforeach()
  set(${out} ${_src} PARENT_SCOPE)
endfunction()
