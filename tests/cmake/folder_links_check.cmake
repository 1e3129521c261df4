# cmake -P folder_links_check.cmake: the check of the libraries' links
# against the folder order flags a link up the order and nothing else.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/BrelithFolders.cmake)

# expect_upward(<library> LINKS <linked...> UP <expected upward links...>)
function(expect_upward library)
  cmake_parse_arguments(ARG "" "" "LINKS;UP" ${ARGN})
  brelith_upward_links(${library} ${ARG_LINKS} _up)
  if(NOT "${_up}" STREQUAL "${ARG_UP}")
    message(FATAL_ERROR "${library} linking ${ARG_LINKS}: upward links '${_up}', expected '${ARG_UP}'")
  endif()
endfunction()

# Down the order, within a folder, and names that are no folder's library.
expect_upward(app_ui LINKS app_logic home_ui ert_ui ert core i18n)
expect_upward(ert_logic LINKS objects_logic widgets_logic wxvtkpanel_logic ert i18n core brelith_flags)
expect_upward(seismic_logic LINKS seismic_engine wxvtkpanel_logic)
expect_upward(brelith_flags LINKS app_ui)
# Up the order: the desktop's ERT folder and the application shell.
expect_upward(ert_logic LINKS app_logic objects_logic UP app_logic)
expect_upward(ert_ui LINKS app_ui seismic_ui UP app_ui seismic_ui)
expect_upward(core LINKS ert UP ert)
expect_upward(home_logic LINKS ert_logic dl "$<LINK_ONLY:app_logic>" UP $<LINK_ONLY:app_logic>)
expect_upward(i18n LINKS vtk_logic UP vtk_logic)
expect_upward(seismic_engine LINKS geotech_logic UP geotech_logic)
expect_upward(wxvtkpanel_ui LINKS widgets_ui UP widgets_ui)
# Unknown folders have no place: neither side is checked.
expect_upward(newfolder_ui LINKS app_ui)
expect_upward(app_ui LINKS newfolder_ui)
message(STATUS "folder link check: all cases pass")
