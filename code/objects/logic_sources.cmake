# The toolkit-free sources of code/objects, shared by objects_logic and the
# fuzz build (which compiles them with its own instrumentation).
set(OBJECTS_LOGIC_SOURCES
  aci_colour_table.cpp
  dxf_entities.cpp
  dxf_layer_table.cpp
  dxf_reader.cpp
  image_world_file.cpp
  fence_geometry.cpp
  http_get.cpp
  kml_export.cpp
  map_list.cpp
  map_test_page.cpp
  map_tiles.cpp
  matrix2d_model.cpp
  matrix3d_model.cpp
  obj_reader.cpp
  plane_geometry.cpp
  ply_reader.cpp
  point_set_values.cpp
  polyline_record.cpp
  section_geometry.cpp
  section_request.cpp
  solid_geometry.cpp
  stl_reader.cpp
  tile_cache.cpp
  tile_download_slots.cpp
  tri_surface.cpp)
