# The processing-step windows: the rules they decide without the toolkit
# join ert_logic; the windows and their settings pages join the toolkit
# layer.
target_sources(ert_logic PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/processing_rules.cpp)
if(TARGET tormeda_ui)
  target_sources(tormeda_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ui/processing_window.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/run_settings_pages.cpp)
endif()
