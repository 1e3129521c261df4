# The electrode and topography tools: the toolkit-free part joins ert_logic,
# the two windows the toolkit layer.
include(${CMAKE_CURRENT_LIST_DIR}/geometry_tools_sources.cmake)
list(TRANSFORM GEOMETRY_TOOLS_LOGIC_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(ert_logic PRIVATE ${GEOMETRY_TOOLS_LOGIC_SOURCES})
if(TARGET tormeda_ui)
  target_sources(tormeda_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ui/electrode_edit_tool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/topography_edit_tool.cpp)
endif()
