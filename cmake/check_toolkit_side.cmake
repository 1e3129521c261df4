# cmake -DCODE_DIR=<code folder> -P check_toolkit_side.cmake
# Fails when a file of code/ sits on the wrong side of the toolkit line:
# outside a ui/ folder a file includes no wx or VTK header and no file from
# a ui/ folder; inside one, a .cpp includes at least one of them (a
# toolkit-free file there would miss the sanitizer build and its tests).
file(GLOB_RECURSE _files ${CODE_DIR}/*.cpp ${CODE_DIR}/*.h)
set(_toolkit_include "^[ \t]*#[ \t]*include[ \t]*[<\"](wx/|vtk|GL/|[^>\"]*/ui/)")
set(_bad "")
foreach(_f IN LISTS _files)
  file(RELATIVE_PATH _rel ${CODE_DIR} ${_f})
  file(STRINGS ${_f} _hits REGEX "${_toolkit_include}")
  if(_rel MATCHES "(^|/)ui/")
    if(_rel MATCHES "\\.cpp$" AND NOT _hits)
      list(APPEND _bad "code/${_rel}: in a ui/ folder but includes no toolkit header")
    endif()
  elseif(_hits)
    list(GET _hits 0 _first)
    string(STRIP "${_first}" _first)
    list(APPEND _bad "code/${_rel}: toolkit-free by its path but has ${_first}")
  endif()
endforeach()
if(_bad)
  list(JOIN _bad "\n  " _text)
  message(FATAL_ERROR "Files on the wrong side of the toolkit line (ui/ folders hold the wx/VTK files):\n  ${_text}")
endif()
