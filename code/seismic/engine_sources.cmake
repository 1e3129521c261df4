# The seismic engine's sources, toolkit-free. Shared by the engine library
# and the fuzz project (tests/fuzz), which compiles them on its own.
set(SEISMIC_ENGINE_SOURCES
  arrival_time_inversion.cpp
  engine_texts.cpp
  seg2_file.cpp
  segy_reader.cpp
  seismic_anomaly_boxes.cpp
  seismic_grid.cpp
  seismic_grid_axes.cpp
  seismic_grid_generation.cpp
  seismic_grid_geometry.cpp
  seismic_points.cpp
  seismic_project.cpp
  seismic_settings.cpp
  project_file_reader.cpp
  project_file_writer.cpp
  project_seismograms.cpp
  project_value_checks.cpp
  seismogram_files.cpp
  travel_time_graph.cpp
  travel_time_pass.cpp
  value_range.cpp)
