# The mesh step's pages: mesh intensification, the mesh page's checks, the
# element-size table and the anomaly list join ert_logic; the two pages
# join the toolkit layer.
target_sources(ert_logic PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/anomaly_list.cpp
  ${CMAKE_CURRENT_LIST_DIR}/element_size_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_intensification.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mesh_page_checks.cpp)
# The pad lists are read with the value-list language of the list widgets.
target_link_libraries(ert_logic PUBLIC widgets_logic)
if(TARGET tormeda_ui)
  target_sources(tormeda_ui PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ui/mesh_generation_start.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/mesh_page_pictures.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/mesh_settings_page.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/mesh_step_pages.cpp
    ${CMAKE_CURRENT_LIST_DIR}/ui/model_settings_page.cpp)
endif()
