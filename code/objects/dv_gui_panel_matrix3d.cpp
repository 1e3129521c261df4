/*
 * Builds the control panel of a 3D matrix node, loads its model from a matrix record and creates
 * the nodes that display it. While the panel is being built, it also creates a colour scale, a
 * delimiter and three sections; the record may arrive later through set_source_data, which fills
 * the model, clips it and requests an update. The context menu and the static-style add functions
 * create further views. All of these go through add_child_node, and register_model_view_nodes
 * supplies the factories for the matrix and its view types.
 */
#include "code/objects/dv_gui_panel_matrix3d.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include "code/objects/matrix3d_delimiter.h"
#include "code/objects/matrix3d_isosurfaces.h"
#include "code/objects/matrix3d_section.h"
#include "code/objects/matrix3d_volume.h"
#include "code/objects/model_view_records.h"
#include "code/objects/section_request.h"
#include "code/widgets/dvt_edit_name.h"
#include "code/widgets/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/layout_helpers.h"
#include "code/wxvtkpanel/node_factory.h"
#include "code/wxvtkpanel/node_types.h"
#include "code/wxvtkpanel/wx_string.h"

namespace {

// Base name only: build_panel passes it through make_unique_node_name with the node's tree before
// it is shown.
constexpr char16_t kMatrix3DName[] = u"Matrix 3D";

// A child of node's tree item, or of the nearest tree node's above it.
dv_GUIPanel* add_child_node(dv_GUIPanel* node, int type, void* source) {
  if (node == nullptr) return nullptr;
  // A node without its own tree item borrows the nearest ancestor that has one. With neither, no
  // child is created and the caller gets null.
  BoxGUI* holder = node->tree != nullptr ? node : node->find_tree_ancestor();
  if (holder == nullptr) return nullptr;
  // The new panel gets node's parent window, not node itself: parent and child are linked through
  // the tree item, while their windows share one parent.
  return create_scene_node(node->GetParent(), holder->find_tree(), node->find_renderer(), type, holder->tree_item,
                           source);
}

void append_menu_item(wxMenu& menu, const MessageEntry& text, std::function<void()> action) {
  // Each entry needs its own id because the handler is bound to the menu by id; a shared id would
  // let one entry trigger another's action.
  const int id = wxWindow::NewControlId();
  menu.Append(id, to_wx_string(std::u16string_view(tr(text))));
  menu.Bind(wxEVT_MENU, [action](wxCommandEvent&) { action(); }, id);
}

}  // namespace

dv_GUIPanel_Matrix3D::dv_GUIPanel_Matrix3D(wxWindow* parent_window) : dv_GUIPanel_Matrix3D_Base(parent_window) {}

void dv_GUIPanel_Matrix3D::define_properties() {
  show_as_cell.setup(catalogue_text(msg_show_as_cell), true);
  dv_GUIPanel_Matrix3D_Base::define_properties();
}

void dv_GUIPanel_Matrix3D::set_source_data(void* data) {
  // Without a record the model, labels and clipping stay as they are.
  if (data == nullptr) return;
  const auto& record = *static_cast<const MatrixRecord3D*>(data);
  model_from_record(record, *this);
  info_lines.assign(record.info_lines);
  // The panel is built before the record arrives: the info lines join it now.
  if (wxSizer* column = GetSizer()) {
    for (uint64_t i = 0; i < info_lines.count; ++i) {
      column->Add(new wxStaticText(this, wxID_ANY, to_wx_string(copy_wstring(info_lines.data[i]))), label_layout());
    }
    // Adding to a sizer does not place the new labels; Layout does.
    Layout();
  }
  // Clipping works on the model just loaded, so it comes after model_from_record and before the
  // update request.
  clip_model();
  request_update(true, false);
}

void dv_GUIPanel_Matrix3D::build_panel() {
  wxSizer* row = get_current_sizer(this);
  if (visible_widget != nullptr) attach_tool(visible_widget, this, row);
  if (name_widget != nullptr) {
    name_widget->set_name(make_unique_node_name(find_tree(), wstring_from_utf16(kMatrix3DName), false));
    attach_tool(name_widget, this, row);
  }
  next_sizer_row(row);
  attach_tool(&show_as_cell, this, row);
  next_sizer_row(row);
  if (transform_widget != nullptr) attach_tool(transform_widget, this, row);
  next_sizer_row(row);
  next_sizer_row(row);
  auto* add_grid = new wxButton(this, wxID_ANY, to_wx_string(std::u16string_view(tr(msg_add_grid))));
  row->Add(add_grid, label_layout());
  // The grid node's visibility and placement are linked to this node's as
  // every child's are.
  add_grid->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { add_child_node(this, kGridNodeType, nullptr); });
  next_sizer_row(row);
  dv_GUIPanel_Matrix3D_Base::build_panel();

  // These calls need a tree item on this node or on an ancestor; otherwise add_child_node returns
  // null and the panel has no initial views.
  add_child_node(this, kColourScaleNodeType, nullptr);
  add_child_node(this, kDelimiterNodeType, nullptr);
  for (uint64_t orientation = 0; orientation < 3; ++orientation) {
    // The request is a local of one loop pass, so its address holds only until add_child_node
    // returns.
    SectionRequest request;
    request.visible = true;
    set_section_request_orientation(request, orientation);
    add_child_node(this, kSectionNodeType, &request);
  }
}

void dv_GUIPanel_Matrix3D::fill_context_menu(wxMenu& menu) {
  append_menu_item(menu, msg_add_section, [this] { add_section(this); });
  append_menu_item(menu, msg_add_fence_section, [this] { add_fence_section(this); });
  append_menu_item(menu, msg_add_isosurface, [this] { add_isosurface(this); });
  append_menu_item(menu, msg_add_volume, [this] { add_volume(this); });
  double bounds[6];
  // The camera entry appears only when get_bounds succeeds, since there is otherwise no extent to
  // centre on.
  if (get_bounds(bounds)) append_menu_item(menu, msg_centre_camera_to_this, [this] { zoom_to_node(); });
}

// Passes no SectionRequest, unlike the three sections build_panel creates with a preset
// orientation.
dv_GUIPanel* dv_GUIPanel_Matrix3D::add_section(dv_GUIPanel* node) {
  return add_child_node(node, kSectionNodeType, nullptr);
}

dv_GUIPanel* dv_GUIPanel_Matrix3D::add_fence_section(dv_GUIPanel* node) {
  return add_child_node(node, kFenceSectionNodeType, nullptr);
}

dv_GUIPanel* dv_GUIPanel_Matrix3D::add_isosurface(dv_GUIPanel* node) {
  return add_child_node(node, kIsosurfacesNodeType, nullptr);
}

dv_GUIPanel* dv_GUIPanel_Matrix3D::add_volume(dv_GUIPanel* node) {
  return add_child_node(node, kVolumeNodeType, nullptr);
}

void register_model_view_nodes() {
  register_node_type(kMatrix3DNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_Matrix3D(p); });
  register_node_type(kVolumeNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Matrix3D_Matrix(p); });
  register_node_type(kIsosurfacesNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Matrix3D_Contour(p); });
  register_node_type(kSectionNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Matrix3D_Section(p); });
  register_node_type(kFenceSectionNodeType,
                     [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Matrix3D_CurvSect(p); });
  register_delimiter_node();
}
