# The toolkit-free sources of the model edit tool (code/ert/model_tool),
# shared by ert_logic and the fuzz build.
set(MODEL_TOOL_LOGIC_SOURCES
  model_export.cpp
  model_import.cpp
  model_quantities.cpp
  model_volume_setting.cpp
  nearest_point_search.cpp
  volume_analysis.cpp)
