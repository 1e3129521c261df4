#pragma once
// The point nodes of the seismic projects: the receivers (type 43) and
// sources (44) of the seismic project root, and the lighter "Seismic Data"
// root (41) with its own receivers (72) and sources (73). They own no
// points: every operation finds the root anew and works on its receivers or
// sources set, whose stamp tells the point-object base what to rebuild.
#include <cstdint>

#include "code/ert/ui/point_object_node.h"
#include "code/seismic/seismic_node_creators.h"
#include "code/seismic/engine/seismic_points.h"
#include "code/view3d/ui/project_root.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "core/change_stamp.h"

class NodeTypeRegistry;

// What both kinds of point node share: labels and the set-backed point
// data (the sphere markers are the point-object base's). Derived classes name the set and its stamp.
class SeismicPointNode : public dv_GUIPanel_SR_Obj {
 public:
  SeismicPointNode(wxWindow* parent_window, bool receivers);

  void define_properties() override;

  void get_x_values(DoubleArray& out) override;
  void get_y_values(DoubleArray& out) override;
  void get_z_values(DoubleArray& out) override;
  uint32_t get_data_tick() override;
  void get_point_groups(Int64Array& out) override;
  void get_point_labels(WStringArray& out) override;
  void get_point_names(WStringArray& out) override;

  // The set this node shows and its stamp in the root; null without a root.
  virtual SeismicPointSet* point_set() = 0;
  virtual uint32_t* point_stamp() = 0;

  const bool is_receivers;
};

// Types 43 and 44: the seismic project root's receivers or sources. The
// point table (when a panel attaches one) edits the set.
class dv_GUIPanel_SR_RXTX : public SeismicPointNode {
 public:
  using SeismicPointNode::SeismicPointNode;

  SeismicPointSet* point_set() override;
  uint32_t* point_stamp() override;

  void set_last_point(double x, double y, double z) override;
  void on_table_cell_changed(wxGridEvent& event) override;
  void mark_points_modified() override;
  void delete_selected_points() override;
  void move_selected_points_up() override;
  void move_selected_points_down() override;
  void fill_point_table() override;

 private:
  void changed_points();
  void select_table_rows(const Int64Array& rows);
};

class dv_GUIPanel_SR_RX : public dv_GUIPanel_SR_RXTX {
 public:
  explicit dv_GUIPanel_SR_RX(wxWindow* parent_window) : dv_GUIPanel_SR_RXTX(parent_window, true) {}
};
class dv_GUIPanel_SR_TX : public dv_GUIPanel_SR_RXTX {
 public:
  explicit dv_GUIPanel_SR_TX(wxWindow* parent_window) : dv_GUIPanel_SR_RXTX(parent_window, false) {}
};

// Type 41: two point sets and nothing else; nothing fills them and
// "Save As..." stores nothing.
class dv_GUIPanel_STRoot : public dv_GUIPanel_RootTemplate {
 public:
  explicit dv_GUIPanel_STRoot(wxWindow* parent_window);

  void build_panel() override;
  void get_grid_size(uint64_t& ni, uint64_t& nj, uint64_t& nk) override;
  uint64_t get_grid_point_index(uint64_t i, uint64_t j, uint64_t k) override;
  void get_grid_point(uint64_t index, double& x, double& y, double& z) override;

  SeismicPointSet sources;
  uint32_t sources_stamp = new_change_stamp();
  SeismicPointSet receivers;
  uint32_t receivers_stamp = new_change_stamp();
};

// Types 72 and 73: show the light root's points; table operations change
// nothing and only refresh the root.
class dv_GUIPanel_ST_RXTX : public SeismicPointNode {
 public:
  using SeismicPointNode::SeismicPointNode;

  SeismicPointSet* point_set() override;
  uint32_t* point_stamp() override;

  void set_last_point(double, double, double) override {}
  void on_table_cell_changed(wxGridEvent& event) override;
  void mark_points_modified() override { refresh_root(); }
  void delete_selected_points() override { refresh_root(); }
  void move_selected_points_up() override { refresh_root(); }
  void move_selected_points_down() override { refresh_root(); }
  void fill_point_table() override {}

 private:
  void refresh_root();
};

class dv_GUIPanel_ST_RX : public dv_GUIPanel_ST_RXTX {
 public:
  explicit dv_GUIPanel_ST_RX(wxWindow* parent_window) : dv_GUIPanel_ST_RXTX(parent_window, true) {}
};
class dv_GUIPanel_ST_TX : public dv_GUIPanel_ST_RXTX {
 public:
  explicit dv_GUIPanel_ST_TX(wxWindow* parent_window) : dv_GUIPanel_ST_RXTX(parent_window, false) {}
};

// Types 41, 43, 44, 72 and 73.
void register_seismic_point_nodes(NodeTypeRegistry& node_types);
