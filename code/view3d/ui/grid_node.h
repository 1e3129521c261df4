#pragma once
// The Grid node (type 5): a flat grid of unit cells drawn as a wireframe in
// the XY, XZ or YZ plane, optionally centred on its origin, placed by the
// node's position, rotation and scale. Every project root shows one; the
// point-object nodes of a project pick points on it (grid_pick.h). Record
// "grid". The coordinates are rebuilt only when a count or the centring
// changes.
#include <vtkSmartPointer.h>

#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_choice.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/wxvtkpanel/nodes/node_types.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "core/dyn_array.h"

class NodeTypeRegistry;
class vtkActor;
class vtkDataSetMapper;
class vtkDoubleArray;
class vtkRectilinearGrid;

// The source data of a Grid node: the widgets of the node it belongs to,
// valid only during create_scene_node. The grid hides and moves with them.
struct GridSourceData {
  dvt_Visible* parent_visible = nullptr;
  dvt_PosRotScal* parent_transform = nullptr;
};

class dv_GUIPanel_Grid : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_Grid(wxWindow* parent_window);
  ~dv_GUIPanel_Grid() override;

  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void update_view() override;
  void set_source_data(void* data) override;
  void define_properties() override;
  void build_panel() override;
  void build_pipeline() override;
  void destroy_view() override;

  // The orientation (0 XY, 1 XZ, 2 YZ) of the combo's text.
  int orientation_index() const;
  bool is_visible() const;

  dvt_Btn_CentreThis centre_button;
  dvt_Transparency transparency;
  dvt_Color line_colour;
  dvt_Combo orientation;
  dvt_Slider dim1;
  dvt_Slider dim2;
  dvt_Check centred;
  int64_t last_centred = 1;
  int64_t node_counts[3] = {-1, -1, -1};
  DoubleArray coordinates[3];  // x, y, z node coordinates, as drawn
  vtkSmartPointer<vtkDoubleArray> arrays[3];
  vtkSmartPointer<vtkRectilinearGrid> grid;
  vtkSmartPointer<vtkDataSetMapper> mapper;
  vtkSmartPointer<vtkActor> actor;

 private:
  void rebuild_coordinates(bool centring_changed);
};

// Registers the node class for type 5 with the node-type registry.
void register_grid_node(NodeTypeRegistry& node_types);
