# Bringing ERT data into a project: loading, appending, the file summary,
# rototranslation and local coordinates, the multi-transmitter merge. The
# toolkit-free part joins ert_logic (which then reads the program settings
# of app_logic), the dialogs the toolkit layer.
target_sources(ert_logic PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/data_append.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_in_texts.cpp
  ${CMAKE_CURRENT_LIST_DIR}/data_summary.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ert_data_loading.cpp
  ${CMAKE_CURRENT_LIST_DIR}/multi_transmitter_merge.cpp
  ${CMAKE_CURRENT_LIST_DIR}/rototranslation.cpp)
target_link_libraries(ert_logic PUBLIC app_logic)
if(TARGET tormeda_ui)
  target_sources(tormeda_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ui/ert_data_dialogs.cpp)
endif()
