#pragma once
// The core-sample node (type 83): a borehole core drawn as a vertical stack
// of coloured cylinders, one per layer, hanging down from the node's
// position, with the node's name floating above it. Layer colours belong to
// the layer names (core_sample_layers.h), so every core of the scene draws a
// name alike. Its "Tools" window (one per node) opens the layer table and
// the text export. Record "coresample".
#include <vector>

#include <vtkSmartPointer.h>

#include "code/geotech/core_sample_layers.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/objects/graphic/graphic_objects_folder.h"
#include "code/widgets/ui/dvt_color.h"
#include "code/widgets/ui/dvt_entry.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/widgets/ui/dvt_slider.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"

class DialogService;
class NodeTypeRegistry;
class vtkActor;
class vtkCylinderSource;
class vtkFollower;
class vtkPolyDataMapper;
class vtkTransform;
class vtkTransformFilter;
class vtkVectorText;
class wxGrid;
class wxGridEvent;
class wxKeyEvent;

class dv_GUIPanel_CoreSample : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_CoreSample(wxWindow* parent_window);
  ~dv_GUIPanel_CoreSample() override;

  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void update_view() override;
  void build_panel() override;
  void build_pipeline() override;
  void fill_context_menu(wxMenu& menu) override;

  // The "Tools" window; a second request brings the open one forward.
  void open_tool();

  CoreLayers layers;
  ToolSlot tool_slot;

  dvt_Btn_CentreThis centre_button;
  dvt_Transparency transparency;
  dvt_Value core_size;
  dvt_Group label_group;
  dvt_Color label_colour;
  dvt_Slider label_size;

  vtkSmartPointer<vtkTransform> layer_transform;
  std::vector<vtkSmartPointer<vtkCylinderSource>> cylinders;
  std::vector<vtkSmartPointer<vtkTransformFilter>> filters;
  std::vector<vtkSmartPointer<vtkPolyDataMapper>> mappers;
  std::vector<vtkSmartPointer<vtkActor>> actors;
  vtkSmartPointer<vtkVectorText> label_text;
  vtkSmartPointer<vtkPolyDataMapper> label_mapper;
  vtkSmartPointer<vtkFollower> label;
};

// Requests the update of every core sample of node's scene (below its Home
// root), so that all redraw a changed colour; nothing without a Home root.
void refresh_all_core_samples(BoxGUI* node);

// The run's layer colours, shared by every core sample of the node's scene.
inline constexpr SessionKey<LayerColours> kLayerColours{"core layer colours"};
inline LayerColours& layer_colours(const BoxGUI& node) { return program_services(node).session.at(kLayerColours); }

class wxCoreSampleEditTool : public wxErtEditToolCoreSample {
 public:
  wxCoreSampleEditTool(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_CoreSample* node, ToolSlot* slot);

  void on_table();
  void on_import();
  void on_export();

  dv_GUIPanel_CoreSample* node;
};

// "Export": the layers as text into a file the user chooses; true when
// written. Asks and tells through dialogs.
bool export_core_sample_txt(DialogService& dialogs, dv_GUIPanel_CoreSample* node, wxWindow* parent);

class wxCoreSample_Table : public wxErtEditToolCoreSample {
 public:
  static constexpr ToolFrameKind frame_kind = ToolFrameKind::kTableOrChart;
  wxCoreSample_Table(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_CoreSample* node);

  void update_view() override;
  void append_layer();
  void on_delete_selected();
  void on_cell_changed(wxGridEvent& event);
  void on_cell_double_click(wxGridEvent& event);
  void on_key_down(wxKeyEvent& event);

  dv_GUIPanel_CoreSample* owner_node;
  wxGrid* grid = nullptr;
};

// Registers the class for node type 83.
void register_core_sample_node(NodeTypeRegistry& node_types);
