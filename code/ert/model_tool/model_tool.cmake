# The model edit tool: its toolkit-free part joins ert_logic (which then
# needs the surface readers of objects_logic), its window the toolkit layer.
include(${CMAKE_CURRENT_LIST_DIR}/model_tool_sources.cmake)
list(TRANSFORM MODEL_TOOL_LOGIC_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
target_sources(ert_logic PRIVATE ${MODEL_TOOL_LOGIC_SOURCES})
target_link_libraries(ert_logic PUBLIC objects_logic)
if(TARGET tormeda_ui)
  target_sources(tormeda_ui PRIVATE ${CMAKE_CURRENT_LIST_DIR}/ui/model_edit_tool.cpp)
endif()
