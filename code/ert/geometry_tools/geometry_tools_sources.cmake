# The toolkit-free sources of the electrode and topography tools
# (code/ert/geometry_tools), shared by ert_logic and the fuzz build.
set(GEOMETRY_TOOLS_LOGIC_SOURCES
  electrode_import.cpp
  electrode_kml_export.cpp
  kml_points.cpp
  topography_edits.cpp
  xml_reader.cpp)
