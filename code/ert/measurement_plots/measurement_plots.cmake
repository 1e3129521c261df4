# Pictures of the measurements: the pseudosection and the 2D report. What
# they compute joins ert_logic; their windows join the toolkit layer.
target_sources(ert_logic PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/pseudosection_columns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/report_2d_layout.cpp)
if(TARGET tormeda_ui)
  target_sources(tormeda_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ui/pseudosection_view.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/report_2d.cpp)
endif()
