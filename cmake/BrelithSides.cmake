# Which side of the toolkit line a desktop file is on is read from its path:
# files under a folder named ui/ use wxWidgets or VTK, every other file of
# code/ is toolkit-free. The libraries are globbed by that rule, so a file
# joins its side by where it is put, and check_toolkit_side.cmake fails the
# build on a file whose includes say otherwise.

# brelith_logic_sources(<out> <dir> [EXCLUDE <relative paths>...])
# The .cpp files under <dir> (absolute) and its subfolders, none under a
# ui/ folder. Shared with the fuzz project, which compiles them on its own.
function(brelith_logic_sources out dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER _src EXCLUDE REGEX "/ui/")
  foreach(_ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM _src ${dir}/${_ex})
  endforeach()
  set(${out} ${_src} PARENT_SCOPE)
endfunction()

# brelith_ui_sources(<out> <dir> [EXCLUDE <relative paths>...])
# The .cpp files in ui/ folders under <dir>: the toolkit layer.
function(brelith_ui_sources out dir)
  cmake_parse_arguments(ARG "" "" "EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${dir}/*.cpp)
  list(FILTER _src INCLUDE REGEX "/ui/[^/]+$")
  foreach(_ex IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM _src ${dir}/${_ex})
  endforeach()
  set(${out} ${_src} PARENT_SCOPE)
endfunction()
