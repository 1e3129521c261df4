# Filtering measurements: the quantity lists, transforms, limit and box
# rules, histogram bars, statistics texts, the preview worker and the preset
# files join ert_logic; the histogram and scatter windows join the toolkit
# layer.
target_sources(ert_logic PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/filter_presets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filter_preview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/filter_rules.cpp)
if(TARGET tormeda_ui)
  target_sources(tormeda_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ui/filter_pictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/histogram_filter.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/scatter_filter.cpp)
endif()
