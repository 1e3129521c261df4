/*
 * Builds the 3D matrix node and supplies the helpers that other matrix nodes use for their panels.
 * Buttons, context menu entries, the static adders and the standing children all go through
 * add_child_node, which finds the place in the tree and hands a type id to the node factory. The
 * node itself is built before its data: the panel and children come first, then set_source_data
 * fills the model, rebuilds the pipeline and requests an update.
 */
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include "code/i18n/catalogue_text.h"
#include "code/objects/object_node_creators.h"
#include "code/objects/matrix/ui/matrix3d_delimiter.h"
#include "code/objects/matrix/ui/matrix3d_isosurfaces.h"
#include "code/objects/matrix/ui/matrix3d_section.h"
#include "code/objects/matrix/ui/matrix3d_volume.h"
#include "code/objects/matrix/section_request.h"
#include "code/wxvtkpanel/nodes/ui/dv_tool.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/nodes/node_types.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "generated/i18n/catalog/adding_objects_to_the_scene.h"
#include "generated/i18n/catalog/mesh_model_and_matrix_display.h"
#include "generated/i18n/catalog/questions_and_general_actions.h"

namespace {

constexpr char16_t kMatrix3DName[] = u"Matrix 3D";

// The head, a row left empty, "Add Grid"; the model's rows follow.
constexpr auto kMatrixPanel = [] {
  using N = dv_GUIPanel_Matrix3D;
  using P = PanelPart<N>;
  return P::panel(matrix_head_rows<N, kMatrix3DName>(),
                  P::gap_rows(1),
                  P::row(P::step(child_buttons<N, kAddGridOffers>)),
                  // A fresh row, where the model's rows begin.
                  P::gap_rows(1));
}();

// A new id for each entry keeps the handlers apart, since Bind filters by id. The handler is bound
// to the menu itself and holds its own copy of the action, so the caller's function object may go
// out of scope before the user picks the entry.
void append_menu_item(wxMenu& menu, const MessageEntry& text, std::function<void()> action) {
  const int id = wxWindow::NewControlId();
  menu.Append(id, to_wx_string(std::u16string_view(tr(text))));
  menu.Bind(wxEVT_MENU, [action](wxCommandEvent&) { action(); }, id);
}

}  // namespace

// Window and tree position come from different places: the new panel shares node's parent window,
// while its tree item goes under the holder's. A node with a tree of its own is its own holder,
// otherwise the nearest tree ancestor is. The result is null for a null node or when there is no
// holder, so callers must not assume that a child was made.
dv_GUIPanel* add_child_node(dv_GUIPanel* node, int type, void* source) {
  if (node == nullptr) return nullptr;
  BoxGUI* holder = node->tree != nullptr ? node : node->find_tree_ancestor();
  if (holder == nullptr) return nullptr;
  return create_scene_node(node->GetParent(), holder->find_tree(), node->find_renderer(), type, holder->tree_item,
                           source);
}

// In matrix_head_rows this step stands before the name widget, so the widget already has its
// unique text when it joins the row.
void give_unique_matrix_name(dv_GUIPanel& node, const char16_t* base_name) {
  if (node.name_widget == nullptr) return;
  node.name_widget->set_name(make_unique_node_name(node.find_tree(), wstring_from_utf16(base_name), false));
}

// The handler keeps a plain pointer to node. That holds because the button is a child window of
// node and is destroyed along with it.
wxButton* add_child_button(dv_GUIPanel* node, wxSizer* row, const MessageEntry& text, int type) {
  auto* button = new wxButton(node, wxID_ANY, to_wx_string(std::u16string_view(tr(text))));
  row->Add(button, label_layout());
  // A grid child's visibility and placement are linked to this node's as
  // every child's are.
  button->Bind(wxEVT_BUTTON, [node, type](wxCommandEvent&) { add_child_node(node, type, nullptr); });
  return button;
}

// A panel without a sizer has no place for the lines, so they are left out. The texts are child
// windows of the panel, which owns them.
void append_info_lines(wxWindow* panel, const WStringArray& lines) {
  wxSizer* column = panel != nullptr ? panel->GetSizer() : nullptr;
  if (column == nullptr) return;
  for (uint64_t i = 0; i < lines.count; ++i) {
    column->Add(new wxStaticText(panel, wxID_ANY, to_wx_string(copy_wstring(lines.data[i]))), label_layout());
  }
  // The sizer was laid out before these texts existed; without a new layout they would not be
  // given their places.
  panel->Layout();
}

dv_GUIPanel_Matrix3D::dv_GUIPanel_Matrix3D(wxWindow* parent_window) : dv_GUIPanel_Matrix3D_Base(parent_window) {}

void dv_GUIPanel_Matrix3D::define_properties() {
  show_as_cell.setup(catalogue_text(msg_show_as_cell), true);
  dv_GUIPanel_Matrix3D_Base::define_properties();
}

// clip_model must follow model_from_record, because it builds the grids and takes the ranges from
// the model's current values. The update comes last so that the views ask for the rebuilt data.
void dv_GUIPanel_Matrix3D::set_source_data(void* data) {
  if (data == nullptr) return;
  const auto& record = *static_cast<const MatrixRecord3D*>(data);
  model_from_record(record, *this);
  info_lines.assign(record.info_lines);
  // The panel is built before the record arrives: the info lines join it now.
  append_info_lines(this, info_lines);
  clip_model();
  request_update(true, false);
}

// The node's own rows come first because kMatrixPanel ends on an open row, which the base's rows
// then continue. Children follow once the panel is complete.
void dv_GUIPanel_Matrix3D::build_panel() {
  build_declared_panel(*this, kMatrixPanel);
  dv_GUIPanel_Matrix3D_Base::build_panel();

  add_model_children(this, kMatrix3DChildTypes);
}

// One section entry in types yields three nodes, with orientations 0, 1 and 2, so a list of a
// delimiter and a section makes four children.
void add_model_children(dv_GUIPanel* node, std::span<const int> types) {
  for (int type : types) {
    if (type != kSectionNodeType) {
      add_child_node(node, type, nullptr);
      continue;
    }
    for (uint64_t orientation = 0; orientation < 3; ++orientation) {
      // The request lives only for this pass of the loop and is handed over by address. A section
      // must therefore take what it needs from it before add_child_node returns and must not keep
      // the pointer.
      SectionRequest request;
      request.visible = true;
      set_section_request_orientation(request, orientation);
      add_child_node(node, type, &request);
    }
  }
}

// The type is copied into each action, but the node is held by pointer, so the menu must not be
// used after the node is gone.
void dv_GUIPanel_Matrix3D::fill_context_menu(wxMenu& menu) {
  for (const NodeOffer& offer : kModelViewOffers) {
    append_menu_item(menu, *offer.label, [this, type = offer.type] { add_child_node(this, type, nullptr); });
  }
  double bounds[6];
  // The bounds serve only as a test here: a node with nothing to show gets no camera entry. The
  // position is worked out anew when the entry is chosen.
  if (get_bounds(bounds)) append_menu_item(menu, msg_centre_camera_to_this, [this] { zoom_to_node(); });
}

// The null source means that no SectionRequest goes along, so visibility and orientation are left
// to the section node, whereas add_model_children sets both.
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

// Offers and child lists name a node by type id alone; these entries tie each id to its class. The
// delimiter's entry is added by its own function.
void register_model_view_nodes(NodeTypeRegistry& node_types) {
  node_types.add(kMatrix3DNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_Matrix3D(p); });
  node_types.add(kVolumeNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Matrix3D_Matrix(p); });
  node_types.add(kIsosurfacesNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Matrix3D_Contour(p); });
  node_types.add(kSectionNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Matrix3D_Section(p); });
  node_types.add(kFenceSectionNodeType,
                 [](wxWindow* p) -> dv_GUIPanel* { return new dvp_Matrix3D_CurvSect(p); });
  register_delimiter_node(node_types);
  node_types.add_creators(kModelViewCreators);
}
