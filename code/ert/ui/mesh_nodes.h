#pragma once
// The mesh of an ERT project in the 3D view. dv_GUIPanel_ER_MeshModel (node
// type 77) groups the mesh node and the model views, switches the project
// between its full grid and its foreground part, and opens the model tool;
// dv_GUIPanel_ER_Mesh (node type 78) draws the project's node grid as a
// solid, a wireframe or its outline. Both read everything from the root.
#include <cstdint>

#include <vtkSmartPointer.h>

#include "code/ert/ert_tool_openers.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/wxvtkpanel/nodes/ui/box_gui.h"
#include "core/change_stamp.h"

class NodeTypeRegistry;
class vtkActor;
class vtkCellArray;
class vtkDataSetMapper;
class vtkPolyData;
class vtkPolyDataMapper;
class vtkPolyLine;

struct MessageEntry;

// What the mesh nodes of the ERT and seismic projects share: the
// appearance widgets (transparency, colour, wireframe, outline only, line
// width), their panel and their effect on the actor. How each kind reaches
// its grid and draws its outline stays its own.
class MeshAppearanceNode : public dv_GUIPanel {
 public:
  struct Kind {
    bool outline_only_default;
    const MessageEntry* width_label;
    // The "Centre this" button beside the visibility; the line options
    // greyed while the mesh is drawn solid.
    bool centre_button;
  };
  MeshAppearanceNode(wxWindow* parent_window, const Kind& kind);

  void define_properties() override;
  void build_panel() override;

  // Whether the outline alone is drawn (wireframe and outline only).
  bool outline_shown() const;
  // Opacity, colour, surface or wireframe and line width from the widgets.
  void apply_appearance(vtkActor* actor);
  // Greys the line options of a solid mesh (kinds with the centre button).
  void grey_line_options();

  const Kind kind;
  dvt_Btn_CentreThis centre_button;
  dvt_Transparency transparency;
  dvt_Color colour;
  dvt_Check wireframe;
  dvt_Check outline_only;
  dvt_Slider line_width;
};

class dv_GUIPanel_ER_MeshModel : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_ER_MeshModel(wxWindow* parent_window);

  void define_properties() override;
  void build_panel() override;
  void set_source_data(void* data) override;
  void update_view() override;
  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void create_child_from_record(WString key, JsonValue& record, const WString& folder) override;
  void fill_context_menu(wxMenu& menu) override;

  void open_tool();

  dvt_Btn_CentreThis centre_button;
  dvt_Check show_foreground;
};

class dv_GUIPanel_ER_Mesh : public MeshAppearanceNode {
 public:
  explicit dv_GUIPanel_ER_Mesh(wxWindow* parent_window);

  void build_pipeline() override;
  void update_view() override;
  void destroy_view() override;
  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void fill_context_menu(wxMenu& menu) override;

  uint32_t stamp = new_change_stamp();
  vtkSmartPointer<vtkPolyLine> outline;
  vtkSmartPointer<vtkCellArray> outline_cells;
  vtkSmartPointer<vtkPolyData> outline_data;
  vtkSmartPointer<vtkPolyDataMapper> outline_mapper;
  vtkSmartPointer<vtkDataSetMapper> grid_mapper;
  vtkSmartPointer<vtkActor> actor;

 private:
  void rebuild_grid();
};

// The model tool of the project of node (the mesh node's and the model
// views' right click).
void open_model_tool(dv_GUIPanel* node);
// What the nodes that open the model tool (mesh and model, mesh, model)
// call through the registry.
using ModelToolCalls = ToolCalls<kErtModelTool>;

void register_mesh_nodes(NodeTypeRegistry& node_types);
