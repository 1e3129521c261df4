#pragma once
// The 3D matrix node (node type 16): a table of points with one value each
// (MatrixRecord3D) shown as a model of hexahedral cells. On creation it adds
// its colour scale, its delimiter and three orthogonal sections; it writes
// no record into scene documents.
#include <array>
#include <span>

#include "code/objects/matrix/ui/dv_gui_panel_matrix3d_base.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/nodes/node_creators.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/node_types.h"

class NodeTypeRegistry;
class wxButton;
class wxSizer;
struct MessageEntry;

class dv_GUIPanel_Matrix3D : public dv_GUIPanel_Matrix3D_Base {
 public:
  explicit dv_GUIPanel_Matrix3D(wxWindow* parent_window);

  void define_properties() override;
  // A MatrixRecord3D; null changes nothing. A table that does not fit its
  // counts gives the empty model.
  void set_source_data(void* data) override;
  void build_panel() override;
  void fill_context_menu(wxMenu& menu) override;

  // Menu actions of every model node: a Section, Fence Section, Isosurfaces
  // or Volume child under the node (under the nearest tree node above a node
  // that has no tree item of its own).
  static dv_GUIPanel* add_section(dv_GUIPanel* node);
  static dv_GUIPanel* add_fence_section(dv_GUIPanel* node);
  static dv_GUIPanel* add_isosurface(dv_GUIPanel* node);
  static dv_GUIPanel* add_volume(dv_GUIPanel* node);

  WStringArray info_lines;
};

// A child of node's tree item (of the nearest tree node's above it for a
// node without an item of its own), made by the node factory.
dv_GUIPanel* add_child_node(dv_GUIPanel* node, int type, void* source);

// The node's name widget, when it has one, shows base_name made unique in
// the node's tree.
void give_unique_matrix_name(dv_GUIPanel& node, const char16_t* base_name);

// The first rows of a matrix node's panel: visibility and the name (BaseName
// made unique), "Show as Cell", the position/rotation/scale.
template <class Node, const char16_t* BaseName>
constexpr auto matrix_head_rows() {
  using P = PanelPart<Node>;
  return P::panel(P::row(P::template widget<&Node::visible_widget>(),
                         P::step([](Node& node, wxWindow*, wxSizer*) { give_unique_matrix_name(node, BaseName); }),
                         P::template widget<&Node::name_widget>()),
                  P::row(P::template widget<&Node::show_as_cell>()),
                  P::row(P::template widget<&Node::transform_widget>()));
}

// A button in row that adds a child of the type (no record) to node.
wxButton* add_child_button(dv_GUIPanel* node, wxSizer* row, const MessageEntry& text, int type);
// The buttons of a list of offers, in its order, as a step of a panel's
// parts table.
template <class Node, const auto& Offers>
void child_buttons(Node& node, wxWindow*, wxSizer* row) {
  for (const NodeOffer& offer : Offers) add_child_button(&node, row, *offer.label, offer.type);
}

// A model node's standing children: each of types once, a section once
// across each axis (shown, oriented across it).
void add_model_children(dv_GUIPanel* node, std::span<const int> types);

// One static text per line, appended below the panel's rows (panels built
// before their record arrives show its info lines this way).
void append_info_lines(wxWindow* panel, const WStringArray& lines);

// Registers the 3D matrix node and its views (types 16 to 20 and 23) with
// the node-type registry.
void register_model_view_nodes(NodeTypeRegistry& node_types);
