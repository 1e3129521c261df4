/*
 * Draws a core sample in the 3D scene as a stack of coloured cylinders, one per layer, with the
 * node's name as a label, and provides the tool and the table that edit and export the layers.
 * build_pipeline makes the label and the shared rotation; update_view needs both and makes the
 * cylinders from the node's layers. The table writes straight into those layers and then requests
 * an update of the node. Colours are kept by layer name, apart from the layers, so a renaming or a
 * new colour also refreshes the other core samples under the same home root.
 */
#include "code/geotech/ui/core_sample_node.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/sizer.h>

#include <vtkActor.h>
#include <vtkNew.h>
#include <vtkCamera.h>
#include <vtkCylinderSource.h>
#include <vtkFollower.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderer.h>
#include <vtkTransform.h>
#include <vtkTransformFilter.h>
#include <vtkVectorText.h>

#include "code/geotech/ui/tool_windows.h"
#include "code/i18n/message_catalog.h"
#include "code/i18n/scene_keys.h"
#include "code/i18n/type_tags.h"
#include "code/wxvtkpanel/nodes/program_services.h"
#include "code/wxvtkpanel/nodes/ui/dvt_check.h"
#include "code/wxvtkpanel/nodes/ui/dvt_edit_name.h"
#include "code/wxvtkpanel/nodes/ui/dvt_pos_rot_scal.h"
#include "code/wxvtkpanel/nodes/ui/transform_gizmo.h"
#include "code/wxvtkpanel/ui/dialog_service.h"
#include "code/wxvtkpanel/ui/layout_helpers.h"
#include "code/wxvtkpanel/ui/message_box.h"
#include "code/wxvtkpanel/nodes/ui/node_factory.h"
#include "code/widgets/ui/panel_table.h"
#include "code/wxvtkpanel/scene/record_fields.h"
#include "code/wxvtkpanel/ui/wx_string.h"
#include "core/number_format.h"
#include "core/path.h"
#include "core/text_file.h"
#include "generated/i18n/catalog/common_commands_and_words.h"
#include "generated/i18n/catalog/data_errors_and_robust_inversion.h"
#include "generated/i18n/catalog/error_and_warning_messages.h"
#include "generated/i18n/catalog/file_choosers.h"
#include "generated/i18n/catalog/graphic_object_kinds.h"
#include "generated/i18n/catalog/injection_jobs_penetrometer_tests_and_core_samples.h"
#include "generated/i18n/catalog/plots_picking_and_table_rows.h"
#include "generated/i18n/catalog/size_colour_and_position.h"
#include "generated/i18n/catalog/start_tools_and_tool_menus.h"
#include "generated/i18n/catalog/tables_models_and_entities.h"
#include "generated/i18n/catalog/value_checks.h"

namespace {

constexpr int kCylinderResolution = 18;
constexpr double kLabelScale = 5;
constexpr int kLabelSizeSteps = 1000;
constexpr int kColumnCount = 5;
constexpr int kNameColumn = 3;
constexpr int kColourColumn = 4;

WString key(const char16_t* text) { return wstring_from_utf16(text); }
wxString catalogue(const MessageEntry& entry) { return to_wx_string(std::u16string_view(tr(entry))); }
void message(DialogService& dialogs, const MessageEntry& entry) {
  show_message(dialogs, std::u16string_view(tr(entry)));
}

// The layer colour as VTK takes it: channel / 255.
void set_layer_colour_of(vtkActor* actor, const LayerColours& table, const WString& name) {
  int r = 0, g = 0, b = 0;
  find_layer_colour(table, name, r, g, b);
  actor->GetProperty()->SetColor(r / 255.0, g / 255.0, b / 255.0);
}

// The layers name their own keys.
bool save_layers(dv_GUIPanel_CoreSample& node, const WString&, JsonValue& record, const WString&) {
  // Layers refer to their colours by name only, so the colour table is handed over in the same
  // call.
  return save_core_layers(node.layers, layer_colours(node), record);
}
bool load_layers(dv_GUIPanel_CoreSample& node, const WString&, JsonValue& record, const WString&) {
  load_core_layers(record, node.layers, layer_colours(node));
  // The outcome of load_core_layers is not passed on: this field counts as loaded whatever layers
  // the record held.
  return true;
}

using CoreField = RecordField<dv_GUIPanel_CoreSample, dv_Tool>;
// save_record and load_record both run from this table, so a field added here is written and read
// back without further code.
constexpr CoreField kCoreFields[] = {
    CoreField::member<&dv_GUIPanel_CoreSample::name_widget>(scene_key_name),
    CoreField::member<&dv_GUIPanel_CoreSample::visible_widget>(scene_key_visible),
    CoreField::member<&dv_GUIPanel_CoreSample::transparency>(scene_key_transparency),
    CoreField::member<&dv_GUIPanel_CoreSample::core_size>(scene_key_size),
    CoreField::member<&dv_GUIPanel_CoreSample::transform_widget>(scene_key_rototranslation),
    CoreField::member<&dv_GUIPanel_CoreSample::label_colour>(scene_key_labelcolor),
    CoreField::member<&dv_GUIPanel_CoreSample::label_size>(scene_key_labelsize),
    CoreField::value(nullptr, save_layers, load_layers)};
constexpr RecordTable<dv_GUIPanel_CoreSample, dv_Tool> kCoreRecord{scene_key_coresample, kCoreFields};

constexpr auto kCorePanel = [] {
  using N = dv_GUIPanel_CoreSample;
  using P = PanelPart<N>;
  return P::panel(
      P::row(P::widget<&N::visible_widget>(), P::centre_button<&N::centre_button>(), P::widget<&N::name_widget>()),
      P::row(P::widget<&N::transparency>()),
      P::row(P::step([](N& node, wxWindow*, wxSizer*) { node.core_size.set_value(1); }), P::widget<&N::core_size>()),
      P::row(P::step(placement_position_only<dv_GUIPanel_CoreSample>), P::widget<&N::transform_widget>()),
      P::row(P::group<&N::label_group>(P::line(P::widget<&N::label_colour>()), P::line(P::widget<&N::label_size>()))),
      P::row(P::step(first_update<N, false, false>)));
}();

}  // namespace

dv_GUIPanel_CoreSample::dv_GUIPanel_CoreSample(wxWindow* parent_window) : dv_GUIPanel(parent_window) {
  core_size.setup(key(tr(msg_size_m)), 1);
  label_group.setup(key(tr(msg_label)));
  label_colour.setup(key(tr(msg_colour)), wxColour(240, 240, 240));
  label_size.setup(key(tr(msg_size)), 1, 0, 100, false, false, false, kLabelSizeSteps);
  // refresh_all_core_samples finds its nodes by this tag; without it, a colour changed from
  // another core sample would not reach this one.
  add_type_tag(key(tag_dv_GUIPanel_CoreSample));
}

dv_GUIPanel_CoreSample::~dv_GUIPanel_CoreSample() = default;

void dv_GUIPanel_CoreSample::build_panel() { build_declared_panel(*this, kCorePanel); }

// Makes only what does not depend on the number of layers. The cylinders wait for update_view,
// which knows the layer count.
void dv_GUIPanel_CoreSample::build_pipeline() {
  layer_transform = vtkSmartPointer<vtkTransform>::New();
  // A VTK cylinder stands along y. The quarter turn about x takes +y to +z, so the negative y
  // centres set in update_view become depths below the origin along z.
  layer_transform->RotateX(90);
  layer_transform->RotateY(0);
  layer_transform->RotateZ(0);
  layer_transform->Scale(1, 1, 1);
  label_text = vtkSmartPointer<vtkVectorText>::New();
  // The temporary UTF-8 string lives until the end of the statement and SetText copies it, so the
  // pointer is not used after its text is gone.
  label_text->SetText(name_widget != nullptr ? to_wx_string(copy_wstring(name_widget->name)).utf8_string().c_str()
                                             : "");
  label_mapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  label_mapper->SetInputConnection(label_text->GetOutputPort());
  label = vtkSmartPointer<vtkFollower>::New();
  label->SetMapper(label_mapper);
  // A follower turns its text towards this camera; without a renderer it has none and behaves like
  // an ordinary actor.
  if (vtkRenderer* view = find_renderer()) label->SetCamera(view->GetActiveCamera());
  label->SetPosition(0, 0, 0);
  label->GetProperty()->SetColor(0, 0, 0);
  // A starting size only; update_view replaces it with the value of label_size when it draws the
  // node.
  label->SetScale(kLabelScale);
  add_actor(label);
}

void dv_GUIPanel_CoreSample::update_view() {
  // The label doubles as the sign that build_pipeline has run; before that there is no transform
  // to connect the filters to.
  if (!label) return;
  if (visible_widget != nullptr && !visible_widget->is_visible()) {
    // Hiding takes the actors out of the scene but keeps the pipeline objects, so showing the node
    // again needs no rebuild unless the number of layers has changed.
    for (auto& actor : actors) remove_actor(actor);
    remove_actor(label);
    centre_button.update_enabled();
    return;
  }
  // Thicknesses and names are read by the same index below, so layers that do not agree leave the
  // previous drawing as it was.
  if (!layers.is_consistent()) return;
  const uint64_t n = layers.size();
  if (actors.size() != n) {
    // The renderer holds its own references, so the old actors must be removed before assign drops
    // the node's pointers; otherwise they would stay on screen with nothing here able to remove
    // them.
    for (auto& actor : actors) remove_actor(actor);
    cylinders.assign(n, nullptr);
    filters.assign(n, nullptr);
    mappers.assign(n, nullptr);
    actors.assign(n, nullptr);
    for (uint64_t i = 0; i < n; ++i) {
      cylinders[i] = vtkSmartPointer<vtkCylinderSource>::New();
      cylinders[i]->SetCenter(0, 0, 0);
      // Height, centre, radius and the black colour are only starting values; the loops below set
      // them from the layer on each full pass.
      cylinders[i]->SetHeight(1);
      cylinders[i]->SetRadius(0.5);
      cylinders[i]->SetResolution(kCylinderResolution);
      filters[i] = vtkSmartPointer<vtkTransformFilter>::New();
      // All filters share the one rotation object, so a change to layer_transform would turn every
      // layer of the core.
      filters[i]->SetTransform(layer_transform);
      filters[i]->SetInputConnection(cylinders[i]->GetOutputPort());
      mappers[i] = vtkSmartPointer<vtkPolyDataMapper>::New();
      mappers[i]->SetInputConnection(filters[i]->GetOutputPort());
      actors[i] = vtkSmartPointer<vtkActor>::New();
      actors[i]->SetMapper(mappers[i]);
      actors[i]->GetProperty()->SetColor(0, 0, 0);
    }
  }
  // Needed even when the number of layers is unchanged, because an earlier pass may have removed
  // the actors while the node was hidden.
  for (auto& actor : actors) add_actor(actor);
  add_actor(label);
  double s = 0;
  for (uint64_t i = 0; i < n; ++i) {
    const double t = layers.thicknesses.data[i];
    // The top of the core is at 0 and s goes down: thicknesses 2 and 1 give centres -1 and -2.5,
    // so neighbouring cylinders touch without overlapping.
    cylinders[i]->SetCenter(0, s - t / 2, 0);
    cylinders[i]->SetHeight(t);
    s -= t;
  }
  // One transform serves all the layers, which keeps the core in one piece. The actors hold
  // references to it, so it outlives this local handle.
  vtkNew<vtkTransform> placement;
  if (transform_widget != nullptr) transform_widget->build_transform(placement);
  // Transparency 0.25 gives opacity 0.75; the label uses the same value as the layers.
  const double opacity = 1 - transparency.get_value();
  const double size = core_size.get_value();
  const LayerColours& colours = layer_colours(*this);
  for (uint64_t i = 0; i < n; ++i) {
    // Acts on points the filter has already turned, so the user's placement moves an upright core
    // whose top is at the origin.
    actors[i]->SetUserTransform(placement);
    actors[i]->GetProperty()->SetOpacity(opacity);
    set_layer_colour_of(actors[i], colours, layers.names.data[i]);
    // The size is the core's diameter: a size of 1 gives a radius of 0.5.
    cylinders[i]->SetRadius(size / 2);
  }
  if (transform_widget != nullptr) refresh_transform_gizmo(transform_widget);
  if (name_widget != nullptr)
    label_text->SetText(to_wx_string(copy_wstring(name_widget->name)).utf8_string().c_str());
  // Starting again from the origin keeps AddPosition below from adding up: without a transform
  // widget, the label would otherwise climb by half a diameter at each pass.
  label->SetPosition(0, 0, 0);
  if (transform_widget != nullptr) transform_widget->apply_transform(label, true);
  // Lifts the label clear of the placed top by half the diameter, 0.5 for a core of size 1, along
  // the scene's z axis.
  label->AddPosition(0, 0, size / 2);
  label->GetProperty()->SetOpacity(opacity);
  label_colour.apply_to_property(label->GetProperty());
  const double scale = label_size.get_value();
  label->SetScale(scale, scale, scale);
  centre_button.update_enabled();
}

bool dv_GUIPanel_CoreSample::save_record(WString& record_key, JsonValue& record, const WString& folder) {
  return kCoreRecord.save(*this, record_key, record, folder);
}

bool dv_GUIPanel_CoreSample::load_record(WString record_key, JsonValue& record, const WString& folder) {
  // A failed load returns before the update request, so the view is not redrawn on its account.
  if (!kCoreRecord.load(*this, record_key, record, folder)) return false;
  request_update(true, false);
  return true;
}

void dv_GUIPanel_CoreSample::fill_context_menu(wxMenu& menu) {
  offer_tools_entry(menu, [this] { open_tool(); });
}

void dv_GUIPanel_CoreSample::open_tool() {
  // The frame gets tool_slot so that it can be refused; a refused frame has no tool buttons and
  // must not be shown.
  auto* frame = new BoxIntoFrame<wxCoreSampleEditTool, dv_GUIPanel_CoreSample>(
      this, this, wstring_from_utf16(tr(msg_tools)), &tool_slot);
  if (!frame->refused()) show_tool_frame(frame, ScrollBarChoice::kNever);
}

void refresh_all_core_samples(BoxGUI* node) {
  BoxGUI* home = find_ancestor_with_tag(node, key(tag_dv_GUIPanel_HomeRoot));
  // Outside a home root nothing is refreshed, which is why the callers also request an update of
  // their own node.
  if (home == nullptr) return;
  const DynArray<BoxGUI*> cores = home->find_descendants_with_tag(key(tag_dv_GUIPanel_CoreSample));
  for (uint64_t i = 0; i < cores.count; ++i) cores.data[i]->request_update(true, false);
}

// ---- the node's tool ----

wxCoreSampleEditTool::wxCoreSampleEditTool(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_CoreSample* owner,
                                           ToolSlot* slot)
    : wxErtEditToolCoreSample(parent_window, parent, owner, slot), node(owner) {
  if (refused_by_slot) return;
  add_tool_buttons(this, {{&msg_table, [this] { on_table(); }},
                          {&msg_import, [this] { on_import(); }},
                          {&msg_export, [this] { on_export(); }}});
}

void wxCoreSampleEditTool::on_table() {
  if (node == nullptr) return;
  // The node, not this tool, is passed as the parent, because the tool closes its own frame just
  // after showing the table.
  auto* frame =
      new BoxIntoFrame<wxCoreSample_Table, dv_GUIPanel_CoreSample>(node, node, wstring_from_utf16(tr(msg_table)));
  show_tool_frame(frame, ScrollBarChoice::kNever);
  close_own_frame(this);
}

void wxCoreSampleEditTool::on_import() {
  if (node == nullptr) return;
  show_message_box(dialog_service(*this), std::u16string_view(u"TODO"), std::u16string_view(u"Message"),
                   wxOK | wxCENTRE);
}

void wxCoreSampleEditTool::on_export() {
  // The tool closes only after the file has been written; a cancelled dialog or an error leaves it
  // open for another try.
  if (export_core_sample_txt(dialog_service(*this), node, this)) close_own_frame(this);
}

// True means the file was written. An empty core and a failed save each show a message, while a
// cancelled dialog or a null node returns false silently.
bool export_core_sample_txt(DialogService& dialogs, dv_GUIPanel_CoreSample* node, wxWindow* parent) {
  if (node == nullptr) return false;
  if (node->layers.size() == 0) {
    message(dialogs, msg_data_error);
    return false;
  }
  wxFileDialog dialog(parent, catalogue(msg_choose_the_file_name), wxEmptyString, wxEmptyString,
                      "Text file (*.txt)|*.txt", wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition,
                      wxDefaultSize, "filedlg");
  if (dialogs.show_modal(dialog) != wxID_OK) return false;
  const WString path = normalize_path(from_wx_string(dialogs.chosen_path(dialog)));
  // An empty path is tested before the write and gives the same message as a write that fails.
  if (path.is_empty_text() || !write_text_file(core_export_text(node->layers, layer_colours(*node)), copy_wstring(path))) {
    message(dialogs, msg_error_can_not_save_the_file);
    return false;
  }
  return true;
}

// ---- the layer table ----

wxCoreSample_Table::wxCoreSample_Table(wxWindow* parent_window, BoxGUI* parent, dv_GUIPanel_CoreSample* node)
    : wxErtEditToolCoreSample(parent_window, parent, node, nullptr), owner_node(node) {
  // wxWANTS_CHARS asks for the keys that dialog navigation would otherwise take, among them Enter,
  // which on_key_down uses to add a layer.
  grid = new wxGrid(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "grid");
  GetSizer()->Add(grid, wxSizerFlags(1).Expand());
  wxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
  GetSizer()->Add(buttons, wxSizerFlags(0));
  auto* append = new wxButton(this, wxID_ANY, catalogue(msg_append_item));
  auto* remove = new wxButton(this, wxID_ANY, catalogue(msg_delete_selected));
  buttons->Add(append, wxSizerFlags(0).Border(wxALL, 5));
  buttons->Add(remove, wxSizerFlags(0).Border(wxALL, 5));
  append->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { append_layer(); });
  remove->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { on_delete_selected(); });
  grid->Bind(wxEVT_GRID_CELL_CHANGED, &wxCoreSample_Table::on_cell_changed, this);
  grid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &wxCoreSample_Table::on_cell_double_click, this);
  Bind(wxEVT_KEY_DOWN, &wxCoreSample_Table::on_key_down, this);
  // Key events go to the window with the focus and do not travel up to its parents, so the grid's
  // inner window needs a binding besides the panel's.
  grid->GetGridWindow()->Bind(wxEVT_KEY_DOWN, &wxCoreSample_Table::on_key_down, this);
  update_view();
}

void wxCoreSample_Table::update_view() {
  if (owner_node == nullptr || grid == nullptr) return;
  const CoreLayers& layers = owner_node->layers;
  if (!layers.is_consistent()) return;
  const int n = static_cast<int>(layers.size());
  // Holds back repainting until EndBatch. A return added between the two calls would leave the
  // grid without repaints.
  grid->BeginBatch();
  // CreateGrid may run only once per grid, so having no columns marks the first pass; later passes
  // just adjust the number of rows.
  if (grid->GetNumberCols() == 0) {
    grid->CreateGrid(n, kColumnCount, wxGrid::wxGridSelectCells);
    const MessageEntry* labels[kColumnCount] = {&msg_thickness_m, &msg_start_depth_m, &msg_end_depth_m, &msg_name,
                                                &msg_colour};
    for (int c = 0; c < kColumnCount; ++c) grid->SetColLabelValue(c, catalogue(*labels[c]));
    grid->SetDefaultCellAlignment(wxALIGN_CENTRE, wxALIGN_CENTRE);
  } else {
    grid->ClearSelection();
    // Which rows go does not matter, because all remaining cells are rewritten below. With 5 rows
    // and 3 layers, the first 2 are deleted.
    if (grid->GetNumberRows() > n) grid->DeleteRows(0, grid->GetNumberRows() - n);
    if (grid->GetNumberRows() < n) grid->AppendRows(n - grid->GetNumberRows());
  }
  wxArrayString choices;
  const LayerColours& colours = layer_colours(*owner_node);
  const WStringArray names = layer_colour_names(colours);
  for (uint64_t i = 0; i < names.count; ++i) choices.Add(to_wx_string(copy_wstring(names.data[i])));
  const wxColour white("#FFFFFF");
  for (int i = 0; i < n; ++i) {
    const auto r = static_cast<uint64_t>(i);
    int red = 0, green = 0, blue = 0;
    find_layer_colour(colours, layers.names.data[r], red, green, blue);
    const wxString texts[kColumnCount] = {to_wx_string(format_double(layers.thicknesses.data[r])),
                                          to_wx_string(core_start_depth_text(layers, r)),
                                          to_wx_string(core_end_depth_text(layers, r)),
                                          to_wx_string(copy_wstring(layers.names.data[r])), wxString()};
    for (int c = 0; c < kColumnCount; ++c) {
      grid->SetCellValue(i, c, texts[c]);
      // Depths follow from the thicknesses and the colour is chosen by double click, so only the
      // thickness and the name can be typed.
      const bool editable = c == 0 || c == kNameColumn;
      grid->SetReadOnly(i, c, !editable);
      grid->SetCellBackgroundColour(i, c, editable ? white : *wxLIGHT_GREY);
    }
    // Must come after the column loop, which has just painted this cell light grey like the other
    // read-only ones.
    grid->SetCellBackgroundColour(i, kColourColumn, wxColour(red, green, blue));
    // The grid takes ownership of the editor, so each cell gets a new one. The true argument also
    // accepts names that are not in the list.
    grid->SetCellEditor(i, kNameColumn, new wxGridCellChoiceEditor(choices, true));
  }
  // Column widths stay as they are while a cell is being edited, so the open editor does not lose
  // its place.
  if (!grid->IsCellEditControlEnabled() && !grid->IsCellEditControlShown()) grid->AutoSizeColumns(true);
  grid->EndBatch();
  grid->ForceRefresh();
  Layout();
}

void wxCoreSample_Table::append_layer() {
  if (owner_node == nullptr) return;
  append_core_layer(owner_node->layers);
  owner_node->request_update(true, false);
}

void wxCoreSample_Table::on_delete_selected() {
  if (owner_node == nullptr || grid == nullptr) return;
  delete_core_layers(owner_node->layers, selected_grid_rows(grid));
  owner_node->request_update(true, false);
}

void wxCoreSample_Table::on_cell_changed(wxGridEvent& event) {
  const int row = event.GetRow();
  const int column = event.GetCol();
  if (grid == nullptr || owner_node == nullptr || row < 0 || column > kColourColumn ||
      column >= grid->GetNumberCols())
    return;
  const WString text = from_wx_string(grid->GetCellValue(row, column));
  // Stays kIgnored for columns other than thickness and name, which then produce no message.
  CoreEdit result = CoreEdit::kIgnored;
  if (column == 0) result = store_core_thickness(owner_node->layers, static_cast<uint64_t>(row), text);
  if (column == kNameColumn) result = rename_core_layer(owner_node->layers, layer_colours(*owner_node), static_cast<uint64_t>(row), text);
  if (result == CoreEdit::kBadParameter) message(dialog_service(*this), msg_error_bad_parameter);
  if (result == CoreEdit::kMustBePositive) message(dialog_service(*this), msg_the_value_must_be_positive);
  // Also runs after a refused entry: the cell still holds the typed text, and the update puts the
  // stored value back. After a renaming, other cores may need new colours too.
  refresh_all_core_samples(owner_node);
  // A node outside a scene still shows its stored values again.
  owner_node->request_update(true, false);
}

void wxCoreSample_Table::on_key_down(wxKeyEvent& event) {
  // Skipped at the start so that each early return leaves the key to the grid's normal handling.
  // Skip(false) at the end withdraws this once a row has been added, as the grid would otherwise
  // act on the key as well.
  event.Skip();
  if (grid == nullptr || owner_node == nullptr) return;
  const int row = grid->GetGridCursorRow();
  const int column = grid->GetGridCursorCol();
  // Only the last row counts, and only in a column that can be typed into: with 3 layers, the
  // cursor must be in row 2.
  if (row < 0 || row != grid->GetNumberRows() - 1 || (column != 0 && column != kNameColumn)) return;
  const int key = event.GetKeyCode();
  // While a cell editor is open, Enter belongs to the edit and must not add a layer.
  const bool enter = (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !grid->IsCellEditControlShown();
  if (key != WXK_DOWN && !enter) return;
  append_layer();
  // The cursor can only move to a row that exists, so the row is added here instead of being left
  // to update_view.
  grid->AppendRows(1);
  grid->SetGridCursor(row + 1, column);
  event.Skip(false);
}

void wxCoreSample_Table::on_cell_double_click(wxGridEvent& event) {
  event.Skip();
  if (grid == nullptr || owner_node == nullptr) return;
  const int row = grid->GetGridCursorRow();
  if (grid->GetGridCursorCol() != kColourColumn || row < 0 ||
      static_cast<uint64_t>(row) >= owner_node->layers.size())
    return;
  const WString& name = owner_node->layers.names.data[row];
  LayerColours& colours = layer_colours(*owner_node);
  int r = 0, g = 0, b = 0;
  // Reads the present colour so that the dialog opens on it; cancelling leaves the table
  // unchanged.
  find_layer_colour(colours, name, r, g, b);
  wxColourData data;
  data.SetColour(wxColour(r, g, b));
  wxColourDialog dialog(this, &data);
  if (dialog_service(*this).show_modal(dialog) != wxID_OK) return;
  const wxColour chosen = dialog.GetColourData().GetColour();
  // The colour is stored under the layer's name, not its row, so two layers with the same name
  // change together.
  set_layer_colour(colours, name, chosen.Red(), chosen.Green(), chosen.Blue());
  refresh_all_core_samples(owner_node);
  owner_node->request_update(true, false);
  event.Skip(false);
}

void register_core_sample_node(NodeTypeRegistry& node_types) {
  node_types.add(kCoreSampleNodeType, [](wxWindow* parent) -> dv_GUIPanel* { return new dv_GUIPanel_CoreSample(parent); });
}
