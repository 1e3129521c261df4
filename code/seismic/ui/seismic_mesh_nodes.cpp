/*
 * Shows a seismic project's mesh and model in the scene tree and lets the user generate, export
 * and extend them. Generating fills the root's model, renews the root's change stamps and requests
 * an update from the tree node above; in that walk the display nodes compare their own stamps with
 * the root's grid stamp and fetch what is new. The panels are declared as constant tables of rows
 * and steps, which build_declared_panel turns into widgets before any child nodes are added. The
 * registration at the end ties each node type number to the class it creates.
 */
#include "code/seismic/ui/seismic_mesh_nodes.h"

#include <utility>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>

#include <vtkActor.h>
#include <vtkDataSetMapper.h>
#include <vtkOutlineFilter.h>
#include <vtkProperty.h>
#include <vtkStructuredGrid.h>

#include "code/i18n/message_catalog.h"
#include "code/objects/matrix/ui/dv_gui_panel_matrix3d.h"
#include "code/seismic/engine/seismic_grid_generation.h"
#include "code/seismic/ui/seismic_root_node.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/wxvtkpanel/nodes/node_types.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/path.h"
#include "core/progress_node.h"
#include "generated/i18n/catalog/adding_objects_to_the_scene.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/mesh_model_and_matrix_display.h"
#include "generated/i18n/catalog/seismic_panels_and_pre_run_prompts.h"
#include "generated/i18n/catalog/size_colour_and_position.h"

namespace {

WString text_of(const MessageEntry& entry) { return wstring_from_utf16(tr(entry)); }
wxString wx_text(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

constexpr char kXyzWildcard[] = "XYZ file (*.xyz)|*.xyz";

wxButton* add_button(wxWindow* panel, wxSizer* row, const wxString& label) {
  auto* button = new wxButton(panel, wxID_ANY, label);
  row->Add(button, wxSizerFlags().Border(wxALL, 2).CentreVertical());
  return button;
}

// The node whose update walk covers node: the first tree node above it.
void request_update_from_parent(BoxGUI* node) {
  // A node with no tree node above it requests nothing.
  if (BoxGUI* target = node->find_tree_ancestor()) target->request_update(true, false);
}

// A button of the node's own, calling Action.
template <class Node, const MessageEntry& Label, void (Node::*Action)()>
void place_button(Node& node, wxWindow*, wxSizer* row) {
  // Label and action are template arguments, so each button is a plain function that fits into the
  // constant panel tables below. The label is translated when the panel is built, not when the
  // table is made. The handler keeps a reference to the node, which is also the button's parent
  // window.
  add_button(&node, row, wx_text(Label))->Bind(wxEVT_BUTTON, [&node](wxCommandEvent&) { (node.*Action)(); });
}

constexpr auto kMeshModelPanel = [] {
  using N = dv_GUIPanel_SR_MeshModel;
  using P = PanelPart<N>;
  return P::panel(P::row(P::step(place_button<N, msg_generate_mesh, &N::on_generate_mesh>)),
                  P::row(P::step(place_button<N, msg_export_mesh_and_model, &N::on_export_xyz>)),
                  P::row(P::step(place_button<N, msg_show_modulus, &N::on_show_modulus>)));
}();

// A button for each offer, in its order: a child of the offer's type.
void place_child_buttons(dv_GUIPanel_SR_Model& node, wxWindow*, wxSizer* row) {
  for (const NodeOffer& offer : kSeismicModelButtonOffers) {
    // The type is copied into the handler, which therefore does not depend on the loop's offer
    // when the click comes.
    add_button(&node, row, wx_text(*offer.label))->Bind(wxEVT_BUTTON, [&node, type = offer.type](wxCommandEvent&) {
      add_child_node(&node, type, nullptr);
    });
  }
}

constexpr auto kModelPanel = [] {
  using N = dv_GUIPanel_SR_Model;
  using P = PanelPart<N>;
  return P::panel(
      P::row(P::step([](N& node, wxWindow*, wxSizer*) { node.centre_button.node = &node; }),
             P::widget<&N::visible_widget>(),
             // A model quantity starts hidden.
             P::step([](N& node, wxWindow*, wxSizer*) {
               // This step has to follow the part for visible_widget: ahead of it the pointer
               // could still be null, the check would skip the call and the node would not start
               // hidden.
               if (node.visible_widget != nullptr) node.visible_widget->set_value(false);
             }),
             P::widget<&N::name_widget>()),
      P::row(P::widget<&N::show_as_cell>()),
      P::row(P::step(place_child_buttons)));
}();

}  // namespace

// ---- Mesh and Model ----

void dv_GUIPanel_SR_MeshModel::build_panel() {
  build_declared_panel(*this, kMeshModelPanel);
  Layout();
  for (int type : kSeismicMeshModelChildTypes) add_child_node(this, type, nullptr);
}

void dv_GUIPanel_SR_MeshModel::on_generate_mesh() {
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  if (root == nullptr) return;
  ProgressNode progress;
  // Generation runs inside the click handler, on a progress node that no dialog is attached to
  // here. If it fails, the handler leaves before any stamp is renewed, so no node is told of a
  // change.
  if (!generate_seismic_mesh(progress, root->settings, root->sources, root->receivers, root->topography,
                             root->model)) {
    return;
  }
  // These stamps mark the parts the generator worked with as changed. The mesh and model display
  // nodes compare with grid_stamp instead, which is not renewed here.
  take_change_stamp(root->model_stamp);
  take_change_stamp(root->sources_stamp);
  take_change_stamp(root->receivers_stamp);
  // The generator may have moved the foreground's z bounds: the forms re-read.
  take_change_stamp(root->settings_stamp);
  // The request comes last because nodes compare stamps during the update; a stamp renewed
  // afterwards could be missed until the next one.
  request_update_from_parent(this);
}

void dv_GUIPanel_SR_MeshModel::on_export_xyz() {
  wxFileDialog dialog(this, wx_text(msg_choose_the_file_name), wxEmptyString, wxEmptyString, kXyzWildcard,
                      wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
  DialogService& dialogs = dialog_service(*this);
  // Cancelling ends the export here, before a path is asked for. Replacing an existing file has by
  // then been confirmed in the dialog, through wxFD_OVERWRITE_PROMPT.
  if (dialogs.show_modal(dialog) != wxID_OK) return;
  const WString path = normalize_path(from_wx_string(dialogs.chosen_path(dialog)));
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  // An empty path or a node outside a seismic project ends the export silently; only a failed
  // write brings up a message, with the path appended.
  if (path.is_empty_text() || root == nullptr) return;
  if (!write_seismic_xyz_file(root->model, path)) {
    show_message(dialogs, concat_wstring(text_of(msg_error_can_not_save_the_file), path));
  }
}

void dv_GUIPanel_SR_MeshModel::on_show_modulus() {
  // The flag allows one set of modulus nodes per panel: the first click adds them, later clicks
  // only show the message.
  if (modulus_nodes_shown) {
    show_message(dialog_service(*this), std::u16string_view(tr(msg_nothing_more_to_show)));
    return;
  }
  for (int type : kSeismicModulusNodeTypes) add_child_node(this, type, nullptr);
  modulus_nodes_shown = true;
}

// ---- Mesh ----

constexpr MeshAppearanceNode::Kind kSeismicMeshKind{true, &msg_width, false};

dv_GUIPanel_SR_Mesh::dv_GUIPanel_SR_Mesh(wxWindow* parent_window)
    : MeshAppearanceNode(parent_window, kSeismicMeshKind) {}

void dv_GUIPanel_SR_Mesh::build_pipeline() {
  outline = vtkSmartPointer<vtkOutlineFilter>::New();
  mapper = vtkSmartPointer<vtkDataSetMapper>::New();
  actor = vtkSmartPointer<vtkActor>::New();
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  // The root may have no grid yet. The mapper then stays without input until update_view finds
  // one, and the outline filter gets its input only there.
  if (root != nullptr && root->grid != nullptr) mapper->SetInputData(root->grid);
  actor->SetMapper(mapper);
}

void dv_GUIPanel_SR_Mesh::destroy_view() { remove_actor(actor); }

void dv_GUIPanel_SR_Mesh::update_view() {
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  // The actor is null until build_pipeline has run, so an earlier update does nothing.
  if (root == nullptr || actor == nullptr) return;
  // The stamp catches up even when the mesh is hidden. Nothing is lost by that, because the grid
  // is fed to the mapper on each visible update, whatever the stamp says.
  if (stamp < root->grid_stamp) take_change_stamp(stamp);
  if (visible_widget != nullptr && !visible_widget->is_visible()) {
    remove_actor(actor);
    return;
  }
  add_actor(actor);
  if (transform_widget != nullptr) transform_widget->apply_transform(actor, false);
  // The root replaces its grid object when the model changes: always feed
  // the current one.
  if (root->grid != nullptr && outline_shown()) {
    // Either branch replaces the mapper's single input, so switching between outline and full mesh
    // needs no disconnecting. Without a grid, the mapper keeps the input it had.
    outline->SetInputData(root->grid);
    mapper->SetInputConnection(outline->GetOutputPort());
  } else if (root->grid != nullptr) {
    mapper->SetInputData(root->grid);
  }
  apply_appearance(actor);
}

// ---- model quantities ----

dv_GUIPanel_SR_Model::dv_GUIPanel_SR_Model(wxWindow* parent_window, int code)
    : dv_GUIPanel_Matrix3D_Base(parent_window), property_code(code) {}

void dv_GUIPanel_SR_Model::define_properties() { show_as_cell.setup(text_of(msg_show_as_cell), true); }

void dv_GUIPanel_SR_Model::build_panel() {
  build_declared_panel(*this, kModelPanel);
  Layout();
  add_model_children(this, kSeismicModelChildTypes);
}

void dv_GUIPanel_SR_Model::refresh_model() {
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  if (root == nullptr) return;
  SeismicModelView view;
  // The property code selects the quantity, which lets one class serve all the model nodes.
  fill_seismic_model_view(root->model, property_code, view);
  cells_x = view.cells_x;
  cells_y = view.cells_y;
  cells_z = view.cells_z;
  // Swapping hands over the arrays without copying them; the previous ones end up in the local
  // view and are freed with it.
  model_values.swap(view.values);
  cell_centres.swap(view.centres);
  cell_corners.swap(view.corners);
  value_min = view.value_min;
  value_max = view.value_max;
  // The colour range follows the model on every change (a difference turns
  // the values into percentages).
  range_min = data_min = value_min;
  range_max = data_max = value_max;
  // Neither call takes arguments, so both work from the members set above and must come after
  // them; run earlier, they would use the previous model.
  rebuild_transfer_function();
  clip_model();
}

void dv_GUIPanel_SR_Model::update_view() {
  dv_GUIPanel_SeismicRoot* root = find_seismic_root(this);
  // With stamp 0 and a grid stamp of 12 the model is filled and a new stamp taken, say 13; the
  // test then fails until the root renews its own. Visibility is not asked, so hidden nodes
  // refresh too. The refresh precedes the base's update, which can then show the new model in the
  // same cycle.
  if (root != nullptr && stamp < root->grid_stamp) {
    take_change_stamp(stamp);
    refresh_model();
  }
  dv_GUIPanel_Matrix3D_Base::update_view();
}

void register_seismic_mesh_nodes(NodeTypeRegistry& node_types) {
  node_types.add(kSeismicMeshModelNodeType,
                 [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_MeshModel(p); });
  node_types.add(kSeismicMeshNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_Mesh(p); });
  struct Model {
    int type;
    NodeConstructor make;
  };
  // Each lambda has a type of its own; storing it as a NodeConstructor gives the table one element
  // type. Each row must pair a type number with the class that carries the matching quantity code,
  // or a node would show another quantity than its type stands for.
  const Model models[] = {
      {kSeismicModelVsNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_Model_Vs(p); }},
      {kSeismicModelVpNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_Model_Vp(p); }},
      {kSeismicModelDensityNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_Model_D(p); }},
      {kSeismicModelShearModulusNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_Model_G(p); }},
      {kSeismicModelBulkModulusNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_Model_K(p); }},
      {kSeismicModelPoissonRatioNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_Model_V(p); }},
      {kSeismicModelLameNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_Model_L(p); }},
      {kSeismicModelYoungModulusNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_Model_E(p); }},
      {kSeismicModelPWaveModulusNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_SR_Model_M(p); }},
  };
  for (const Model& model : models) node_types.add(model.type, model.make);
}
