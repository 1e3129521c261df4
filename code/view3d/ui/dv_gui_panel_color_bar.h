#pragma once
// Node type 39, "Colour Scale": the child of a coloured node
// (dv_GUIPanel_Color, its tree ancestor) that draws the source's colours as
// a bar with a frame, a title and value labels over the 3D view, sets the
// source's colour map, range and display options from its panel, and shows
// a histogram of the source's values (on which the range ends can be
// dragged) and their statistics.
//
// Updates stay cheap: geometry, label actors, bar colours and label texts
// are recomputed only when their inputs changed (the last_* members).
#include <cstdint>
#include <vector>

#include <vtkSmartPointer.h>
#include <wx/image.h>

#include "code/view3d/colour_scale_values.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_lut.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"

class NodeTypeRegistry;
class dv_GUIPanel_Color;
class vtkActor2D;
class vtkCellArray;
class vtkCoordinate;
class vtkPoints;
class vtkPolyData;
class vtkPolyDataMapper2D;
class vtkTextMapper;
class vtkUnsignedCharArray;
class wxStaticBitmap;

class dv_GUIPanel_ColorBar : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_ColorBar(wxWindow* parent_window);
  ~dv_GUIPanel_ColorBar() override;

  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void update_view() override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;
  void destroy_view() override;

  // The coloured node above, null when there is none.
  dv_GUIPanel_Color* color_source() const;

  // The histogram mouse steps (column x of the picture).
  void histogram_press(int x);
  void histogram_motion(int x);
  void histogram_release(int x);

  dvt_Transparency transparency;
  dvt_Check vertical;
  dvt_Check log_scale;
  dvt_Slider strength;
  dvt_Check inverted;
  dvt_Check symmetric;
  dvt_Slider position;
  dvt_Slider offset;
  dvt_Slider width;
  dvt_Slider height;
  dvt_Slider label_count;
  dvt_Slider digits;
  dvt_Slider label_size;
  dvt_Color colour;
  dvt_Slider range_min;
  dvt_Slider range_max;
  dvt_Check auto_range_check;
  dvt_LUT colour_map;
  dvt_Text statistics;

  RgbImage histogram{kHistogramWidth, kHistogramHeight};
  wxStaticBitmap* histogram_picture = nullptr;
  double histogram_first = 0;
  double histogram_last = 0;
  RangeEnd drag_target = RangeEnd::kNone;
  Int64Matrix cached_table;

  vtkSmartPointer<vtkPoints> bar_points;
  vtkSmartPointer<vtkUnsignedCharArray> bar_colours;
  vtkSmartPointer<vtkCellArray> bar_cells;
  vtkSmartPointer<vtkPolyData> bar_data;
  vtkSmartPointer<vtkCoordinate> viewport_coordinate;
  vtkSmartPointer<vtkPolyDataMapper2D> bar_mapper;
  vtkSmartPointer<vtkActor2D> bar_actor;
  vtkSmartPointer<vtkPoints> frame_points;
  vtkSmartPointer<vtkCellArray> frame_cells;
  vtkSmartPointer<vtkPolyData> frame_data;
  vtkSmartPointer<vtkPolyDataMapper2D> frame_mapper;
  vtkSmartPointer<vtkActor2D> frame_actor;
  vtkSmartPointer<vtkTextMapper> title_mapper;
  vtkSmartPointer<vtkActor2D> title_actor;
  std::vector<vtkSmartPointer<vtkTextMapper>> label_mappers;
  std::vector<vtkSmartPointer<vtkActor2D>> label_actors;

  // What the last update applied; the start values force a full first one.
  bool last_vertical = false;
  double last_position = -1, last_offset = -1, last_width = -1, last_height = -1;
  int64_t last_label_count = -1, last_digits = -1;
  double last_range_min = 1, last_range_max = 0;
  int64_t last_strength = 1;
  bool last_log_scale = true;
  bool first_update = true;
  // Counts of the costly steps, for tests and the benchmark.
  uint64_t label_rebuilds = 0;
  uint64_t geometry_updates = 0;
  uint64_t label_text_updates = 0;

 private:
  void synchronise_range(dv_GUIPanel_Color* source, DoubleArray& values);
  void draw_histogram(dv_GUIPanel_Color* source, const DoubleArray& values);
  void apply_display_options(dv_GUIPanel_Color* source);
  void show_actors(bool shown);
  bool rebuild_labels();
  void update_geometry(bool labels_rebuilt);
  void update_bar_colours(dv_GUIPanel_Color* source);
  void update_label_texts(dv_GUIPanel_Color* source, bool labels_rebuilt);
  void show_histogram();
};

// Registers the class of type 39 with the node-type registry.
void register_color_bar_node(NodeTypeRegistry& node_types);

// The colour scale of a coloured node: creates one (of type, the colour
// scale's type of the caller's creator list) as the node's child when none
// is below it (how coloured nodes get theirs) and returns the first.
dv_GUIPanel_ColorBar* ensure_color_scale(dv_GUIPanel_Color* source, int type = kColourScaleNodeType);
