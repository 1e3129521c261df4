#pragma once
// dv_GUIPanel_ER_Elec (node type 74): the electrodes of an ERT project, one
// sphere per shown electrode (remote ones on request), cable lines, labels
// and the highlights of the electrode and quadrupole tools. The points are
// the rows of the project root's electrode table; the groups are cables.
#include "code/ert/ui/point_object_node.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"

class NodeTypeRegistry;

class dv_GUIPanel_ER_Elec : public dv_GUIPanel_SR_Obj {
 public:
  explicit dv_GUIPanel_ER_Elec(wxWindow* parent_window);

  bool save_record(WString& key, JsonValue& record, const WString& folder) override;
  bool load_record(WString key, JsonValue& record, const WString& folder) override;
  void define_properties() override;
  void fill_context_menu(wxMenu& menu) override;
  void build_panel() override;

  void set_last_point(double x, double y, double z) override;
  void on_table_cell_changed(wxGridEvent& event) override;
  void mark_points_modified() override;
  void delete_selected_points() override;
  void move_selected_points_up() override;
  void move_selected_points_down() override;
  void fill_point_table() override;
  void get_x_values(DoubleArray& out) override;
  void get_y_values(DoubleArray& out) override;
  void get_z_values(DoubleArray& out) override;
  uint32_t get_data_tick() override;
  void get_point_groups(Int64Array& out) override;
  void get_point_labels(WStringArray& out) override;
  void get_point_names(WStringArray& out) override;
  // Highlighted electrodes are drawn larger.
  double marker_radius(uint64_t i) override;

  void open_electrode_tool();

  dvt_Check show_remote_poles;

 private:
  void move_selected_points(bool up);
  Int64Array shown_rows();
};

void register_electrode_node(NodeTypeRegistry& node_types);
