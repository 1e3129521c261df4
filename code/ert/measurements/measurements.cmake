# Looking at the measurements: the launcher of the measurement views and the
# measurement table. What they compute (columns, cell texts, row order,
# edits, the delete counts) joins ert_logic; the windows join the toolkit
# layer.
target_sources(ert_logic PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/measurement_edits.cpp
  ${CMAKE_CURRENT_LIST_DIR}/measurement_view_openers.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quad_table_model.cpp)
if(TARGET tormeda_ui)
  target_sources(tormeda_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ui/quad_edit_tool.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/quad_table.cpp)
endif()
