#pragma once
// The Graphic Objects folder (node type 38, "graphicdata"): a scene folder
// for labels, shapes, images, DXF drawings, grids, axes, point clouds, the
// injection job's objects and further folders. It draws nothing itself; a
// right-click opens its "Insert Object" window (wxGraphObjListTool), whose
// buttons call the operations below. Object files are the scene save of
// the folder with its subtree.
#include "code/i18n/catalogue_text.h"
#include "code/i18n/message_entry.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/widgets/ui/dvt_pov.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"

class NodeTypeRegistry;

class dv_GUIPanel_Data : public dv_GUIPanel {
 public:
  explicit dv_GUIPanel_Data(wxWindow* parent_window);

  void create_child_from_record(WString key, JsonValue& record, const WString& folder) override;
  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void update_view() override;
  void set_source_data(void* data) override;
  void build_panel() override;
  // Opens the "Insert Object" window at once and adds no entry.
  void fill_context_menu(wxMenu& menu) override;

  void open_insert_object_window();
  // A child of this folder made by the node factory (null when the type
  // makes none).
  dv_GUIPanel* insert_child(int type, void* source);
  // A grid (of the type) whose visibility and placement follow this
  // folder's.
  void insert_grid(int type);
  // A drawing node of the type read from a DXF file the user picks.
  void load_dxf_into_node(int type);
  // A point cloud node (of the type) from a point table or a surface file.
  void import_points_or_geometry(int type = kPointCloudNodeType);
  // A failed write shows "Unable to save!".
  void save_graphic_objects_file();
  // An unreadable file or one without a "graphicdata" object changes
  // nothing and shows nothing; otherwise one new folder holds its content.
  void load_graphic_objects_file();

  dvt_Btn_CentreThis centre_button;
  dvt_Pov favourite_views;
  ToolSlot insert_window_cell;

};

// The "Insert Object" window's content: one button per kind of object.
// "DPM" and "Injections" only inside an injection job outside an ERT
// project. Every button but "Shape" closes the window after its action.
class wxGraphObjListTool : public wxGlobEditTool {
 public:
  wxGraphObjListTool(wxWindow* parent, BoxGUI* owner, dv_GUIPanel_Data* root, ToolSlot* instance_slot);

  // A button's action on the folder with the type its row creates; null
  // for "Shape", which keeps the window open when its dialog is cancelled.
  using ButtonAction = void (*)(dv_GUIPanel_Data& folder, int type);

  // The labels of the buttons in order (tests read them).
  WStringArray button_labels;
  DynArray<wxButton*> buttons;

 private:
  dv_GUIPanel_Data* folder() const;
  void add_button(const MessageEntry& label, const char* art, int type, ButtonAction action);
  void close_window();
  void on_shape();
};

// Registers the folder (38), the shapes and labels (31 to 37) and the
// point cloud (12) with the node-type registry.
void register_graphic_object_nodes(NodeTypeRegistry& node_types);
