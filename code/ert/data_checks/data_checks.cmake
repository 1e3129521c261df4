# Preparing the data for a run: the filters with their log entries, the
# duplicate and reciprocal analysis, the pre-run check and the mesh
# generation report join ert_logic; the dialogs and the root's menu join
# the toolkit layer.
target_sources(ert_logic PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/duplicate_analysis.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_report.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pre_run_check.cpp
  ${CMAKE_CURRENT_LIST_DIR}/quad_filters.cpp)
if(TARGET tormeda_ui)
  target_sources(tormeda_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ui/ert_root_menu.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/run_checks.cpp)
endif()
