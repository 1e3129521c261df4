#pragma once
// Pictures in the scene (node types 26 to 29). dvp_Image (26) shows a
// picture flat in the z = 0 plane of its own placement; dvp_GMapImage (27)
// does the same for a downloaded map and keeps the map downloader's values
// ("Edit" downloads it again); dvp_ImageTex (28) and dvp_GMapImageTex (29)
// drape the picture over the surface of their parent (a topography layer)
// and can show the flat picture too ("Ghost Image Visible"). A world file
// beside a new picture places it in map units. Saving copies the picture
// beside the scene file and stores only the copy's name.
#include <cstdint>

#include <vtkSmartPointer.h>

#include "code/objects/ui/common_properties.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "core/dyn_array.h"
#include "core/wstring.h"

class NodeTypeRegistry;
class vtkActor;
class vtkAlgorithm;
class vtkBMPReader;
class vtkImageActor;
class vtkImageData;
class vtkImageReader2;
class vtkJPEGReader;
class vtkPNGReader;
class vtkPolyDataMapper;
class vtkTIFFReader;
class vtkTexture;
class vtkTextureMapToPlane;
struct MapViewSettings;

class dvp_Image_Base : public dv_GUIPanel {
 public:
  explicit dvp_Image_Base(wxWindow* parent_window);
  ~dvp_Image_Base() override;

  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void update_view() override;
  // A TopoLayerSettings record; null changes nothing.
  void set_source_data(void* data) override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;
  void destroy_view() override;
  void fill_context_menu(wxMenu& menu) override;

  // The map downloader on the node's values; OK downloads the map into the
  // node's picture and places it, Cancel changes nothing.
  void on_edit();

  // Reads image_path with the reader of its extension into image_actor,
  // sets the half extents and world_placement; draped nodes then take the
  // framed RGBA copy. Another extension changes nothing.
  void load_image_by_extension();

  // Draped nodes: the surface the picture lies on (a topography layer's
  // smoothed surface); its texture coordinates come from the picture's plane.
  void drape_over(vtkAlgorithm* surface);

  bool place_at_view_centre = true;
  dvt_Visible ghost_visible;
  dvt_Btn_CentreThis centre_button;
  dvt_Transparency transparency;
  dvt_Color colour;
  WString image_path;
  bool textured = false;
  vtkAlgorithm* surface_source = nullptr;  // not owned
  bool is_map_image = false;
  double latitude = 0;
  double longitude = 0;
  uint32_t zoom = 2;
  WString map_type = wstring_from_utf16(u"terrain");
  bool larger = false;
  bool highres = false;
  uint32_t definition = 1;
  double half_extent_x = 1.0;
  double half_extent_y = 1.0;
  double half_extent_z = 1.0;
  DoubleArray world_placement;
  vtkSmartPointer<vtkBMPReader> bmp_reader;
  vtkSmartPointer<vtkJPEGReader> jpeg_reader;
  vtkSmartPointer<vtkPNGReader> png_reader;
  vtkSmartPointer<vtkTIFFReader> tiff_reader;
  vtkSmartPointer<vtkImageActor> image_actor;
  vtkSmartPointer<vtkImageData> framed_image;  // draped nodes: the RGBA copy
  vtkSmartPointer<vtkPolyDataMapper> texture_mapper;
  vtkSmartPointer<vtkTextureMapToPlane> texture_plane_map;
  vtkSmartPointer<vtkTexture> texture;
  vtkSmartPointer<vtkActor> texture_actor;

 private:
  CommonPropertyWidgets common_widgets();
  void load_with_world_file(vtkImageReader2* reader);
  void connect_texture();
  void set_texture_plane(const double origin[3], const double point1[3], const double point2[3]);
  void fill_map_params(MapViewSettings& params) const;
};

class dvp_Image : public dvp_Image_Base {
 public:
  explicit dvp_Image(wxWindow* parent_window);
};

class dvp_GMapImage : public dvp_Image_Base {
 public:
  explicit dvp_GMapImage(wxWindow* parent_window);
};

class dvp_ImageTex : public dvp_Image_Base {
 public:
  explicit dvp_ImageTex(wxWindow* parent_window);
};

class dvp_GMapImageTex : public dvp_Image_Base {
 public:
  explicit dvp_GMapImageTex(wxWindow* parent_window);
};

// Registers types 26 to 29 with the node-type registry.
void register_image_nodes(NodeTypeRegistry& node_types);
