/*
 * Runs the Graphic Objects folder and its "Insert Object" window. The window makes its buttons
 * from kInsertButtons; a click runs the row's action on the folder and then closes the window, or
 * asks for a shape when the row has no action. The folder's own actions ask for a file where they
 * need one, prepare a source record on the stack and pass it to insert_child, which also makes the
 * children of saved records. The creator tables are derived from the same button and shape rows,
 * so a new row reaches both the window and the registered creators.
 */
#include "code/objects/graphic/ui/graphic_objects_node.h"

#include <algorithm>
#include <iterator>

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/menu.h>

#include "code/objects/topo_layer_settings.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/i18n/type_tags.h"
#include "code/objects/graphic/graphic_objects_folder.h"
#include "code/objects/point_cloud/point_cloud_import.h"
#include "code/objects/point_cloud/ui/point_cloud_node.h"
#include "code/objects/object_node_creators.h"
#include "code/objects/point_cloud/ui/point_cloud_tools.h"
#include "code/objects/graphic/ui/shape_nodes.h"
#include "code/objects/surfaces/obj_reader.h"
#include "code/objects/surfaces/ply_reader.h"
#include "code/objects/surfaces/stl_reader.h"
#include "code/view3d/ui/grid_node.h"
#include "code/objects/images/ui/image_import.h"
#include "code/wxvtkpanel/nodes/node_type_ids.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/nodes/ui/box_into_frame.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/input_dialog.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "code/wxvtkpanel/scene/scene_files.h"
#include "code/wxvtkpanel/nodes/ui/window_helpers.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/path.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/graphic_object_kinds.h"
#include "generated/i18n/catalog/injection_jobs_penetrometer_tests_and_core_samples.h"
#include "generated/i18n/catalog/pointer_picker_and_planes.h"
#include "generated/i18n/catalog/scene_tree_and_view_objects.h"
#include "generated/i18n/catalog/updates_restart_and_settings.h"

namespace {

constexpr int kButtonBorder = 5;
constexpr char16_t kObjectFileFilter[] = u"JSON files (*.json)|*.json|All files (*.*)|*.*";
constexpr char16_t kDxfFilter[] = u"DXF files|*.dxf|All files (*.*)|*.*";
constexpr char16_t kPointFileFilter[] =
    u"Point files (*.txt;*.xyz)|*.txt;*.xyz|3D Geometry file (*.obj;*.stl;*.ply)|*.obj;*.stl;*.ply|All files "
    u"(*.*)|*.*";

WString key(const char16_t* text) { return wstring_from_utf16(text); }
wxString wx_text(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }

// The normalised path chosen in a file dialog; empty on Cancel.
WString ask_path(DialogService& dialogs, wxWindow* parent, const MessageEntry& title, const char16_t* filter,
                 long style) {
  wxFileDialog dialog(parent, wx_text(title), wxEmptyString, wxEmptyString, to_wx_string(std::u16string_view(filter)),
                      style);
  // Cancel gives an empty path, which each caller tests before doing anything else.
  if (dialogs.show_modal(dialog) != wxID_OK) return WString();
  return normalize_path(from_wx_string(dialogs.chosen_path(dialog)));
}

constexpr long kOpenStyle = wxFD_OPEN | wxFD_FILE_MUST_EXIST;

// The points of a geometry file's vertices; false when the reader fails.
bool read_geometry_points(PointFileRoad road, const WString& path, PointCloudColumns& columns) {
  SurfaceArray surfaces;
  bool read = false;
  switch (road) {
    case PointFileRoad::kObj:
      read = read_obj(copy_wstring(path), surfaces);
      break;
    case PointFileRoad::kStl:
      read = read_stl_ascii(copy_wstring(path), surfaces);
      break;
    case PointFileRoad::kPly:
      read = read_ply_ascii(copy_wstring(path), surfaces);
      break;
    // A point table has no surface reader, so read stays false and the columns are not filled.
    case PointFileRoad::kPointTable:
      break;
  }
  return read && surface_vertices_as_columns(surfaces, columns);
}

using DataField = RecordField<dv_GUIPanel_Data, dv_Tool>;
constexpr DataField kDataFields[] = {DataField::member<&dv_GUIPanel_Data::name_widget>(scene_key_name),
                                     DataField::member<&dv_GUIPanel_Data::visible_widget>(scene_key_visible),
                                     DataField::member<&dv_GUIPanel_Data::transform_widget>(scene_key_rototranslation),
                                     DataField::member<&dv_GUIPanel_Data::favourite_views>(scene_key_favpov)};
// One table serves both save_record and load_record, so a field added to kDataFields is written
// and read back under the same key.
constexpr RecordTable<dv_GUIPanel_Data, dv_Tool> kDataRecord{scene_key_graphicdata, kDataFields};

constexpr auto kDataPanel = [] {
  using N = dv_GUIPanel_Data;
  using P = PanelPart<N>;
  return P::panel(
      P::row(P::widget<&N::visible_widget>(), P::centre_button<&N::centre_button>(), P::widget<&N::name_widget>()),
      P::row(P::widget<&N::transform_widget>()),
      P::row(P::widget<&N::favourite_views>()));
}();

void insert_plain_child(dv_GUIPanel_Data& folder, int type) { folder.insert_child(type, nullptr); }

// The "Insert Object" window's buttons, in order: what each shows, the type
// it creates itself (the picture importers take theirs from kScenePictures,
// "Shape" from kShapeOffers) and what it does.
struct InsertButton {
  const MessageEntry* label;
  const char* art;
  // Handed to the action on a click and also collected into the creator tables, so it has to be
  // the type the action really inserts.
  int type;
  // Null makes the click open the shape choice instead.
  wxGraphObjListTool::ButtonAction action;
  // Such a row gets a button only when the folder lies inside a job, as the window's constructor
  // decides.
  bool in_job_only = false;
};
constexpr InsertButton kInsertButtons[] = {
    {&msg_save, wxART_FILE_SAVE, kCreatesNoNode,
     [](dv_GUIPanel_Data& folder, int) { folder.save_graphic_objects_file(); }},
    // A saved folder's records, read as a scene reader reads them.
    {&msg_load, wxART_FILE_OPEN, kCreatesNoNode,
     [](dv_GUIPanel_Data& folder, int) { folder.load_graphic_objects_file(); }},
    {&msg_data_folder, wxART_FOLDER, kGraphicObjectsNodeType, &insert_plain_child},
    {&msg_image, wxART_MISSING_IMAGE, kCreatesNoNode,
     [](dv_GUIPanel_Data& folder, int) { import_image_node_dialog(&folder, false, nullptr); }},
    {&msg_geographic_map_image, wxART_HARDDISK, kCreatesNoNode,
     [](dv_GUIPanel_Data& folder, int) { import_map_image_node_dialog(&folder, false, nullptr); }},
    {&msg_dxf, wxART_NEW, kDxfDrawingNodeType, [](dv_GUIPanel_Data& folder, int type) { folder.load_dxf_into_node(type); }},
    {&msg_shape, wxART_TIP, kCreatesNoNode, nullptr},
    {&msg_grid, wxART_LIST_VIEW, kGridNodeType, [](dv_GUIPanel_Data& folder, int type) { folder.insert_grid(type); }},
    {&msg_axes, wxART_PLUS, kAxesNodeType, &insert_plain_child},
    {&msg_core_sample, wxART_GO_DOWN, kCoreSampleNodeType, &insert_plain_child},
    {&msg_dpm, wxART_GOTO_LAST, kPenetrometerNodeType, &insert_plain_child, true},
    {&msg_injections, wxART_GO_FORWARD, kInjectionNodeType, &insert_plain_child, true},
    {&msg_point_cloud, wxART_REPORT_VIEW, kPointCloudNodeType,
     [](dv_GUIPanel_Data& folder, int type) { folder.import_points_or_geometry(type); }},
};
constexpr bool everywhere(const InsertButton& b) { return !b.in_job_only; }
constexpr bool in_a_job(const InsertButton& b) { return b.in_job_only; }
// The rows are split by in_job_only, so that the creator table lists the types offered in every
// folder apart from those that need a job.
constexpr auto kInsertTypes = created_types<kInsertButtons, &everywhere>();
constexpr auto kInsertInJobTypes = created_types<kInsertButtons, &in_a_job>();
// "Shape"'s choices.
constexpr NodeOffer kShapeOffers[] = {{&msg_label, kLabelNodeType},       {&msg_plane, kPlaneNodeType},
                                      {&msg_cube, kCubeNodeType},         {&msg_sphere, kSphereNodeType},
                                      {&msg_cylinder, kCylinderNodeType}, {&msg_cone, kConeNodeType},
                                      {&msg_pyramid, kPyramidNodeType}};
constexpr auto kShapeTypes = created_types<kShapeOffers>();
constexpr NodeCreator kInsertObjectCreators[] = {
    {NodeCreatorKind::kToolWindow, kGraphicObjectsParent, "Insert Object", kInsertTypes},
    {NodeCreatorKind::kToolWindow, kGraphicObjectsParent, "Insert Object in a job", kInsertInJobTypes},
    {NodeCreatorKind::kToolWindow, kGraphicObjectsParent, "Insert Object: Shape", kShapeTypes},
};

}  // namespace

// ---- the folder ----

dv_GUIPanel_Data::dv_GUIPanel_Data(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
  add_type_tag(key(tag_dv_GUIPanel_Data));
}

// The folder takes nothing from a source record, so a nested folder is inserted with a null one.
void dv_GUIPanel_Data::set_source_data(void*) {}

void dv_GUIPanel_Data::build_panel() { build_declared_panel(*this, kDataPanel); }

void dv_GUIPanel_Data::update_view() { centre_button.update_enabled(); }

bool dv_GUIPanel_Data::save_record(WString& record_key, JsonValue& record, const WString& folder) {
  return kDataRecord.save(*this, record_key, record, folder);
}

bool dv_GUIPanel_Data::load_record(WString record_key, JsonValue& record, const WString& folder) {
  if (!kDataRecord.load(*this, record_key, record, folder)) return false;
  // Reached only when the record was read; a failed load returns false without asking for an
  // update.
  request_update(true, false);
  return true;
}

void dv_GUIPanel_Data::create_child_from_record(WString record_key, JsonValue& record, const WString&) {
  // The folder's record rows: what they make is what its creator table names.
  const int type = graphic_objects_child_type(record_key, record);
  // A record that matches no row is passed over without a message, and the folder's other children
  // are not affected.
  if (type != kNoChildNodeType) insert_child(type, nullptr);
}

// Adds no entries to the menu; asking for the folder's menu opens the insert window instead.
void dv_GUIPanel_Data::fill_context_menu(wxMenu&) { open_insert_object_window(); }

void dv_GUIPanel_Data::open_insert_object_window() {
  auto* frame = new BoxIntoFrame<wxGraphObjListTool, dv_GUIPanel_Data>(this, this, catalogue_text(msg_insert_object),
                                                                       &insert_window_cell);
  if (!frame->refused()) show_tool_frame(frame, ScrollBarChoice::kDefault);
}

// Creates the node with this folder's tree item as its place in the scene. Callers pass the
// address of a local record as source, so the new node must take what it needs during this call
// and not keep the pointer. The result can be null.
dv_GUIPanel* dv_GUIPanel_Data::insert_child(int type, void* source) {
  return create_scene_node(GetParent(), find_tree(), find_renderer(), type, find_tree_item(), source);
}

// Unlike a plain child, a grid is given the folder's own visibility and transform when it is made.
void dv_GUIPanel_Data::insert_grid(int type) {
  GridSourceData source;
  source.parent_visible = visible_widget;
  source.parent_transform = transform_widget;
  insert_child(type, &source);
}

// Inserts the node first and lets it read the drawing from the settings. The record works both
// ways: name and file go in, and read_cancelled comes back set when the user stopped the read,
// which is why it is tested only after insert_child.
void dv_GUIPanel_Data::load_dxf_into_node(int type) {
  const WString path = ask_path(dialog_service(*this), this, msg_choose_the_file_name, kDxfFilter, kOpenStyle);
  if (path.is_empty_text()) return;
  TopoLayerSettings settings;
  settings.name = file_name(path);
  settings.file_name = copy_wstring(path);
  dv_GUIPanel* drawing = insert_child(type, &settings);
  // A cancelled read leaves the scene as it was.
  if (settings.read_cancelled != 0) {
    // The node already exists when the user cancels, so it has to be taken out again; returning
    // here also skips the update.
    delete_node(drawing);
    return;
  }
  request_update(false, true);
}

// The child is inserted only once a complete cloud is at hand, so a cancelled dialog, a failed
// read or columns that make no cloud leave the scene untouched. Geometry files give their vertices
// alone: a PLY or STL chosen here becomes a point cloud, not a surface.
void dv_GUIPanel_Data::import_points_or_geometry(int type) {
  DialogService& dialogs = dialog_service(*this);
  const WString path = ask_path(dialogs, this, msg_choose_the_topography_file_name, kPointFileFilter, kOpenStyle);
  if (path.is_empty_text()) return;
  const PointFileRoad road = point_file_road(path);
  PointCloudColumns columns;
  if (road == PointFileRoad::kPointTable) {
    if (!import_point_cloud(dialogs, path, columns, false, false)) return;
  } else if (!read_geometry_points(road, path, columns)) {
    return;
  }
  PointCloudData cloud;
  if (!point_cloud_from_columns(columns, cloud)) return;
  insert_child(type, &cloud);
  request_update(false, true);
}

void dv_GUIPanel_Data::save_graphic_objects_file() {
  DialogService& dialogs = dialog_service(*this);
  const WString path =
      ask_path(dialogs, this, msg_choose_the_file_name, kObjectFileFilter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  if (path.is_empty_text()) return;
  // Only a failed save is reported; a cancelled dialog has already returned in silence.
  if (!save_subtree_to_file(this, path)) show_message(dialogs, catalogue_text(msg_unable_to_save));
}

// Loads the file into a new folder below this one, so the objects already here stay as they are.
// The file is checked before the insert, otherwise a JSON file of another kind would leave an
// empty folder behind. The open style also makes the chosen file's directory the working
// directory.
void dv_GUIPanel_Data::load_graphic_objects_file() {
  const WString path =
      ask_path(dialog_service(*this), this, msg_choose_the_file_name, kObjectFileFilter, kOpenStyle | wxFD_CHANGE_DIR);
  if (path.is_empty_text() || !is_graphic_objects_file(path)) return;
  dv_GUIPanel* folder = insert_child(kGraphicObjectsNodeType, nullptr);
  if (folder != nullptr) load_subtree_from_file(folder, path);
}

// ---- the "Insert Object" window ----

wxGraphObjListTool::wxGraphObjListTool(wxWindow* parent, BoxGUI* owner, dv_GUIPanel_Data* root, ToolSlot* instance_slot)
    : wxGlobEditTool(parent, owner, root, instance_slot) {
  // In a job means below a node tagged dv_GUIPanel_Pradel with no dv_GUIPanel_ErtRoot above it as
  // well. A folder below both gets 11 of the 13 buttons, without the penetrometer and injection
  // ones.
  const bool in_job = find_ancestor_with_tag(this, key(tag_dv_GUIPanel_Pradel)) != nullptr &&
                      find_ancestor_with_tag(this, key(tag_dv_GUIPanel_ErtRoot)) == nullptr;
  for (const InsertButton& b : kInsertButtons) {
    if (!b.in_job_only || in_job) add_button(*b.label, b.art, b.type, b.action);
  }
}

// The cast holds because the constructor accepts nothing but a dv_GUIPanel_Data as root.
dv_GUIPanel_Data* wxGraphObjListTool::folder() const { return static_cast<dv_GUIPanel_Data*>(root_node); }

// Places one button in a row of its own and moves on to the next row, so buttons appear in the
// order of the calls.
void wxGraphObjListTool::add_button(const MessageEntry& label, const char* art, int type, ButtonAction action) {
  wxSizer* row = get_current_sizer(this);
  auto* button = new wxButton(this, wxWindow::NewControlId(), wx_text(label));
  button->SetBitmap(wxArtProvider::GetBitmap(art, wxART_BUTTON, wxSize(16, 16)), wxLEFT);
  row->Add(button, wxSizerFlags(1).Expand().Border(wxLEFT | wxTOP | wxRIGHT, kButtonBorder));
  next_sizer_row(row);
  // Type and action are captured by value, since the arguments are gone by the time of a click.
  // The window closes after the action whatever came of it, so cancelling a file dialog closes it
  // too.
  button->Bind(wxEVT_BUTTON, [this, type, action](wxCommandEvent&) {
    if (action == nullptr) {
      on_shape();
      return;
    }
    action(*folder(), type);
    close_window();
  });
  // The label and the button are added together, which keeps both lists on the same index.
  button_labels.push_back_copy(catalogue_text(label));
  buttons.push_back(button);
}

void wxGraphObjListTool::close_window() {
  // Close(false) lets the frame's close handler refuse, so the window may still be there
  // afterwards.
  if (wxFrame* frame = find_top_level_window(this)) frame->Close(false);
}

// Asks for a shape in a dialog with one choice field and inserts the chosen one. The dialog writes
// its answer into fields, and that text is turned back into a node type through the labels of
// kShapeOffers. Cancel keeps the insert window open, while OK closes it even when the text matches
// no shape.
void wxGraphObjListTool::on_shape() {
  InputFieldValue field;
  field.set_kind_choice();
  field.set_text(catalogue_text(msg_new));
  for (const NodeOffer& shape : kShapeOffers) field.choices.push_back_copy(catalogue_text(*shape.label));
  InputFieldArray fields;
  fields.push_back_copy(std::move(field));
  int answer = wxID_CANCEL;
  {
    // The inner block destroys the dialog before its answer is used, so it is gone by the time
    // close_window closes the window it belongs to.
    wxInputDialog dialog(this, dialog_service(*this), wx_text(msg_shape), &fields, WString(), false);
    answer = dialog_service(*this).show_modal(dialog);
  }
  if (answer != wxID_OK) return;
  const WString& chosen = fields.data[0].text_value;
  for (uint64_t i = 0; i < fields.data[0].choices.count; ++i) {
    if (!fields.data[0].choices.data[i].equals(chosen)) continue;
    for (const NodeOffer& shape : kShapeOffers) {
      // Shapes are told apart by their translated label alone. If two labels read the same in some
      // language, the first row wins, so the labels must differ for each shape to be reachable.
      if (chosen.view() == std::u16string_view(tr(*shape.label))) {
        folder()->insert_child(shape.type, nullptr);
        break;
      }
    }
    break;
  }
  close_window();
}

// Registers the folder type, then lets the shape and point cloud code register theirs. The creator
// tables of the folder's records and of the insert window go in last, so that both ways of making
// a child are known to the registry.
void register_graphic_object_nodes(NodeTypeRegistry& node_types) {
  node_types.add(kGraphicObjectsNodeType, [](wxWindow* p) -> dv_GUIPanel* { return new dv_GUIPanel_Data(p); });
  register_shape_nodes(node_types);
  register_point_cloud_node(node_types);
  node_types.add_creators(kGraphicObjectCreators);
  node_types.add_creators(kInsertObjectCreators);
}
