#pragma once
// The mesh settings page of the mesh generation step: the kind of mesh, how
// electrodes and topography meet, the foreground element sizes (a table of
// start, sizes and segment ends per axis) and the background pads, with
// live checks of the electrodes against the bounds, of the cell shapes, of
// a rotation that would shrink the mesh and of the mesh size. Every refresh
// writes the widgets into the project's run settings.
#include <array>

#include <wx/grid.h>
#include <wx/statbmp.h>

#include "code/ert/mesh_settings/mesh_page_checks.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/widgets/ui/dvt_group.h"
#include "code/widgets/ui/dvt_static.h"
#include "code/widgets/ui/dvt_value_list.h"
#include "code/wxvtkpanel/nodes/ui/edit_tool_bases.h"

class dv_GUIPanel_ErtRoot;

// One status row: icon, text and an optional "Correct" button.
struct MeshStatusWidgets {
  dvt_Image image;
  dvt_Text text;
  dvt_Button button;
  bool has_button = false;
};

class ErtAt_CnfgPan_Mesh : public wxErtEditTool_ {
 public:
  ErtAt_CnfgPan_Mesh(wxWindow* parent_window, BoxGUI* owner, dv_GUIPanel_ErtRoot* root, ToolSlot* slot);
  ~ErtAt_CnfgPan_Mesh() override;

  void update_view() override;
  void fill_element_size_table();

  void on_mesh_kind_click(wxMouseEvent& event);
  void on_element_size_changed(wxGridEvent& event);
  void on_element_size_right_click(wxGridEvent& event);
  void on_expand_row(wxCommandEvent& event);
  void on_contract_row(wxCommandEvent& event);
  void on_correct_foreground(wxCommandEvent& event);
  void on_correct_rotation(wxCommandEvent& event);
  void on_correct_pads(wxCommandEvent& event);

  dv_GUIPanel_ErtRoot* project() const;

  dvt_Group mesh_group;
  dvt_Check flat_grid;
  dvt_Check electrodes_in_topography;
  dvt_Check surface_elevation;
  dvt_Check flat_z_bottom;
  dvt_Check adapt_grid;
  dvt_Group foreground_group;
  dvt_Group background_group;
  // +X, -X, +Y, -Y, -Z
  std::array<dvt_ValueList, 5> pads;
  MeshStatusWidgets homogeneity;
  MeshStatusWidgets foreground_bounds;
  MeshStatusWidgets background_bounds;
  MeshStatusWidgets rotation;
  MeshStatusWidgets mesh_size;
  wxStaticBitmap* kind_picture = nullptr;
  wxGrid* table = nullptr;
  std::array<bool, 4> expand_rows{};
  double suggested_rotation = 0;

 private:
  void build_panel();
  void place_status(MeshStatusWidgets& row, wxWindow* box, wxSizer* line,
                    void (ErtAt_CnfgPan_Mesh::*handler)(wxCommandEvent&));
  void show_status(MeshStatusWidgets& row, const StatusRow& status);
  void update_surface_elevation_check();
  void set_pad_widgets();
};

// The page on a notebook page of a processing window.
BoxGUI* create_mesh_settings_page(wxWindow* notebook, BoxGUI* window, dv_GUIPanel_ErtRoot* root);
